// The float picture and its sample memory: large blocks are reused by one owner at a time, a
// picture owns or borrows its samples and moves them without a copy, and the allocator counts
// what it hands out.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "imageio/float_picture.h"

namespace imageio {
namespace {

// Large sample buffers go back to a shared cache when freed and are handed out again. Threads
// that take and drop buffers of a few sizes at once must each get a block nobody else holds:
// every buffer is marked with its owner and checked before it is dropped.
TEST(SampleBlocks, ReusedBlocksHaveOneOwnerAtATime) {
  // 2.4, 4.8 and 10 MB: whole huge pages, some sharing a rounded size.
  constexpr std::size_t sizes[] = {600'000, 1'200'000, 2'500'000, 600'001};
  constexpr int kThreads = 8;
  constexpr int kRounds = 40;
  std::atomic<int> faults{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &sizes, &faults] {
      std::vector<FloatSamples> held;
      for (int round = 0; round < kRounds; ++round) {
        const std::size_t n = sizes[static_cast<std::size_t>(round + t) % std::size(sizes)];
        FloatSamples s(n);
        const auto mark = static_cast<float>(t * 1000 + round);
        for (std::size_t i = 0; i < n; i += 4099) s[i] = mark;
        s[n - 1] = mark;
        std::this_thread::yield();
        for (std::size_t i = 0; i < n; i += 4099) {
          if (s[i] != mark) ++faults;
        }
        if (s[n - 1] != mark) ++faults;
        // Keep a few alive for a while, so that frees and takes interleave across sizes.
        held.push_back(std::move(s));
        if (held.size() > 3) held.erase(held.begin());
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(faults.load(), 0);
}

TEST(SampleBlocks, ABufferKeepsItsSizeAndValuesWhenCopiedOrGrown) {
  // A copy takes a block of its own; growing moves the values into a larger one.
  FloatSamples a(700'000);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<float>(i % 977);
  FloatSamples b = a;
  EXPECT_NE(a.data(), b.data());
  EXPECT_EQ(a, b);
  a.resize(3'000'000, 1.0f);
  for (std::size_t i = 0; i < 700'000; i += 997) ASSERT_EQ(a[i], static_cast<float>(i % 977));
  EXPECT_EQ(a[2'999'999], 1.0f);
  b.clear();
  b.shrink_to_fit();
  FloatSamples c(700'000, 2.0f);  // may take b's old block: it is filled all the same
  for (std::size_t i = 0; i < c.size(); i += 1009) ASSERT_EQ(c[i], 2.0f);
}

TEST(FloatPicture, OwnsOrBorrowsItsSamplesAndMovesThemWithoutACopy) {
  FloatSamples samples(4 * 3 * 3);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i);
  const float* data = samples.data();
  FloatPicture owned(PictureSize{4, 3}, std::move(samples));
  EXPECT_TRUE(owned.owns_samples());
  EXPECT_EQ(owned.samples().data(), data);
  EXPECT_EQ(owned.row(2)[0], 24.0f);
  const FloatPicture moved = std::move(owned);
  EXPECT_EQ(moved.samples().data(), data);
  EXPECT_EQ(moved.size(), (PictureSize{4, 3}));
  EXPECT_TRUE(owned.empty());  // NOLINT: the moved-from picture is empty, not dangling
  EXPECT_TRUE(owned.samples().empty());

  // Borrowed samples stay where they are, kept alive by their keeper.
  auto kept = std::make_shared<std::vector<float>>(2 * 1 * 3, 0.5f);
  const std::weak_ptr<std::vector<float>> watch = kept;
  FloatPicture borrowed = FloatPicture::wrap(PictureSize{2, 1}, *kept, kept);
  kept.reset();
  EXPECT_FALSE(watch.expired());
  EXPECT_FALSE(borrowed.owns_samples());
  EXPECT_EQ(borrowed.samples().data(), watch.lock()->data());
  // An owning copy is made only on purpose.
  const FloatPicture copy = borrowed.copy();
  EXPECT_TRUE(copy.owns_samples());
  EXPECT_NE(copy.samples().data(), borrowed.samples().data());
  EXPECT_EQ(copy.samples()[5], 0.5f);
  borrowed = FloatPicture();
  EXPECT_TRUE(watch.expired());
}

TEST(FloatPicture, SamplesThatDoNotMatchTheSizeStopTheProgram) {
  EXPECT_DEATH(FloatPicture(PictureSize{2, 2}, FloatSamples(11)), "do not match");
  const std::vector<float> few(5);
  EXPECT_DEATH(FloatPicture::wrap(PictureSize{1, 2}, few), "do not match");
}

TEST(SampleMemory, CountsLargeBlocksAndTheirPeak) {
  reset_sample_memory_peak();
  const SampleMemory before = sample_memory();
  {
    FloatSamples big(1'000'000);  // 4 MB: two huge pages
    FloatSamples small(1000);     // ordinary heap memory, not counted
    const SampleMemory during = sample_memory();
    EXPECT_EQ(during.large_blocks, before.large_blocks + 1);
    EXPECT_GE(during.bytes_held, before.bytes_held + 4'000'000);
  }
  const SampleMemory after = sample_memory();
  EXPECT_EQ(after.bytes_held, before.bytes_held);
  EXPECT_GE(after.peak_bytes, before.bytes_held + 4'000'000);
  reset_sample_memory_peak();
  EXPECT_EQ(sample_memory().peak_bytes, sample_memory().bytes_held);
}

}  // namespace
}  // namespace imageio
