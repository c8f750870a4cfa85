// Display pictures from untrusted bytes: the input cap, the source and memory limits, the
// reduction to 480 a side by area average, and the conversion of every sample kind to RGBA.
#include "imageio/decode_image_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imageio/export_encoder.h"
#include "imageio/tests/export_fixtures.h"
#include "imageio/tests/picture_fixtures.h"

namespace imageio {
namespace {

using testing::Bytes;

// A failed encode is recorded without stopping the test and comes back as empty bytes. The decoder
// refuses empty input, so the caller's own check of the result fails as well.
Bytes encoded(const PixelBuffer& picture, ImageFormat format) {
  auto bytes = encode_image(picture, format, {});
  EXPECT_TRUE(bytes) << (bytes ? "" : bytes.error().message());
  return bytes ? std::move(*bytes) : Bytes{};
}

// A grey 8-bit picture of the size, every sample `value`.
Bytes grey_png(std::uint32_t width, std::uint32_t height, std::uint8_t value = 90) {
  Bytes raw;
  // Widened before the arithmetic, so that neither the extra byte per row nor the product is
  // computed in 32 bits.
  raw.reserve((std::size_t{width} + 1) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    // Each PNG row starts with a filter byte, and 0 means the samples follow unfiltered. A 2 × 2
    // picture of 90 is therefore 0, 90, 90, 0, 90, 90.
    raw.push_back(0);
    raw.insert(raw.end(), width, value);
  }
  return testing::make_png(width, height, 8, 0, raw);
}

// A 2 × 2 grey PNG padded with an unknown ancillary chunk to exactly `total` bytes.
Bytes png_of_size(std::size_t total) {
  // Made only to be measured. Its size, row bytes and value must match the picture built below, or
  // the total comes out wrong. `total` must be at least this size plus 12, since the unsigned
  // subtraction would wrap.
  const Bytes plain = grey_png(2, 2);
  const std::size_t overhead = 12;  // length, type and CRC of the padding chunk
  // The lower-case first letter of the chunk type marks it as ancillary, so a PNG reader may skip
  // it without knowing it.
  return testing::make_png(2, 2, 8, 0, {0, 90, 90, 0, 90, 90},
                           {{"zvPd", Bytes(total - plain.size() - overhead, 0)}});
}

TEST(DecodeImageBytes, InputCapIsSixteenMebibytes) {
  // The cap is inclusive: 16 × 1024 × 1024 bytes still decode. The literal sizes below pin the
  // constant as well as the padding.
  const Bytes at_cap = png_of_size(kDisplayInputLimit);
  ASSERT_EQ(at_cap.size(), std::size_t{16777216});
  const auto picture = decode_image_bytes(at_cap);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 2u);
  EXPECT_EQ(picture->pixels[0], 90);

  // The same picture with one more byte of padding, so only the length can cause the refusal.
  const Bytes over = png_of_size(kDisplayInputLimit + 1);
  ASSERT_EQ(over.size(), std::size_t{16777217});
  EXPECT_FALSE(decode_image_bytes(over));
}

TEST(DecodeImageBytes, SizesAndRefusals) {
  struct Case {
    std::string name;
    Bytes bytes;
    // Width and height of the result; no value means the bytes must be refused.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
  };
  const Bytes whole = grey_png(40, 30);
  // The longer side shrinks to 480 and the other follows, rounded to nearest but never below 1.
  // For 481 x 10, 10 × 480 / 481 is 9.98 and gives 10; for 8192 x 2, 0.12 is raised to 1.
  const Case cases[] = {
      {"9000 wide is past the source limit", grey_png(9000, 100), std::nullopt},
      {"8192 wide is within it", grey_png(8192, 2), std::pair{480u, 1u}},
      {"1000 x 500 JPEG",
       encoded(testing::make_picture(SampleKind::U8, ColourModel::Rgb, false, 1000, 500),
               ImageFormat::Jpeg),
       std::pair{480u, 240u}},
      {"480 x 480 keeps its size", grey_png(480, 480), std::pair{480u, 480u}},
      {"481 x 10", grey_png(481, 10), std::pair{480u, 10u}},
      {"2000 x 3 keeps a row", grey_png(2000, 3), std::pair{480u, 1u}},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'p', 'n', 'g'}, std::nullopt},
      {"empty", Bytes{}, std::nullopt},
      {"cut PNG", Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)),
       std::nullopt},
  };
  for (const auto& c : cases) {
    const auto picture = decode_image_bytes(c.bytes);
    ASSERT_EQ(picture.has_value(), c.size.has_value()) << c.name;
    // Past the check above, a missing picture was an expected refusal, and a present one means
    // `c.size` has a value.
    if (!picture) continue;
    EXPECT_EQ(std::pair(picture->width, picture->height), *c.size) << c.name;
    EXPECT_EQ(picture->pixels.size(), std::size_t{picture->width} * picture->height * 4) << c.name;
  }
}

TEST(DecodeImageBytes, SampleKindsBecomeRgba) {
  struct Case {
    std::string name;
    PixelBuffer picture;
    ImageFormat format;
    std::vector<std::uint8_t> first;  // R, G, B, A of the first pixel
  };
  // Fractions scale by 255 and round: 0.2 gives 51, 0.5 gives 127.5 and so 128. Floats are clamped
  // to 0..1 first and get no display curve. EXR carries that case because it can hold values
  // outside the range.
  Case cases[] = {
      {"pure red",
       testing::picture_of({1, 0, 0}, SampleKind::U8, ColourModel::Rgb, false, 1, 1),
       ImageFormat::Png,
       {255, 0, 0, 255}},
      {"grey spread",
       testing::picture_of({0.2f}, SampleKind::U8, ColourModel::Gray, false, 1, 1),
       ImageFormat::Png,
       {51, 51, 51, 255}},
      {"16-bit scaled",
       testing::picture_of({0.5f, 1.0f, 0.0f}, SampleKind::U16, ColourModel::Rgb, false, 1, 1),
       ImageFormat::Png,
       {128, 255, 0, 255}},
      {"straight alpha kept",
       testing::picture_of({0.2f, 0.4f, 1.0f, 0.4f}, SampleKind::U8, ColourModel::Rgb, true, 1, 1),
       ImageFormat::Png,
       {51, 102, 255, 102}},
      {"floats clamped",
       testing::picture_of({2.0f, -1.0f, 0.5f}, SampleKind::F32, ColourModel::Rgb, false, 1, 1),
       ImageFormat::Exr,
       {255, 0, 128, 255}},
  };
  for (auto& c : cases) {
    const auto picture = decode_image_bytes(encoded(c.picture, c.format));
    ASSERT_TRUE(picture) << c.name;
    EXPECT_EQ(std::vector<std::uint8_t>(picture->pixels.begin(), picture->pixels.begin() + 4),
              c.first)
        << c.name;
  }
}

// Stripes one pixel wide reduced by two: an average gives mid grey, a pick of every other
// pixel would give black or white. Transparent pixels lend no colour to the average.
TEST(DecodeImageBytes, ReductionAveragesAreas) {
  std::vector<float> stripes;
  std::vector<float> half_clear;
  for (std::uint32_t y = 0; y < 4; ++y) {
    for (std::uint32_t x = 0; x < 960; ++x) {
      stripes.push_back(x % 2 ? 1.0f : 0.0f);
      const bool clear = x % 2 == 0;
      // Even columns are fully clear black, odd ones opaque red.
      half_clear.insert(half_clear.end(), {clear ? 0.0f : 1.0f, 0, 0, clear ? 0.0f : 1.0f});
    }
  }
  const auto grey = decode_image_bytes(
      encoded(testing::picture_of(stripes, SampleKind::U8, ColourModel::Gray, false, 960, 4),
              ImageFormat::Png));
  ASSERT_TRUE(grey);
  ASSERT_EQ(std::pair(grey->width, grey->height), std::pair(480u, 2u));
  for (std::size_t i = 0; i < grey->pixels.size(); i += 4) {
    // Each result pixel covers 2 × 2 source pixels, two black and two white: 127.5 rounds to 128.
    ASSERT_EQ(grey->pixels[i], 128) << i;
    ASSERT_EQ(grey->pixels[i + 3], 255) << i;
  }
  const auto red = decode_image_bytes(
      encoded(testing::picture_of(half_clear, SampleKind::U8, ColourModel::Rgb, true, 960, 4),
              ImageFormat::Png));
  ASSERT_TRUE(red);
  // Colour is weighted by alpha, so red stays (0 × 0 + 1 × 1) / (0 + 1) = 1, or 255, while alpha
  // averages to 0.5, or 128. An unweighted mean would darken red to 128.
  EXPECT_EQ(std::vector<std::uint8_t>(red->pixels.begin(), red->pixels.begin() + 4),
            (std::vector<std::uint8_t>{255, 0, 0, 128}));
}

}  // namespace
}  // namespace imageio
