// Sizes are checked from the header before any pixel buffer exists, in the order the limits
// give; the decoded buffer is checked again; and a picture the machine cannot hold is refused
// as too large instead of being allocated.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "imageio/decoder.h"
#include "imageio/detail/codec.h"
#include "imageio/tests/picture_fixtures.h"
#include "imageio/tests/tiff_builder.h"

// The largest single allocation made on a thread while it is being watched. The replacement
// operators pair malloc with free themselves; GCC 12 still reports each inlined delete of a
// new'd block as a mismatched pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
thread_local bool watching = false;
thread_local std::size_t largest = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (watching && n > largest) largest = n;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace imageio {
namespace {

using testing::Bytes;

struct Watch {
  Watch() {
    largest = 0;
    watching = true;
  }
  ~Watch() { watching = false; }
};

// Bytes in little-endian order.
void le(Bytes& b, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

Bytes png_claiming(std::uint32_t w, std::uint32_t h, std::uint8_t depth = 8,
                   std::uint8_t colour = 2) {
  return testing::make_png(w, h, depth, colour, Bytes(64, 0));
}

Bytes bmp_claiming(std::int32_t w, std::int32_t h) {
  Bytes b = {'B', 'M'};
  le(b, 0, 4);
  le(b, 0, 4);
  le(b, 54, 4);
  le(b, 40, 4);
  le(b, std::uint32_t(w), 4);
  le(b, std::uint32_t(h), 4);
  le(b, 1, 2);
  le(b, 24, 2);
  b.resize(64, 0);
  return b;
}

Bytes tga_claiming(std::uint16_t w, std::uint16_t h) {
  Bytes b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  le(b, w, 2);
  le(b, h, 2);
  b.insert(b.end(), {24, 0});
  b.resize(64, 0);
  return b;
}

Bytes hdr_claiming(std::uint32_t w, std::uint32_t h) {
  const std::string text = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(h) +
                           " +X " + std::to_string(w) + "\n";
  Bytes b(text.begin(), text.end());
  b.resize(b.size() + 16, 0);
  return b;
}

Bytes exr_claiming(std::int32_t max_x, std::int32_t max_y) {
  Bytes b = {0x76, 0x2F, 0x31, 0x01, 2, 0, 0, 0};
  const auto attribute = [&](const std::string& name, const std::string& type, const Bytes& value) {
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    b.insert(b.end(), type.begin(), type.end());
    b.push_back(0);
    le(b, value.size(), 4);
    b.insert(b.end(), value.begin(), value.end());
  };
  Bytes window;
  le(window, 0, 4);
  le(window, 0, 4);
  le(window, std::uint32_t(max_x), 4);
  le(window, std::uint32_t(max_y), 4);
  Bytes channels = {'R', 0};
  le(channels, 1, 4);  // half
  le(channels, 0, 4);
  le(channels, 1, 4);
  le(channels, 1, 4);
  channels.push_back(0);
  attribute("channels", "chlist", channels);
  attribute("dataWindow", "box2i", window);
  attribute("displayWindow", "box2i", window);
  b.push_back(0);
  b.resize(b.size() + 64, 0);
  return b;
}

Bytes gif_claiming(std::uint16_t w, std::uint16_t h) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  le(b, w, 2);
  le(b, h, 2);
  b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // two-colour table
  b.push_back(',');
  le(b, 0, 2);
  le(b, 0, 2);
  le(b, w, 2);
  le(b, h, 2);
  b.insert(b.end(), {0, 2, 2, 0x4C, 0x01, 0, ';'});
  return b;
}

struct Case {
  const char* name;
  Bytes bytes;
  ImageFormat format;
  const char* message;
};

TEST(DecodeLimits, HeadersBeyondTheLimitsFailBeforeAnyPixelBuffer) {
  {
    // The watch sees a pixel buffer when one is made: 100 × 100 RGB is 30,000 bytes.
    Bytes raw;
    for (int y = 0; y < 100; ++y) {
      raw.push_back(0);
      raw.insert(raw.end(), 300, 7);
    }
    Watch watch;
    ASSERT_TRUE(
        decode_image(testing::make_png(100, 100, 8, 2, raw), ImageFormat::Png, DecodeLimits{}));
    ASSERT_GE(largest, 30'000u);
  }
  const Case cases[] = {
      {"png 300,001 × 1", png_claiming(300'001, 1), ImageFormat::Png,
       "one side is longer than allowed"},
      {"png 1 × 300,001", png_claiming(1, 300'001), ImageFormat::Png,
       "one side is longer than allowed"},
      {"png 50,000 × 50,000", png_claiming(50'000, 50'000), ImageFormat::Png,
       "more pixels than allowed"},
      {"png 0 × 10", png_claiming(0, 10), ImageFormat::Png, "no pixels"},
      {"bmp 300,001 × 1", bmp_claiming(300'001, 1), ImageFormat::Bmp,
       "one side is longer than allowed"},
      {"bmp 50,000 × -50,000", bmp_claiming(50'000, -50'000), ImageFormat::Bmp,
       "more pixels than allowed"},
      {"bmp 10 × 0", bmp_claiming(10, 0), ImageFormat::Bmp, "no pixels"},
      {"tga 0 × 10", tga_claiming(0, 10), ImageFormat::Tga, "no pixels"},
      {"hdr 300,001 × 1", hdr_claiming(300'001, 1), ImageFormat::Hdr,
       "one side is longer than allowed"},
      {"hdr 50,000 × 50,000", hdr_claiming(50'000, 50'000), ImageFormat::Hdr,
       "more pixels than allowed"},
      {"exr 300,001 × 1", exr_claiming(300'000, 0), ImageFormat::Exr,
       "one side is longer than allowed"},
      {"exr 50,000 × 50,000", exr_claiming(49'999, 49'999), ImageFormat::Exr,
       "more pixels than allowed"},
      {"exr with no pixels", exr_claiming(-1, 5), ImageFormat::Exr, "no pixels"},
      {"tiff 300,001 × 1", testing::claiming_tiff(300'001, 1), ImageFormat::Tiff,
       "one side is longer than allowed"},
      {"tiff 50,000 × 50,000", testing::claiming_tiff(50'000, 50'000), ImageFormat::Tiff,
       "more pixels than allowed"},
      {"gif 65,535 × 65,535", gif_claiming(65'535, 65'535), ImageFormat::Gif,
       "more pixels than allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<base::Result<DecodedImage, ImageError>> result;
    {
      Watch watch;
      result.emplace(decode_image(c.bytes, c.format, DecodeLimits{}));
    }
    ASSERT_FALSE(*result);
    EXPECT_NE((*result).error().message().find(c.message), std::string::npos)
        << (*result).error().message();
    // Nothing near the size of a row of pixels was allocated.
    EXPECT_LT(largest, 4096u);
  }
}

TEST(DecodeLimits, SideIsCheckedBeforePixelsAndBytes) {
  const Bytes png = png_claiming(300'001, 1);
  auto r = decode_image(png, ImageFormat::Png, DecodeLimits{});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), ImageError::too_large("one side is longer than allowed"));
  EXPECT_EQ(r.error().message(), "the image is too large: one side is longer than allowed");
}

TEST(DecodeLimits, DecodedBufferIsCheckedAgainAtFourBytesAPixel) {
  // 10 × 10 grey: 100 bytes pass the header check at one byte a pixel, 400 do not.
  Bytes raw;
  for (int y = 0; y < 10; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), 10, 128);
  }
  const Bytes png = testing::make_png(10, 10, 8, 0, raw);
  DecodeLimits limits;
  limits.max_bytes = 399;
  auto r = decode_image(png, ImageFormat::Png, limits);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), ImageError::too_large("decoded pixels exceed the memory limit"));
  limits.max_bytes = 400;
  EXPECT_TRUE(decode_image(png, ImageFormat::Png, limits));
}

TEST(DecodeLimits, PictureBeyondTheMachinesMemoryIsTooLargeNotACrash) {
  // 4,000 × 2,000 RGBA of 16 bits: 64 MB that every limit allows (and few enough for the file's
  // size not to matter); the machine here has 1 MiB.
  const Bytes png = png_claiming(4'000, 2'000, 16, 6);
  detail::set_available_memory_for_testing(std::uint64_t{1} << 20);
  std::optional<base::Result<DecodedImage, ImageError>> result;
  {
    Watch watch;
    result.emplace(decode_image(png, ImageFormat::Png, DecodeLimits{}));
  }
  detail::set_available_memory_for_testing(std::nullopt);
  ASSERT_FALSE(*result);
  EXPECT_EQ((*result).error(), ImageError::too_large("decoded pixels exceed the memory limit"));
  EXPECT_LT(largest, 4096u);
}

}  // namespace
}  // namespace imageio
