#include "render/output_pixels.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "render/pass.h"
#include "render/tests/support.h"
#include "render/transfer.h"

namespace render {
namespace {

// One pixel per value, the value in all three channels.
RenderedImage grey_row(std::initializer_list<float> values) {
  RenderedImage img = make_image(static_cast<std::uint32_t>(values.size()), 1);
  std::size_t i = 0;
  for (float v : values) {
    img.samples[i * 3] = img.samples[i * 3 + 1] = img.samples[i * 3 + 2] = v;
    ++i;
  }
  return img;
}

struct Case {
  float linear;
  std::uint8_t display;  // tabulated curve
  std::uint8_t file8;    // exact curve
  std::uint16_t file16;
};
const Case kCases[] = {
    {0.5f, 188, 188, 48192}, {0.18f, 118, 118, 30235},
    {1.0f, 255, 255, 65535}, {0.0f, 0, 0, 0},
    {NAN, 0, 0, 0},          {2.0f, 255, 255, 65535},
    {-1.0f, 0, 0, 0},        {0.9f, 243, 243, 62565},
    {0.05f, 63, 63, 16240},  {0.0031308f, 10, 10, 2651},  // the linear segment's end: 0.04044994
    {0.001f, 3, 3, 847},
};

TEST(DisplayPixels, BytesOfKnownValuesAndOpaqueAlpha) {
  RenderedImage img = make_image(static_cast<std::uint32_t>(std::size(kCases)), 1);
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    img.samples[i * 3] = img.samples[i * 3 + 1] = img.samples[i * 3 + 2] = kCases[i].linear;
  }
  const DisplayPixels px = to_display_pixels(img);
  ASSERT_EQ(px.size(), std::size(kCases) * 4);
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].linear);
    EXPECT_EQ(px[i * 4 + 0], kCases[i].display);
    EXPECT_EQ(px[i * 4 + 1], kCases[i].display);
    EXPECT_EQ(px[i * 4 + 2], kCases[i].display);
    EXPECT_EQ(px[i * 4 + 3], 255);
  }
}

// One display byte as plainly stated, in single precision.
std::uint8_t plain_display_byte(float x) {
  static const TransferTable table = build_encode_table();
  const float v = std::min(1.0f, std::max(0.0f, x)) * 4096.0f;
  const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(v), 4095);
  const float f = v - static_cast<float>(i);
  const float y = (table[i + 1] - table[i]) * f + table[i];
  return static_cast<std::uint8_t>(std::min(255.0f, std::max(0.0f, y * 255.0f + 0.5f)));
}

TEST(DisplayPixels, EveryValueAsThePlainConversionGivesIt) {
  // A dense sweep over 0..1 and beyond, with the specials, through every lane and the tail.
  std::vector<float> values;
  for (int k = -200; k <= 70000; ++k) values.push_back(static_cast<float>(k) / 65536.0f);
  for (float v : {NAN, INFINITY, -INFINITY, 1e30f, -0.0f, 0.99999994f, 1.0000001f}) {
    values.push_back(v);
  }
  while (values.size() % 3 != 0) values.push_back(0.5f);
  RenderedImage img = make_image(static_cast<std::uint32_t>(values.size() / 3), 1);
  std::copy(values.begin(), values.end(), img.samples.begin());
  const DisplayPixels px = to_display_pixels(img);
  for (std::size_t i = 0; i < values.size(); ++i) {
    ASSERT_EQ(px[(i / 3) * 4 + i % 3], plain_display_byte(values[i])) << values[i];
  }
}

TEST(DisplayPixels, ChannelsAreIndependentAndShortRendersStayWhite) {
  RenderedImage img = grey_row({0.5f, 0.5f, 0.5f});
  img.samples[1] = 2.0f;  // green of the first pixel
  img.samples.resize(5);  // the third pixel and part of the second are missing
  const DisplayPixels px = to_display_pixels(img);
  const std::vector<std::uint8_t> want = {188, 255, 188, 255, 255, 255,
                                          255, 255, 255, 255, 255, 255};
  EXPECT_TRUE(std::ranges::equal(px, want));
  EXPECT_TRUE(to_display_pixels(make_image(0, 7)).empty());
}

// The screen conversion is to_display_pixels with R and B traded, and its histogram the one of
// to_display_pixels' bytes, on pictures with specials, out-of-range values, a tail that is not a
// whole group of four, short sample vectors and enough pixels for several parallel pieces.
TEST(ScreenPixels, TheDisplayBytesInScreenOrderAndTheirHistogram) {
  const auto specials = [] {
    RenderedImage img = make_image(7, 3);
    const float v[] = {NAN,  INFINITY, -INFINITY, 1e30f, -0.0f, 0.99999994f, 1.0000001f,
                       2.0f, -1.0f,    0.0f,      1.0f,  0.5f,  0.18f,       0.0031308f};
    for (std::size_t i = 0; i < img.samples.size(); ++i) img.samples[i] = v[(i * 5) % 14];
    return img;
  };
  const auto short_render = [](std::size_t keep) {
    RenderedImage img = fixture::noise_image(9, 2);
    img.samples.resize(keep);
    return img;
  };
  const auto wide_gamut = [] {
    RenderedImage img = fixture::noise_image(333, 211, 7);
    for (std::size_t i = 0; i < img.samples.size(); ++i) img.samples[i] = img.samples[i] * 3 - 1;
    return img;
  };
  const struct {
    const char* name;
    RenderedImage image;
  } cases[] = {
      {"specials", specials()},
      {"one pixel", grey_row({0.5f})},
      {"black", grey_row({0, 0, 0, 0, 0})},
      {"short by a pixel and a half", short_render(18 * 3 - 5)},
      {"no samples", short_render(0)},
      {"empty", make_image(0, 7)},
      {"out of gamut", wide_gamut()},
      {"noise", fixture::noise_image(613, 411)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DisplayPixels rgba = to_display_pixels(c.image);
    DisplayPixels want = rgba;
    for (std::size_t i = 0; i < want.size(); i += 4) std::swap(want[i], want[i + 2]);
    settings::Histogram counted;
    counted.red[3] = 99;  // overwritten, not added to
    EXPECT_EQ(to_screen_pixels(c.image, &counted), want);
    EXPECT_EQ(counted, settings::compute_histogram(rgba));
    EXPECT_EQ(to_screen_pixels(c.image, nullptr), want);
  }
  const RenderedImage noise = fixture::noise_image(613, 411);
  const auto screen = [&] {
    settings::Histogram h;
    DisplayPixels px = to_screen_pixels(noise, &h);
    return std::pair(std::move(px), h);
  };
  EXPECT_EQ(fixture::at_threads(1, screen), fixture::at_threads(8, screen));
}

TEST(OutputPixels, EightAndSixteenBitQuantisation) {
  RenderedImage img = make_image(static_cast<std::uint32_t>(std::size(kCases)), 1);
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    img.samples[i * 3] = img.samples[i * 3 + 1] = img.samples[i * 3 + 2] = kCases[i].linear;
  }
  const imageio::PixelBuffer b8 = encode_output_pixels(img, OutputSpace::Srgb, OutputBits::Eight);
  const imageio::PixelBuffer b16 =
      encode_output_pixels(img, OutputSpace::Srgb, OutputBits::Sixteen);
  for (const imageio::PixelBuffer* b : {&b8, &b16}) {
    EXPECT_EQ(b->width, img.width);
    EXPECT_EQ(b->height, 1u);
    EXPECT_FALSE(b->has_alpha);
    EXPECT_EQ(b->colour, imageio::ColourModel::Rgb);
    EXPECT_EQ(b->samples.size(), std::size(kCases) * 3);
  }
  ASSERT_EQ(b8.samples.kind(), imageio::SampleKind::U8);
  ASSERT_EQ(b16.samples.kind(), imageio::SampleKind::U16);
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].linear);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(b8.samples.u8()[i * 3 + k], kCases[i].file8);
      EXPECT_EQ(b16.samples.u16()[i * 3 + k], kCases[i].file16);
    }
  }
}

TEST(OutputPixels, DisplayP3RedAndWhite) {
  RenderedImage img = grey_row({1.0f, 1.0f});
  img.samples[1] = img.samples[2] = 0.0f;  // pure sRGB red, then white
  const imageio::PixelBuffer b8 =
      encode_output_pixels(img, OutputSpace::DisplayP3, OutputBits::Eight);
  const imageio::PixelBuffer b16 =
      encode_output_pixels(img, OutputSpace::DisplayP3, OutputBits::Sixteen);
  // Red becomes (0.822462, 0.033194, 0.017083) before the curve.
  const std::vector<std::uint8_t> want8 = {234, 51, 35, 255, 255, 255};
  const std::vector<std::uint16_t> want16 = {60128, 13126, 9081, 65535, 65535, 65535};
  EXPECT_TRUE(std::ranges::equal(b8.samples.u8(), want8));
  EXPECT_TRUE(std::ranges::equal(b16.samples.u16(), want16));
  // Any code but Display P3 is sRGB.
  const imageio::PixelBuffer other =
      encode_output_pixels(img, static_cast<OutputSpace>(7), OutputBits::Eight);
  const std::vector<std::uint8_t> srgb = {255, 0, 0, 255, 255, 255};
  EXPECT_TRUE(std::ranges::equal(other.samples.u8(), srgb));
}

TEST(OutputPixels, ShortAndEmptyRenders) {
  RenderedImage img = grey_row({0.5f, 0.5f});
  img.samples.resize(4);
  const imageio::PixelBuffer b = encode_output_pixels(img, OutputSpace::Srgb, OutputBits::Eight);
  const std::vector<std::uint8_t> want = {188, 188, 188, 0, 0, 0};
  EXPECT_TRUE(std::ranges::equal(b.samples.u8(), want));
  const imageio::PixelBuffer empty =
      encode_output_pixels(make_image(5, 0), OutputSpace::Srgb, OutputBits::Sixteen);
  EXPECT_EQ(empty.width, 5u);
  EXPECT_EQ(empty.height, 0u);
  EXPECT_TRUE(empty.samples.empty());
}

// The file sample of a value as the exact curve gives it: clamped to 0..1 (NaN to 0), encoded,
// scaled to full scale and rounded half up.
template <int Max>
int exact_file_code(float x) {
  const float u = x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
  const float v = srgb_encode(u) * static_cast<float>(Max) + 0.5f;
  return static_cast<int>(std::min(v, static_cast<float>(Max)));
}

// Every value through encode_output_pixels at 8 and 16 bits against exact_file_code, in images
// of a few million samples; the count of values that differ.
std::size_t codes_that_differ(const std::vector<float>& values) {
  constexpr std::size_t kSlice = std::size_t{3} << 21;
  std::atomic<std::size_t> wrong{0};
  for (std::size_t first = 0; first < values.size(); first += kSlice) {
    const std::size_t n = std::min(kSlice, values.size() - first);
    RenderedImage img = make_image(static_cast<std::uint32_t>((n + 2) / 3), 1);
    std::fill(img.samples.begin(), img.samples.end(), 0.0f);
    std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(first), n, img.samples.begin());
    const imageio::PixelBuffer b8 = encode_output_pixels(img, OutputSpace::Srgb, OutputBits::Eight);
    const imageio::PixelBuffer b16 =
        encode_output_pixels(img, OutputSpace::Srgb, OutputBits::Sixteen);
    const std::span<const std::uint8_t> got8 = b8.samples.u8();
    const std::span<const std::uint16_t> got16 = b16.samples.u16();
    run_chunks(n, 1, [&](std::size_t begin, std::size_t end) {
      std::size_t bad = 0;
      for (std::size_t i = begin; i < end; ++i) {
        const float v = img.samples[i];
        if (got8[i] != exact_file_code<255>(v) || got16[i] != exact_file_code<65535>(v)) ++bad;
      }
      wrong += bad;
    });
  }
  return wrong.load();
}

TEST(OutputPixels, FileCodesAreTheExactCurveNearEveryStepAndAcrossTheRange) {
  // The floats where a code table could go wrong lie next to the steps between codes: a few dozen
  // either side of every 8- and 16-bit step, every 1009th float of 0..1, and the specials.
  std::vector<float> values;
  const auto around = [&](float centre) {
    const float c = std::min(std::max(centre, 0.0f), 1.0f);
    for (int d = -24; d <= 24; ++d) {
      const std::int64_t bits = std::int64_t{std::bit_cast<std::int32_t>(c)} + d;
      if (bits >= 0 && bits <= 0x3F800000) {
        values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
      }
    }
  };
  for (int k = 1; k <= 255; ++k) around(srgb_decode((static_cast<float>(k) - 0.5f) / 255.0f));
  for (int k = 1; k <= 65535; ++k) around(srgb_decode((static_cast<float>(k) - 0.5f) / 65535.0f));
  for (std::uint32_t bits = 0; bits <= 0x3F800000u; bits += 1009) {
    values.push_back(std::bit_cast<float>(bits));
  }
  for (float v : {NAN, -NAN, INFINITY, -INFINITY, -0.0f, 1e-45f, 1.0000001f, 1e30f, -1e-30f}) {
    values.push_back(v);
  }
  EXPECT_EQ(codes_that_differ(values), 0u);
}

// Every float of 0..1, about a billion of them: the code tables against the exact curve. Too
// slow for every run (seconds in a release build, minutes with the sanitizers); run it with
// --gtest_also_run_disabled_tests after any change to how the codes are found.
TEST(OutputPixels, DISABLED_EveryFloatOfTheUnitRangeGetsTheCodeOfTheExactCurve) {
  constexpr std::uint32_t kOne = 0x3F800000u;
  constexpr std::uint32_t kBatch = 1u << 26;
  std::size_t wrong = 0;
  std::vector<float> values;
  for (std::uint64_t first = 0; first <= kOne; first += kBatch) {
    const auto last = static_cast<std::uint32_t>(std::min<std::uint64_t>(first + kBatch, kOne + 1));
    values.resize(last - first);
    run_chunks(values.size(), 1, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        values[i] = std::bit_cast<float>(static_cast<std::uint32_t>(first + i));
      }
    });
    wrong += codes_that_differ(values);
  }
  EXPECT_EQ(wrong, 0u);
}

TEST(OutputPixels, SameBytesAtAnyThreadCount) {
  const RenderedImage img = fixture::noise_image(613, 411);
  const auto display = [&] { return to_display_pixels(img); };
  EXPECT_EQ(fixture::at_threads(1, display), fixture::at_threads(8, display));
  const auto file = [&] {
    return encode_output_pixels(img, OutputSpace::DisplayP3, OutputBits::Sixteen);
  };
  EXPECT_EQ(fixture::at_threads(1, file), fixture::at_threads(8, file));
}

}  // namespace
}  // namespace render
