#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "render/passes/colour.h"
#include "render/passes/curves.h"
#include "render/passes/tone_table.h"
#include "render/tests/support.h"
#include "render/transfer.h"

namespace render::passes {
namespace {

using Pixel = std::array<float, 3>;

// The tables of the curves pass, as render_develop builds them from the settings.
struct Curves {
  ToneTable master;
  std::optional<ToneTable> red;
  std::optional<ToneTable> green;
  std::optional<ToneTable> blue;
};

class CurvesAndColour : public ::testing::Test {
 protected:
  TransferTables tables = build_transfer_tables();

  static Curves curves(const settings::Settings& s) {
    return {build_tone_table(s), build_channel_table(s.curve.red),
            build_channel_table(s.curve.green), build_channel_table(s.curve.blue)};
  }

  void apply(const Curves& c, ImageView image) const {
    apply_curves(image, c.master, c.red ? &*c.red : nullptr, c.green ? &*c.green : nullptr,
                 c.blue ? &*c.blue : nullptr, tables);
  }

  // One pixel through the curves pass, alone in its image.
  Pixel curved(const Curves& c, Pixel px) const {
    RenderedImage img = make_image(1, 1);
    img.samples.assign(px.begin(), px.end());
    apply(c, img);
    return {img.samples[0], img.samples[1], img.samples[2]};
  }

  // One pixel through the colour pass, alone in its image; the settings must make it run.
  Pixel through_colour(const settings::Settings& s, Pixel px) const {
    const ColourInputs in = colour_inputs(s);
    EXPECT_TRUE(in.active);
    RenderedImage img = make_image(1, 1);
    img.samples.assign(px.begin(), px.end());
    apply_colour(img, tables, in);
    return {img.samples[0], img.samples[1], img.samples[2]};
  }
};

float luma(const Pixel& p) {
  return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
}

// Each pixel of `src` through a pass as a whole image, against the same pixel alone in an image
// of its own: the block loops (four pixels at a time where they can) give every pixel the bits of
// the one-pixel path.
template <class Pass>
void expect_pixels_as_alone(const RenderedImage& src, Pass pass) {
  RenderedImage img = src;
  pass(ImageView(img));
  for (std::size_t i = 0; i < src.samples.size(); i += 3) {
    RenderedImage one = make_image(1, 1);
    one.samples.assign(src.samples.begin() + static_cast<std::ptrdiff_t>(i),
                       src.samples.begin() + static_cast<std::ptrdiff_t>(i) + 3);
    pass(ImageView(one));
    ASSERT_TRUE(fixture::same_bits(one.samples, std::span<const float>(img.samples.data() + i, 3)))
        << i / 3;
  }
}

TEST_F(CurvesAndColour, RangeCompressionBringsTheLargestChannelToOneAndKeepsLuma) {
  const Curves c = curves(settings::Settings{});
  ASSERT_TRUE(c.master.identity);
  ASSERT_FALSE(c.red || c.green || c.blue);
  const Pixel in = {2.0f, 0.5f, 0.1f};
  const Pixel px = curved(c, in);
  EXPECT_FLOAT_EQ(px[0], 1.0f);
  EXPECT_NEAR(px[1], 0.7397f, 5e-5f);
  EXPECT_NEAR(px[2], 0.6703f, 5e-5f);
  EXPECT_NEAR(luma(px), luma(in), 1e-6f);
  EXPECT_NEAR(luma(in), 0.79f, 1e-4f);

  EXPECT_EQ(curved(c, {3.0f, 0.9f, 0.9f}), (Pixel{1, 1, 1}));  // luma above 1
  EXPECT_EQ(curved(c, {1.0f, 0.25f, 0.0f}), (Pixel{1, 0.25f, 0}));
  // A NaN channel takes no part in the maximum, and a pixel that holds one stays NaN.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Pixel& odd :
       {Pixel{nan, 2.0f, 0.5f}, Pixel{0.5f, nan, 2.0f}, Pixel{2.0f, 0.5f, nan}}) {
    for (float v : curved(c, odd)) EXPECT_TRUE(std::isnan(v));
  }
  EXPECT_EQ(curved(c, {nan, 0.5f, 0.25f})[1], 0.5f);  // no channel past white: left alone
}

TEST_F(CurvesAndColour, MasterTableScalesByLumaAndLeavesBlack) {
  settings::Settings s;
  s.contrast = 100;
  s.blacks = 100;
  s.curve.rgb = {{0, 0.5f}, {1, 1}};  // lifts black, if black had a luma
  const Curves c = curves(s);
  ASSERT_FALSE(c.master.identity);
  EXPECT_EQ(curved(c, {0, 0, 0}), (Pixel{0, 0, 0}));
  const Pixel in = {0.4f, 0.2f, 0.1f};
  const float want = srgb_decode(eval_tone_table(c.master, srgb_encode(luma(in))));
  const Pixel px = curved(c, in);
  EXPECT_NEAR(luma(px), want, 2e-4f);
  EXPECT_NEAR(px[0] / px[1], 2.0f, 1e-5f);  // one gain for all three channels
}

TEST_F(CurvesAndColour, ChannelCurvesClipTheirChannelOnly) {
  settings::Settings s;
  s.curve.red = {{0, 0.2f}, {1, 1}};
  const Curves c = curves(s);
  ASSERT_TRUE(c.red && !c.green && !c.blue);
  const Pixel px = curved(c, {-0.5f, -0.5f, 0.5f});
  EXPECT_NEAR(px[0], srgb_decode(0.2f), 1e-4f);  // negative: encoded 0, then the curve
  EXPECT_EQ(px[1], -0.5f);
  EXPECT_EQ(px[2], 0.5f);
  const Pixel grey = curved(c, {0.5f, 0.5f, 0.5f});
  EXPECT_GT(grey[0], 0.5f);
  EXPECT_EQ(grey[1], 0.5f);
}

TEST_F(CurvesAndColour, ColourOutputStaysWithinUnitRange) {
  settings::Settings s;
  s.saturation = 100;
  s.vibrance = 100;
  s.black_white = false;
  s.hsl.hue = {100, -100, 50, 0, 30, -60, 90, -20};
  s.hsl.saturation = {100, 100, -50, 80, 100, 100, 20, 100};
  s.hsl.luminance = {100, -100, 100, 100, -30, 100, 100, 50};
  s.grading.shadows = {200, 100, 100};
  s.grading.highlights = {20, 80, 100};
  s.grading.global = {100, 50, -100};
  s.grading.balance = -60;
  s.calibration.shadow_tint = -100;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  RenderedImage src = fixture::noise_image(150, 100, 5);
  for (float& v : src.samples) v = v * 10.0f - 5.0f;
  src.samples[4] = nan;
  for (bool bw : {false, true}) {
    SCOPED_TRACE(bw);
    s.black_white = bw;
    const ColourInputs in = colour_inputs(s);
    std::vector<RenderedImage> out;
    for (int threads : fixture::kThreadCounts) {
      RenderedImage img = src;
      fixture::at_threads(threads, [&] { apply_colour(img, tables, in); });
      for (float v : img.samples) ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
      out.push_back(std::move(img));
    }
    EXPECT_TRUE(fixture::same_bits(out[0], out[1]));
  }
}

TEST_F(CurvesAndColour, GreysKeepTheirValueAndBlackAndWhiteGivesTheirLuminance) {
  settings::Settings s;
  s.saturation = 80;
  s.vibrance = -50;
  s.hsl.hue.fill(100);
  s.hsl.luminance.fill(-100);
  const auto grey = through_colour(s, {0.3f, 0.3f, 0.3f});
  for (float v : grey) EXPECT_NEAR(v, 0.3f, 2e-5f);
  settings::Settings bw;
  bw.black_white = true;
  bw.bw_mix.fill(100);  // a grey has no band to weigh
  const auto g = through_colour(bw, {0.3f, 0.3f, 0.3f});
  for (float v : g) EXPECT_NEAR(v, 0.3f, 2e-5f);
  const auto colour = through_colour(bw, {0.8f, 0.1f, 0.05f});
  EXPECT_EQ(colour[0], colour[1]);
  EXPECT_EQ(colour[1], colour[2]);
  const auto bright = through_colour(bw, {3.0f, 2.0f, 2.0f});
  for (float v : bright) EXPECT_NEAR(v, 1.0f, 1e-6f);
}

TEST_F(CurvesAndColour, VibranceGivesSkinTonesHalf) {
  // How much farther from the encoded luma the largest channel `c` of the encoded colour moves.
  const auto extra = [&](float vibrance, std::array<float, 3> enc, int c) {
    settings::Settings s;
    s.vibrance = vibrance;
    const auto out =
        through_colour(s, {srgb_decode(enc[0]), srgb_decode(enc[1]), srgb_decode(enc[2])});
    const float p = 0.2126f * enc[0] + 0.7152f * enc[1] + 0.0722f * enc[2];
    return (srgb_encode(out[c]) - p) / (enc[c] - p) - 1.0f;
  };
  // Two encoded colours of chroma 0.4: hue 30 (the skin range) and hue 200.
  const std::array<float, 3> skin = {0.7f, 0.5f, 0.3f};
  const std::array<float, 3> sky = {0.3f, 0.5667f, 0.7f};
  EXPECT_NEAR(extra(100, sky, 2), 0.36f, 2e-3f);  // (1 − 0.4)² × 1
  EXPECT_NEAR(extra(100, skin, 0), 0.18f, 2e-3f);
  EXPECT_NEAR(extra(-100, sky, 2), -0.36f, 2e-3f);
  EXPECT_NEAR(extra(-100, skin, 0), -0.36f, 2e-3f);
}

TEST_F(CurvesAndColour, MixerSharesAHueBetweenItsTwoBands) {
  // Encoded hue 15: half Reds, half Oranges; Reds at 100 alone turns it by 15 degrees.
  settings::Settings s;
  s.hsl.hue[0] = 100;
  const std::array<float, 3> enc = {0.8f, 0.5f, 0.4f};  // hue 60 × (0.1 / 0.4) = 15
  const auto out =
      through_colour(s, {srgb_decode(enc[0]), srgb_decode(enc[1]), srgb_decode(enc[2])});
  const float r = srgb_encode(out[0]);
  const float g = srgb_encode(out[1]);
  const float b = srgb_encode(out[2]);
  const float hue = 60.0f * (g - b) / (r - b);
  EXPECT_NEAR(hue, 30.0f, 0.1f);
}

TEST_F(CurvesAndColour, NeutralColourInputsSkipThePass) {
  const settings::Settings s;
  EXPECT_FALSE(colour_inputs(s).active);
  settings::Settings hue_only;
  hue_only.grading.midtones.hue = 120;  // a hue without saturation changes nothing
  EXPECT_FALSE(colour_inputs(hue_only).active);
  settings::Settings tint;
  tint.calibration.shadow_tint = 40;
  EXPECT_TRUE(colour_inputs(tint).active);
  // Grading tint of a red wheel at full saturation: a quarter of red less its luma.
  const auto t = grading_tint({0, 100, 0});
  EXPECT_FLOAT_EQ(t[0], 0.25f * (1 - 0.2126f));
  EXPECT_FLOAT_EQ(t[1], 0.25f * -0.2126f);
}

TEST_F(CurvesAndColour, ColourPassGivesEachPixelTheBitsItGetsAlone) {
  // The saturation path alone and with the per-pixel steps after it. 301 columns leave a ragged
  // block at the end of every row.
  RenderedImage src = fixture::noise_image(301, 40, 17);
  for (float& v : src.samples) v = v * 1.4f - 0.1f;
  for (std::size_t i = 0; i < 30; ++i) src.samples[i] = 0.25f;  // greys
  std::vector<settings::Settings> all(3);
  all[0].vibrance = 70;
  all[0].saturation = -30;
  all[1].vibrance = -40;
  all[1].hsl.hue[1] = 60;
  all[1].grading.midtones = {40, 50, 10};
  all[2].black_white = true;
  all[2].bw_mix[4] = -80;
  for (std::size_t k = 0; k < all.size(); ++k) {
    SCOPED_TRACE(k);
    const ColourInputs in = colour_inputs(all[k]);
    ASSERT_TRUE(in.active);
    expect_pixels_as_alone(src, [&](ImageView img) { apply_colour(img, tables, in); });
  }
}

TEST_F(CurvesAndColour, CurvesSameBitsAtAnyThreadCount) {
  settings::Settings s;
  s.contrast = 40;
  s.whites = -20;
  s.curve.lights = 30;
  s.curve.rgb = {{0, 0.05f}, {0.4f, 0.35f}, {1, 0.95f}};
  s.curve.green = {{0, 0}, {0.5f, 0.6f}, {1, 1}};
  RenderedImage src = fixture::noise_image(400, 300, 9);
  for (float& v : src.samples) v *= 1.6f;
  const Curves c = curves(s);
  std::vector<RenderedImage> out;
  for (int threads : fixture::kThreadCounts) {
    RenderedImage img = src;
    fixture::at_threads(threads, [&] { apply(c, img); });
    out.push_back(std::move(img));
  }
  EXPECT_TRUE(fixture::same_bits(out[0], out[1]));
  RenderedImage rows = fixture::noise_image(301, 20, 3);
  for (float& v : rows.samples) v *= 1.6f;
  expect_pixels_as_alone(rows, [&](ImageView img) { apply(c, img); });
}

}  // namespace
}  // namespace render::passes
