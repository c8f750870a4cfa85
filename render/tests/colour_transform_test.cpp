#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/colour/colour_transform.h"
#include "render/colour/connection.h"
#include "render/colour/profile_cache.h"
#include "render/tests/colour_fixtures.h"

namespace render::colour {
namespace {

std::vector<float> run(const ColourTransform& t, const std::vector<float>& in) {
  std::vector<float> out(in.size() / t.input_channels * t.output_channels, -7.0f);
  auto r = apply_colour_transform(t, in, out);
  EXPECT_TRUE(r.has_value());
  return out;
}

std::shared_ptr<const ColorEndpoint> shared_endpoint(const SharedProfile& p, bool to, bool from) {
  auto e = make_endpoint(*p, to, from);
  EXPECT_TRUE(e.has_value());
  return std::make_shared<const ColorEndpoint>(e ? *e : ColorEndpoint{});
}

TEST(ColourTransform, RunsMustBeWholePixels) {
  const ColourTransform t = *make_picture_transform(*srgb_profile(), *srgb_profile());
  struct Case {
    const char* name;
    std::size_t in;
    std::size_t out;
  };
  const Case cases[] = {{"input not whole", 7, 6}, {"output short", 6, 3}, {"output long", 6, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> in(c.in, 0.5f);
    std::vector<float> out(c.out, -7.0f);
    auto r = apply_colour_transform(t, in, out);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), ColourError::NotWholePixels);
    for (float v : out) EXPECT_EQ(v, -7.0f);  // nothing written
  }
  std::vector<float> none;
  EXPECT_TRUE(apply_colour_transform(t, none, none).has_value());
}

TEST(ColourTransform, LibraryFormsAgreeAndCarryAlpha) {
  const std::vector<float> rgba = {0.2f, 0.5f, 0.8f, 0.25f, 1, 0, 0, 1, 0, 0, 0, 0};
  auto direct =
      make_icc_transform(*display_p3_profile(), *srgb_profile(), TransformForm::Direct, true);
  auto copied =
      make_icc_transform(*display_p3_profile(), *srgb_profile(), TransformForm::Copied, true);
  ASSERT_TRUE(direct.has_value());
  ASSERT_TRUE(copied.has_value());
  const std::vector<float> a = run(*direct, rgba);
  EXPECT_EQ(a, run(*copied, rgba));
  EXPECT_EQ(a[3], 0.25f);
  EXPECT_EQ(a[7], 1.0f);
  EXPECT_EQ(a[11], 0.0f);
  EXPECT_NEAR(a[4], 1.0931f, 3e-3f);  // P3 red beyond sRGB, unclamped
  // Without alpha, identical profiles give the values back.
  auto same = make_icc_transform(*srgb_profile(), *srgb_profile(), TransformForm::Direct, false);
  ASSERT_TRUE(same.has_value());
  fixture::expect_near(run(*same, {0.2f, 0.5f, 0.8f}), {0.2f, 0.5f, 0.8f}, 1e-4f);
  // Channel counts that do not match the library transform are refused, never read past.
  ColourTransform narrow = *direct;
  narrow.input_channels = 3;
  std::vector<float> four(4);
  EXPECT_EQ(apply_colour_transform(narrow, std::vector<float>{1, 1, 1}, four).error(),
            ColourError::UnsupportedConversion);
  EXPECT_EQ(
      make_icc_transform(*generic_cmyk_profile(), *srgb_profile(), TransformForm::Direct, false)
          .error(),
      ColourError::UnsupportedConversion);
  EXPECT_EQ(
      make_icc_transform(*srgb_profile(), *srgb_profile(), TransformForm::Staged, false).error(),
      ColourError::UnsupportedConversion);
}

TEST(ColourTransform, StagedRoundTripThroughAThirdProfileMarksWhatItMoves) {
  ColourTransform t;
  t.form = TransformForm::Staged;
  t.input_channels = 3;
  t.output_channels = 4;
  t.output_alpha = true;
  t.staged.input = shared_endpoint(srgb_profile(), true, false);
  t.staged.output = shared_endpoint(srgb_profile(), false, true);
  t.staged.intermediate = shared_endpoint(generic_cmyk_profile(), true, true);
  t.staged.difference_test = true;
  t.staged.threshold = 5.0f;
  t.staged.replacement = {0.25f, 0.75f, 0.5f, 0.0f};
  // Mid grey prints; pure sRGB blue lies far outside what the inks reach.
  const std::vector<float> out = run(t, {0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f});
  EXPECT_NEAR(out[0], 0.5f, 0.02f);
  EXPECT_NEAR(out[1], 0.5f, 0.02f);
  EXPECT_NEAR(out[2], 0.5f, 0.02f);
  EXPECT_EQ(out[3], 1.0f);  // no input alpha: opaque
  EXPECT_EQ(out[4], 0.25f);
  EXPECT_EQ(out[5], 0.75f);
  EXPECT_EQ(out[6], 0.5f);
  EXPECT_EQ(out[7], 1.0f);
  // Without the test the round trip only moves the blue into the printable range.
  t.staged.difference_test = false;
  const std::vector<float> soft = run(t, {0.0f, 0.0f, 1.0f});
  EXPECT_GT(soft[2], 0.3f);
  EXPECT_GT(soft[0] + soft[1], 0.05f);
  // With input alpha, it passes through.
  t.input_channels = 4;
  t.input_alpha = true;
  EXPECT_EQ(run(t, {0.5f, 0.5f, 0.5f, 0.375f})[3], 0.375f);
  // A stage without its transform ends the conversion.
  t.staged.intermediate = shared_endpoint(generic_cmyk_profile(), true, true);
  t.staged.input = shared_endpoint(srgb_profile(), false, true);
  std::vector<float> sink(4);
  EXPECT_EQ(apply_colour_transform(t, std::vector<float>{0.5f, 0.5f, 0.5f, 1.0f}, sink).error(),
            ColourError::UnsupportedConversion);
}

TEST(ColourTransform, ScaleOffsetTriplesApplyInTheConnectionSpace) {
  ColourTransform t;
  t.input_channels = 3;
  t.output_channels = 3;
  t.staged.input = shared_endpoint(lab_d50_profile(), true, false);
  t.staged.output = shared_endpoint(lab_d50_profile(), false, true);
  // Halving Y of white gives L 75.8 (116 × 0.5^(1/3) − 16).
  t.staged.first.scale = {1.0f, 0.5f, 1.0f};
  const std::vector<float> out = run(t, {100, 0, 0});
  EXPECT_NEAR(out[0], 116.0f * std::cbrt(0.5f) - 16.0f, 1e-3f);
  // The second triple is part of the round trip and is skipped without a third profile.
  t.staged.first = {};
  t.staged.second.scale = {1.0f, 0.5f, 1.0f};
  fixture::expect_near(run(t, {100, 0, 0}), {100, 0, 0}, 1e-3f);
  t.staged.intermediate = shared_endpoint(lab_d50_profile(), true, true);
  EXPECT_NEAR(run(t, {100, 0, 0})[0], 116.0f * std::cbrt(0.5f) - 16.0f, 1e-3f);
}

TEST(ColourTransform, PaperTakesNoInk) {
  // RGB white and CMYK without ink print nothing at all, whatever the table holds near white.
  const ColourTransform to_cmyk = *make_picture_transform(*srgb_profile(), *generic_cmyk_profile());
  ASSERT_EQ(to_cmyk.paper_white, ColorModel::Rgb);
  const std::vector<float> out = run(to_cmyk, {1, 1, 1, 0.999999f, 1, 1, 0.5f, 0.5f, 0.5f});
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], 0.0f) << i;
  EXPECT_GT(out[8] + out[9] + out[10] + out[11], 0.3f);
  const ColourTransform cmyk =
      *make_picture_transform(*generic_cmyk_profile(), *generic_cmyk_profile());
  const std::vector<float> inks = run(cmyk, {0, 0, 0, 1e-6f, 0, 0, 0, 0.5f});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(inks[i], 0.0f) << i;
  EXPECT_GT(inks[7] + inks[4] + inks[5] + inks[6], 0.3f);
  // Without the rule, the table's near-white is what comes out.
  ColourTransform plain = to_cmyk;
  plain.paper_white.reset();
  const std::vector<float> near_white = run(plain, {1, 1, 1});
  for (float v : near_white) EXPECT_LT(v, 0.02f);
}

TEST(ColourTransform, LabPicturesAreReadInTheirStoredEncoding) {
  const ColourTransform t = *make_picture_transform(*lab_d50_profile(), *srgb_profile());
  EXPECT_EQ(t.input_channels, 3u);
  // L 100 and neutral a, b (128 of 255) is white; L 0 is black.
  const std::vector<float> out =
      run(t, {1.0f, 128.0f / 255.0f, 128.0f / 255.0f, 0.0f, 128.0f / 255.0f, 128.0f / 255.0f});
  fixture::expect_near(out, {1, 1, 1, 0, 0, 0}, 2e-3f);
  // L 53.39 is sRGB mid grey.
  const std::vector<float> grey = run(t, {0.5339f, 128.0f / 255.0f, 128.0f / 255.0f});
  fixture::expect_near(grey, {0.5f, 0.5f, 0.5f}, 3e-3f);
}

}  // namespace
}  // namespace render::colour
