#include "render/pass.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "render/tests/support.h"

namespace render {
namespace {

// A neighbourhood pass: each value becomes the mean of itself and the values above and below
// (edges repeated), read from `before`. In place without the snapshot, chunks would read rows
// that a neighbouring chunk had already written.
struct VerticalMean {
  std::uint32_t height = 0;
};

void run_vertical_mean(const VerticalMean& p, const RowTarget& t, RowRange rows) noexcept {
  const std::size_t n = std::size_t{t.image.width} * 3;
  for (std::uint32_t y = rows.begin; y < rows.end; ++y) {
    const float* up = t.before.row(y == 0 ? 0 : y - 1);
    const float* mid = t.before.row(y);
    const float* down = t.before.row(y + 1 < p.height ? y + 1 : y);
    float* out = t.image.row(y);
    for (std::size_t i = 0; i < n; ++i) out[i] = (up[i] + mid[i] + down[i]) / 3.0f;
  }
}

TEST(RowDriver, HaloPassReadsTheImageAsItWasBefore) {
  const RenderedImage src = fixture::noise_image(300, 200);
  RenderedImage want = src;
  for (std::uint32_t y = 0; y < 200; ++y) {
    for (std::size_t i = 0; i < 900; ++i) {
      const float up = src.samples[std::size_t{y == 0 ? 0 : y - 1} * 900 + i];
      const float mid = src.samples[std::size_t{y} * 900 + i];
      const float down = src.samples[std::size_t{y + 1 < 200 ? y + 1 : y} * 900 + i];
      want.samples[std::size_t{y} * 900 + i] = (up + mid + down) / 3.0f;
    }
  }
  for (int threads : fixture::kThreadCounts) {
    SCOPED_TRACE(threads);
    RenderedImage img = src;
    fixture::at_threads(threads, [&] {
      run_rows(VerticalMean{200}, run_vertical_mean, img, RowShape{1, 0});
    });
    EXPECT_TRUE(fixture::same_bits(img, want));
  }
}

struct Reverse {};

// Reverses each row's pixels through the scratch row.
void run_reverse(const Reverse&, const RowTarget& t, RowRange rows) noexcept {
  const std::uint32_t w = t.image.width;
  for (std::uint32_t y = rows.begin; y < rows.end; ++y) {
    float* row = t.image.row(y);
    for (std::uint32_t x = 0; x < w; ++x) {
      for (int k = 0; k < 3; ++k) t.scratch[x * 3 + k] = row[(w - 1 - x) * 3 + k];
    }
    for (std::size_t i = 0; i < std::size_t{w} * 3; ++i) row[i] = t.scratch[i];
  }
}

TEST(RowDriver, ScratchIsHandedToEveryChunk) {
  const RenderedImage src = fixture::ramp_image(500, 300);
  for (int threads : fixture::kThreadCounts) {
    SCOPED_TRACE(threads);
    RenderedImage img = src;
    fixture::at_threads(threads, [&] {
      run_rows(Reverse{}, run_reverse, img, RowShape{0, 500 * 3});
    });
    EXPECT_EQ(fixture::pixel(img, 0, 7)[0], fixture::pixel(src, 499, 7)[0]);
    EXPECT_EQ(fixture::pixel(img, 499, 299)[2], fixture::pixel(src, 0, 299)[2]);
  }
}

// Adds the pixel's own index to its red channel.
void run_count(const int&, ImageView image, PixelRange pixels) noexcept {
  for (std::size_t k = pixels.begin; k < pixels.end; ++k) {
    image.samples[k * 3] += static_cast<float>(k);
  }
}

TEST(PixelDriver, EveryPixelRunsExactlyOnce) {
  RenderedImage img = fixture::uniform_image(1001, 77, 0.0f);
  fixture::at_threads(8, [&] { run_pixels(0, run_count, img); });
  for (std::size_t k = 0; k < std::size_t{1001} * 77; ++k) {
    ASSERT_EQ(img.samples[k * 3], static_cast<float>(k)) << k;
    ASSERT_EQ(img.samples[k * 3 + 1], 0.0f) << k;
  }
}

TEST(ChunkDriver, EveryItemRunsExactlyOnceAndSmallWorkStaysOnTheCaller) {
  std::vector<std::atomic<int>> hits(100000);
  fixture::at_threads(8, [&] {
    run_chunks(hits.size(), 1, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) hits[i].fetch_add(1);
    });
  });
  for (const auto& h : hits) ASSERT_EQ(h.load(), 1);

  // Ten rows of 64 pixels are one chunk's worth.
  const std::thread::id caller = std::this_thread::get_id();
  bool elsewhere = false;
  run_chunks(10, 64 * 3, [&](std::size_t, std::size_t) {
    elsewhere = elsewhere || std::this_thread::get_id() != caller;
  });
  EXPECT_FALSE(elsewhere);
  // Every chunk holds at least 16384 values; an item worth a chunk of its own is one.
  EXPECT_EQ(chunk_items(64 * 3), 86u);
  EXPECT_EQ(chunk_items(6000 * 3), 1u);
  EXPECT_EQ(chunk_items(3), 5462u);
  EXPECT_EQ(chunk_items(kWholeChunk), 1u);
  EXPECT_EQ(chunk_items(0), kChunkValues);
}

}  // namespace
}  // namespace render
