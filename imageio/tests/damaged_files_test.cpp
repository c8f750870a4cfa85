// Damaged and hostile files, one table per decoder family: each row is loaded as the library
// loads a photo (in full and with the import's bound), and the load's time and peak heap are
// measured. A size claim the file cannot hold is refused before its buffer, in well under a
// tenth of a second and 100 MiB; a file whose data ends early is damaged, except a JPEG that
// lacks only its end-of-image marker.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/tests/allocation_peak.h"
#include "imageio/load_image.h"
#include "imageio/tests/jpeg_builder.h"
#include "imageio/tests/picture_fixtures.h"
#include "imageio/tests/tiff_builder.h"

namespace imageio {
namespace {

using testing::Bytes;
using Clock = std::chrono::steady_clock;

constexpr double kRefusalSeconds = 0.1;
constexpr std::uint64_t kRefusalBytes = std::uint64_t{100} << 20;

void le(Bytes& b, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

struct Row {
  std::string name;
  Bytes bytes;
  const char* extension;
  // The kind of error, or none when the load succeeds.
  std::optional<ImageError::Kind> fails;
  // Refused claims: bounded in time and memory.
  bool bounded = true;
  std::uint32_t width = 0;  // of a successful full-size load
  std::uint32_t height = 0;
};

// Loads each row in full and bounded, and prints the table of times and peaks.
void run_table(const char* family, const std::vector<Row>& rows) {
  std::printf("%s: %zu rows (time ms, peak heap MiB%s)\n", family, rows.size(),
              base::testing::counts_allocations ? "" : " not measured without the sanitizer");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const std::optional<std::uint32_t> bound :
         {std::optional<std::uint32_t>{}, std::optional<std::uint32_t>{1024}}) {
      std::optional<base::Result<LoadedImage, ImageLoadError>> result;
      const Clock::time_point start = Clock::now();
      const std::uint64_t peak = base::testing::peak_allocation([&] {
        result.emplace(load_image(row.bytes, row.extension, bound, testing::kNoProfiles));
      });
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      std::printf("  %-58s %-7s %8.2f %8.2f  %s\n", row.name.c_str(), bound ? "bounded" : "full",
                  seconds * 1e3, double(peak) / (1 << 20),
                  *result ? "loaded" : (*result).error().message().c_str());
      if (row.fails) {
        ASSERT_FALSE(*result);
        EXPECT_EQ((*result).error().kind, ImageLoadError::Kind::DecodeFailed);
        EXPECT_EQ((*result).error().image.kind, *row.fails) << (*result).error().message();
      } else {
        ASSERT_TRUE(*result) << (*result).error().message();
        if (!bound && row.width != 0) {
          EXPECT_EQ((**result).pixels.width(), row.width);
          EXPECT_EQ((**result).pixels.height(), row.height);
        }
      }
      if (row.bounded) {
        EXPECT_LT(seconds, kRefusalSeconds);
        EXPECT_LT(peak, kRefusalBytes);
      }
    }
  }
}

// Cuts of a JPEG at `count` places through its scan data, each damaged; the file without its
// end-of-image marker alone loads.
std::vector<Row> cuts_of(const char* what, const Bytes& jpeg, int count) {
  std::vector<Row> rows;
  const std::size_t first = *testing::frame_header(jpeg) + 200;  // past the tables
  for (int i = 0; i < count; ++i) {
    const std::size_t at = first + (jpeg.size() - 2 - first) * std::size_t(i) / std::size_t(count);
    rows.push_back(
        {std::string(what) + " cut at " + std::to_string(at) + " of " + std::to_string(jpeg.size()),
         Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(at)), "jpg", ImageError::Kind::Damaged,
         false});
  }
  // Cut where a scan ends and the next begins: every scan read is whole, but some coefficients
  // never came (a progressive file) or a component never took part (a sequential one).
  for (std::size_t i = first; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] != 0xFF || jpeg[i + 1] != 0xDA) continue;
    rows.push_back({std::string(what) + " cut before the scan at " + std::to_string(i),
                    Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(i)), "jpg",
                    ImageError::Kind::Damaged, false});
  }
  rows.push_back({std::string(what) + " without its end marker",
                  Bytes(jpeg.begin(), jpeg.end() - 2), "jpg", std::nullopt, false});
  rows.push_back({std::string(what) + " whole", jpeg, "jpg", std::nullopt, false});
  return rows;
}

TEST(DamagedFiles, Jpeg) {
  testing::JpegRecipe small;
  Bytes claim = testing::make_textured_jpeg(small);
  testing::set_jpeg_size(claim, 40'000, 40'000);
  claim.resize(4000, 0);
  std::vector<Row> rows = {
      {"4,000 bytes claiming 40,000 x 40,000", claim, "jpg", ImageError::Kind::Damaged},
  };
  testing::JpegRecipe recipe;
  recipe.width = 320;
  recipe.height = 240;
  for (const bool progressive : {false, true}) {
    recipe.progressive = progressive;
    const Bytes jpeg = testing::make_textured_jpeg(recipe);
    for (Row& row : cuts_of(progressive ? "progressive" : "baseline", jpeg, 50))
      rows.push_back(std::move(row));
  }
  run_table("JPEG", rows);
}

TEST(DamagedFiles, Png) {
  // 40,000 x 40,000 RGB (4.5 GiB of samples) from 64 deflated bytes.
  const Bytes claim = testing::make_png(40'000, 40'000, 8, 2, Bytes(64, 0));
  ASSERT_LT(claim.size(), 200u);
  Bytes raw;
  for (int y = 0; y < 40; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), 120, std::uint8_t(y * 6));
  }
  Bytes cut = testing::make_png(40, 40, 8, 2, raw);
  cut.resize(cut.size() - 30);
  run_table("PNG", {
                       {std::to_string(claim.size()) + " bytes claiming 40,000 x 40,000", claim,
                        "png", ImageError::Kind::Damaged},
                       {"cut in its pixel data", cut, "png", ImageError::Kind::Damaged},
                   });
}

TEST(DamagedFiles, Tiff) {
  const auto claiming = testing::claiming_tiff;
  const Bytes plain = claiming(40'000, 40'000, 1);
  run_table("TIFF", {
                        {std::to_string(plain.size()) + " bytes claiming 40,000 x 40,000", plain,
                         "tif", ImageError::Kind::Damaged},
                        {"deflate claiming 40,000 x 40,000", claiming(40'000, 40'000, 8), "tif",
                         ImageError::Kind::Damaged},
                        {"PackBits claiming 40,000 x 40,000", claiming(40'000, 40'000, 32773),
                         "tif", ImageError::Kind::Damaged},
                    });
}

TEST(DamagedFiles, Tga) {
  // Run-length RGB: 400 bytes of packets of 128 pixels claiming 40,000 x 40,000.
  Bytes claim = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  le(claim, 40'000, 2);
  le(claim, 40'000, 2);
  claim.insert(claim.end(), {24, 0x20});
  for (int i = 0; i < 100; ++i) claim.insert(claim.end(), {0xFF, 10, 20, 30});
  ASSERT_EQ(claim.size(), 418u);
  // 2 x 1 RLE, whole, and cut inside its only packet.
  Bytes two = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0x20, 0x81, 1, 2, 3};
  run_table(
      "TGA",
      {
          {"418 bytes of RLE claiming 40,000 x 40,000", claim, "tga", ImageError::Kind::Damaged},
          {"2 x 1 RLE", two, "tga", std::nullopt, true, 2, 1},
          {"2 x 1 RLE cut", Bytes(two.begin(), two.end() - 1), "tga", ImageError::Kind::Damaged},
      });
}

TEST(DamagedFiles, Gif) {
  // A 44,000 x 44,000 logical screen painted by one 1 x 1 picture: 35 bytes.
  Bytes screen = {'G', 'I', 'F', '8', '9', 'a'};
  le(screen, 44'000, 2);
  le(screen, 44'000, 2);
  screen.insert(screen.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // two-colour table
  screen.push_back(',');
  le(screen, 0, 2);
  le(screen, 0, 2);
  le(screen, 1, 2);
  le(screen, 1, 2);
  screen.insert(screen.end(), {0, 2, 2, 0x4C, 0x01, 0, ';'});
  ASSERT_EQ(screen.size(), 35u);
  // One 44,000 x 44,000 picture from the same few bytes of codes.
  Bytes picture = screen;
  picture[24] = picture[26] = 0xE0;  // width and height of the picture: 44,000 = 0xABE0
  picture[25] = picture[27] = 0xAB;
  run_table("GIF", {
                       {"35 bytes, 44,000 x 44,000 screen, 1 x 1 picture", screen, "gif",
                        std::nullopt, true, 1, 1},
                       {"35 bytes claiming a 44,000 x 44,000 picture", picture, "gif",
                        ImageError::Kind::Damaged},
                   });
}

}  // namespace
}  // namespace imageio
