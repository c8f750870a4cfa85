// HEIC output through libheif and x265, read back by our decoder within a stated error, and the
// once-per-process checks: one probe however many threads ask at once.
#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include "imageio/export_encoder.h"
#include "imageio/heif_encode.h"
#include "imageio/tests/export_fixtures.h"

namespace imageio {
namespace {

using testing::make_picture;
using testing::picture_of;

struct Error {
  double mean = 0;
  double worst = 0;
};

// The decoded 16-bit RGBA against the picture's 8-bit colour samples (grey compared with each
// of R, G and B), in 8-bit levels.
Error colour_error(const PixelBuffer& original, const PixelBuffer& decoded) {
  Error e;
  const std::uint32_t c = colour_channels(original.colour);
  const std::uint32_t stride = original.channels();
  const std::size_t n = std::size_t{original.width} * original.height;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::uint32_t k = 0; k < 3; ++k) {
      const double want = sample_at(original.samples, i * stride + (c == 1 ? 0 : k)) * 255.0;
      const double got = sample_at(decoded.samples, i * 4 + k) * 255.0;
      e.mean += std::abs(got - want);
      e.worst = std::max(e.worst, std::abs(got - want));
    }
  }
  e.mean /= 3.0 * double(n);
  return e;
}

TEST(HeifEncode, RgbReadsBackWithinTheStatedError) {
  const PixelBuffer p = make_picture(SampleKind::U8, ColourModel::Rgb, false, 96, 64);
  auto file = encode_heif(p);
  ASSERT_TRUE(file.has_value()) << file.error().message();
  const DecodedImage back = testing::decode(*file, ImageFormat::Heif);
  ASSERT_EQ(back.pixels.width, 96u);
  ASSERT_EQ(back.pixels.height, 64u);
  const Error e = colour_error(p, back.pixels);
  // The encoder's own defaults (quality 50, 4:2:0): mean 3 levels, worst 40.
  EXPECT_LE(e.mean, 3.0);
  EXPECT_LE(e.worst, 40.0);
  // No alpha given: read back fully opaque.
  for (std::size_t i = 0; i < std::size_t{96} * 64; ++i)
    ASSERT_EQ(back.pixels.samples.u16()[i * 4 + 3], 65535);
}

TEST(HeifEncode, GreyIsWrittenWithEqualColourSamplesAndAlphaIsKept) {
  const PixelBuffer grey = make_picture(SampleKind::U16, ColourModel::Gray, true, 64, 32);
  auto file = encode_heif(grey);
  ASSERT_TRUE(file.has_value()) << file.error().message();
  const DecodedImage back = testing::decode(*file, ImageFormat::Heif);
  const Error e = colour_error(grey, back.pixels);
  EXPECT_LE(e.mean, 3.0);
  EXPECT_LE(e.worst, 40.0);
  // Alpha runs from 0 at the left to 1 at the right; the alpha plane is coded lossily too.
  const auto s = back.pixels.samples.u16();
  for (std::uint32_t y = 0; y < 32; ++y) {
    EXPECT_NEAR(s[(y * 64 + 0) * 4 + 3] / 257.0, 0.0, 12.0);
    EXPECT_NEAR(s[(y * 64 + 63) * 4 + 3] / 257.0, 255.0, 12.0);
  }
}

TEST(HeifEncode, FloatSamplesAreClampedToEightBits) {
  // Values beyond [0, 1] clamp; a flat picture codes almost exactly.
  std::vector<float> values;
  for (int i = 0; i < 32 * 32; ++i) values.insert(values.end(), {2.0f, -1.0f, 0.5f});
  const PixelBuffer p = picture_of(values, SampleKind::F32, ColourModel::Rgb, false, 32, 32);
  auto file = encode_heif(p);
  ASSERT_TRUE(file.has_value());
  const DecodedImage back = testing::decode(*file, ImageFormat::Heif);
  const auto s = back.pixels.samples.u16();
  EXPECT_NEAR(s[0] / 257.0, 255.0, 4.0);
  EXPECT_NEAR(s[1] / 257.0, 0.0, 4.0);
  EXPECT_NEAR(s[2] / 257.0, 128.0, 4.0);
}

TEST(HeifEncode, RefusesCmykAndLabAndIgnoresTheEncodeOptions) {
  for (const ColourModel colour : {ColourModel::Cmyk, ColourModel::Lab}) {
    const auto refused = encode_heif(make_picture(SampleKind::U8, colour, false, 8, 8));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message(),
              "the image could not be written: convert the image to RGB first");
  }
  // Through encode_image, the profile, EXIF block and quality change nothing.
  const PixelBuffer p = make_picture(SampleKind::U8, ColourModel::Rgb, false, 32, 16);
  auto plain = encode_image(p, ImageFormat::Heif, {});
  auto with =
      encode_image(p, ImageFormat::Heif,
                   testing::options_with(testing::icc_profile(), testing::exif_block(6), 10));
  ASSERT_TRUE(plain.has_value());
  ASSERT_TRUE(with.has_value());
  EXPECT_EQ(*plain, *with);
  const DecodedImage back = testing::decode(*with, ImageFormat::Heif);
  EXPECT_EQ(back.metadata.icc_profile, std::nullopt);
  EXPECT_EQ(back.metadata.exif, std::nullopt);
}

TEST(HeifChecks, ConcurrentCallersShareOneProbe) {
  constexpr int kThreads = 12;
  std::latch start(kThreads);
  std::vector<int> encoding(kThreads, -1);
  std::vector<HeifSupport> decoding(kThreads, HeifSupport::Missing);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      encoding[std::size_t(i)] = heif_encoding_available() ? 1 : 0;
      decoding[std::size_t(i)] = heif_decoding_support();
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(detail::heif_encoding_probes_started(), 1u);
  // This machine has libheif with x265 and libde265.
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(encoding[std::size_t(i)], 1);
    EXPECT_EQ(decoding[std::size_t(i)], HeifSupport::Ready);
  }
  // Known now: asking again starts nothing.
  warm_up_heif_checks();
  EXPECT_TRUE(heif_encoding_available());
  EXPECT_EQ(detail::heif_encoding_probes_started(), 1u);
}

}  // namespace
}  // namespace imageio
