#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/passes/colour_matrix.h"
#include "render/passes/dehaze.h"
#include "render/tests/support.h"
#include "render/transfer.h"
#include "settings/hue.h"

namespace render::passes {
namespace {

using settings::WhiteBalance;

TEST(ColourMatrix, CalibrationRowsSumToOne) {
  struct Case {
    std::string name;
    settings::Calibration c;
  };
  const std::vector<Case> cases = {
      {"red hue", {0, 100, 0, 0, 0, 0, 0}},
      {"green saturation down", {0, 0, 0, 0, -100, 0, 0}},
      {"everything", {0, -60, 80, 35, 100, -100, -40}},
      {"blue only", {0, 0, 0, 0, 0, 45, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ColourMatrix m = calibration_matrix(c.c);
    EXPECT_NE(m, kIdentityMatrix);
    for (int row = 0; row < 3; ++row) {
      EXPECT_NEAR(m[row * 3] + m[row * 3 + 1] + m[row * 3 + 2], 1.0f, 1e-6f) << row;
    }
  }
  // A hue of 100 turns the red primary by 30 degrees; each row is then divided by its sum
  // (green's row: the turned red's green + 1 from the green primary).
  const ColourMatrix red = calibration_matrix({0, 100, 0, 0, 0, 0, 0});
  const settings::Rgb turned = settings::shift_hue({1, 0, 0}, 30);
  EXPECT_NEAR(turned.g, 0.1424f, 1e-4f);
  EXPECT_FLOAT_EQ(red[0], 1.0f);
  EXPECT_FLOAT_EQ(red[3], turned.g / (turned.g + 1));
  EXPECT_FLOAT_EQ(red[4], 1 / (turned.g + 1));
  EXPECT_FLOAT_EQ(red[6], turned.b / (turned.b + 1));
  // The shadow tint belongs to the colour pass, not to the matrix.
  EXPECT_EQ(calibration_matrix({100, 0, 0, 0, 0, 0, 0}), kIdentityMatrix);
}

TEST(ColourMatrix, WhiteBalanceGainsKeepAGreysLuma) {
  const WhiteBalance all[] = {
      WhiteBalance::AsShot,      WhiteBalance::Auto,  WhiteBalance::Daylight,
      WhiteBalance::Cloudy,      WhiteBalance::Shade, WhiteBalance::Tungsten,
      WhiteBalance::Fluorescent, WhiteBalance::Flash, WhiteBalance::Custom};
  for (WhiteBalance wb : all) {
    for (float temperature : {-100.0f, 0.0f, 37.0f, 100.0f}) {
      SCOPED_TRACE(::testing::Message() << int(wb) << " at " << temperature);
      settings::Settings s;
      s.white_balance = wb;
      s.temperature = temperature;
      s.tint = -temperature / 2;
      const auto g = white_balance_gains(white_balance_shift(s));
      EXPECT_NEAR(0.2126f * g[0] + 0.7152f * g[1] + 0.0722f * g[2], 1.0f, 1e-6f);
    }
  }
  settings::Settings tungsten;
  tungsten.white_balance = WhiteBalance::Tungsten;
  tungsten.temperature = 80;  // a preset ignores the sliders
  EXPECT_EQ(white_balance_shift(tungsten).temperature, -45.0f);
  EXPECT_EQ(white_balance_shift(tungsten).tint, 2.0f);
  const auto g = white_balance_gains(white_balance_shift(tungsten));
  EXPECT_GT(g[2], g[0]);  // cooler: blue up, red down
  // As shot ignores the sliders too; auto and custom use them alike.
  settings::Settings s;
  s.temperature = 30;
  s.tint = 10;
  EXPECT_FALSE(colour_matrix(s));
  s.white_balance = WhiteBalance::Auto;
  const auto autos = colour_matrix(s);
  s.white_balance = WhiteBalance::Custom;
  const auto custom = colour_matrix(s);
  ASSERT_TRUE(autos && custom);
  EXPECT_EQ(*autos, *custom);
}

TEST(ColourMatrix, ComposesCalibrationGainsAndExposure) {
  settings::Settings s;
  s.exposure = 1;
  const auto e = colour_matrix(s);
  ASSERT_TRUE(e);
  EXPECT_EQ(*e, (ColourMatrix{2, 0, 0, 0, 2, 0, 0, 0, 2}));
  s.white_balance = WhiteBalance::Shade;
  s.calibration.green_hue = -50;
  const auto m = colour_matrix(s);
  ASSERT_TRUE(m);
  const auto gains = white_balance_gains(white_balance_shift(s));
  const ColourMatrix cal = calibration_matrix(s.calibration);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      EXPECT_EQ((*m)[row * 3 + col], 2.0f * gains[row] * cal[row * 3 + col]);
    }
  }
}

TEST(ColourMatrix, ClipsNegativesAndNanButKeepsValuesAboveOne) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  RenderedImage img = make_image(3, 1);
  // A NaN channel enters every row's sum (0 × NaN is NaN), so its whole pixel becomes black.
  img.samples = {0.25f, -0.5f, 3.0f, nan, 1.0f, 0.5f, -0.0f, 0.75f, -7.0f};
  apply_color_matrix(img, kIdentityMatrix);
  const std::vector<float> want = {0.25f, 0.0f, 3.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.75f, 0.0f};
  EXPECT_EQ(std::vector<float>(img.samples.begin(), img.samples.end()), want);
}

TEST(ColourMatrix, SameBitsAtAnyThreadCount) {
  settings::Settings s;
  s.exposure = 0.7f;
  s.white_balance = WhiteBalance::Fluorescent;
  s.calibration = {0, 30, -20, 10, 50, -70, 20};
  const auto p = colour_matrix(s);
  ASSERT_TRUE(p);
  const RenderedImage src = fixture::noise_image(640, 480);
  std::vector<RenderedImage> out;
  for (int threads : fixture::kThreadCounts) {
    RenderedImage img = src;
    fixture::at_threads(threads, [&] { apply_color_matrix(img, *p); });
    out.push_back(std::move(img));
  }
  EXPECT_TRUE(fixture::same_bits(out[0], out[1]));
  // Against the plain loop.
  const float* in = fixture::pixel(src, 17, 33);
  const float* got = fixture::pixel(out[0], 17, 33);
  for (int c = 0; c < 3; ++c) {
    const float v = (*p)[c * 3] * in[0] + (*p)[c * 3 + 1] * in[1] + (*p)[c * 3 + 2] * in[2];
    EXPECT_EQ(got[c], v > 0 ? v : 0.0f);
  }
}

TEST(Dehaze, SampleStrideGrowsWithTheImage) {
  EXPECT_EQ(dehaze_sample_stride(100), 1u);
  EXPECT_EQ(dehaze_sample_stride(19999), 1u);
  EXPECT_EQ(dehaze_sample_stride(20000), 1u);
  EXPECT_EQ(dehaze_sample_stride(39999), 1u);
  EXPECT_EQ(dehaze_sample_stride(40000), 2u);
  EXPECT_EQ(dehaze_sample_stride(24000000), 1200u);
  // Odd positions hold a huge value: a stride of 2 never sees them, a stride of 1 does.
  const auto plane = [](std::size_t n) {
    Plane p(n);
    for (std::size_t i = 0; i < n; ++i) p[i] = i % 2 ? 1e6f : static_cast<float>(i);
    return p;
  };
  EXPECT_EQ(dehaze_threshold(plane(40000)), 39800.0f);  // index 9950 of 20,000 even values
  EXPECT_EQ(dehaze_threshold(plane(39999)), 1e6f);
  Plane one(1, 0.25f);
  EXPECT_EQ(dehaze_threshold(one), 0.25f);
}

TEST(Dehaze, StaysWithinUnitRangeEitherWay) {
  RenderedImage src = fixture::noise_image(260, 170, 7);
  for (std::size_t i = 0; i < src.samples.size(); ++i) {
    src.samples[i] = src.samples[i] * 3.0f - 0.8f;  // −0.8..2.2
  }
  src.samples[5] = std::numeric_limits<float>::quiet_NaN();
  const TransferTables tables = build_transfer_tables();
  const float diagonal = std::hypot(260.0f, 170.0f);
  for (float amount : {100.0f, 35.0f, -40.0f, -100.0f}) {
    SCOPED_TRACE(amount);
    std::vector<RenderedImage> out;
    for (int threads : fixture::kThreadCounts) {
      RenderedImage img = src;
      fixture::at_threads(threads, [&] { dehaze(img, amount, diagonal, tables); });
      for (float v : img.samples) ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
      out.push_back(std::move(img));
    }
    EXPECT_TRUE(fixture::same_bits(out[0], out[1]));
  }
}

TEST(Dehaze, AUniformColourIsItsOwnVeil) {
  // Every pixel passes the threshold, so the veil is the encoded colour itself: removing haze
  // leaves the pixel where it is, adding it mixes towards the veil's luma.
  const TransferTables tables = build_transfer_tables();
  const float colour[3] = {0.2f, 0.3f, 0.01f};
  RenderedImage src = make_image(40, 30);
  for (std::size_t i = 0; i < src.samples.size(); ++i) src.samples[i] = colour[i % 3];
  RenderedImage clear = src;
  dehaze(clear, 80, 50, tables);
  for (std::size_t i = 0; i < clear.samples.size(); ++i) {
    ASSERT_NEAR(clear.samples[i], colour[i % 3], 2e-5f) << i;
  }
  RenderedImage hazy = src;
  dehaze(hazy, -100, 50, tables);
  float veil[3];
  for (int c = 0; c < 3; ++c) veil[c] = std::max(srgb_encode(colour[c]), 0.05f);
  const float veil_luma = 0.2126f * veil[0] + 0.7152f * veil[1] + 0.0722f * veil[2];
  for (int c = 0; c < 3; ++c) {
    const float v = srgb_encode(colour[c]);
    EXPECT_NEAR(hazy.samples[c], srgb_decode(v + (veil_luma - v) * 0.6f), 1e-4f) << c;
  }
}

TEST(Dehaze, TransmissionFloorBoundsTheStretch) {
  // A bright hazy field (blurred dark channel far above 0.926 of the veil's luma) with one
  // darker pixel: the stretch about the veil is at most 1 / 0.12.
  const TransferTables tables = build_transfer_tables();
  RenderedImage img = make_image(300, 200);
  std::fill(img.samples.begin(), img.samples.end(), 0.8f);
  float* p = img.samples.data() + (100 * 300 + 150) * 3;
  p[0] = p[1] = p[2] = 0.78f;
  dehaze(img, 100, 360, tables);
  const float a = srgb_encode(0.8f);
  const float want = srgb_decode(std::clamp((srgb_encode(0.78f) - a) / 0.12f + a, 0.0f, 1.0f));
  EXPECT_NEAR(p[1], want, 2e-3f);
  EXPECT_LT(p[1], 0.78f);
}

}  // namespace
}  // namespace render::passes
