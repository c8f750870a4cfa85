/*
 * Runs small images through apply_local_masks, and towards the end through render_develop, and
 * holds the pixels against values worked out by hand, by a plainer calculation or by a second
 * route to the same result. The local values come from with() or are spelled out, mask_of() joins
 * them to an area, and Stage supplies the geometry, scale and tables the mask stage reads. Masks
 * change the image in place, so a test that compares before and after starts from a fresh copy.
 * The call yields true when a mask has acted, false when there was nothing to do, and an error
 * when cancelled; the number of cancel checks shows how many masks acted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "render/blur.h"
#include "render/passes/local_adjustments.h"
#include "render/passes/masks.h"
#include "render/pipeline.h"
#include "render/tests/render_fixtures.h"
#include "render/tests/support.h"
#include "render/transfer.h"
#include "settings/coverage.h"
#include "settings/geometry.h"

namespace render::passes {
namespace {

float luma_of(const float* p) {
  // The weights add up to 1, so a grey has its own value as luma; p must point at three floats in
  // the order red, green, blue.
  return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
}

// The sRGB curve in double precision, without tables.
double encode(double x) {
  // Negative and very dark values take the straight segment, so pow never sees a negative base.
  // Example: 0.18 encodes to about 0.4614.
  return x > 0.0031308 ? 1.055 * std::pow(x, 1 / 2.4) - 0.055 : 12.92 * x;
}
// The inverse of encode(): its limit 0.04045 is 12.92 × 0.0031308, the encoded value at which the
// two segments meet.
double decode(double v) {
  return v > 0.04045 ? std::pow((v + 0.055) / 1.055, 2.4) : v / 12.92;
}

// The field is chosen by member pointer and the others keep their defaults. Defaults have no
// effect on a pixel, so a test sees the one adjustment by itself.
settings::Local with(float settings::Local::*field, float value) {
  settings::Local l;
  l.*field = value;
  return l;
}

// The inputs of the mask stage for an unedited photo rendered at its full size.
struct Stage {
  // Filled before the constructor body runs, which stores its address in the inputs. A copied
  // Stage would still point at the tables of the one it was copied from, so a Stage is used where
  // it was made.
  TransferTables tables = build_transfer_tables();
  LocalMaskInputs in;
  int checks = 0;

  Stage(std::uint32_t w, std::uint32_t h) {
    in.geometry = settings::transform_geometry(settings::Settings{}, w, h);
    in.full_width = w;
    in.full_height = h;
    in.render_scale = 1;
    in.output_diagonal = static_cast<float>(std::hypot(w, h));
    in.tables = &tables;
  }
  // The check carries this Stage as its context pointer and answers false, so the stage runs to
  // its end while the calls are counted. The lambda has to stay without captures to convert to a
  // plain function pointer. The count is not reset between calls on the same Stage.
  CancelCheck counting() {
    return {this, [](void* c) {
              ++static_cast<Stage*>(c)->checks;
              return false;
            }};
  }
};

// Visibility, inversion and amount stay at their defaults; tests that need others set them on the
// result.
settings::Mask mask_of(settings::Area area, settings::Local local) {
  settings::Mask m;
  m.area = std::move(area);
  m.adjust = local;
  return m;
}

settings::Area everywhere() {
  // A linear gradient that starts below the frame and runs away from it: the frame lies on its
  // full side.
  return settings::Area{settings::Area::Linear{0.5f, 2.9f, 0.5f, 3}};
}

// Pixels through a mask that covers the whole frame at full amount, in an image of one row.
std::vector<float> adjusted(const settings::Local& local, std::vector<float> pixels) {
  // Three floats make a pixel, so callers pass whole triples: {0.6, 0.3, 0.1} becomes an image of
  // 1 × 1.
  const auto w = static_cast<std::uint32_t>(pixels.size() / 3);
  Stage stage(w, 1);
  RenderedImage img = make_image(w, 1);
  img.samples.assign(pixels.begin(), pixels.end());
  settings::Settings s;
  s.masks = {mask_of(everywhere(), local)};
  // An EXPECT, since ASSERT macros return without a value and cannot stand in a function that
  // returns a vector.
  EXPECT_TRUE(apply_local_masks(img, s, stage.in, {}).value());
  return {img.samples.begin(), img.samples.end()};
}

TEST(LocalAdjust, PixelTable) {
  // Temperature +100 multiplies red by g = 2^0.45 ≈ 1.366 and divides blue by it. n ≈ 1.0585 is
  // the luma of those gains, and dividing by it keeps the luma: grey 0.5 becomes about (0.6453,
  // 0.4724, 0.3458).
  const float g = std::exp2(0.45f);
  const float n = 0.2126f * g + 0.7152f + 0.0722f / g;
  // Reference tone results from the double-precision curve: e' of the encoded grey, decoded.
  const auto toned = [](double grey, double shift_of_e) {
    // The second argument is an offset in encoded units, not a factor. Contrast +50 at 0.18: 1.6 ×
    // 0.5 × (0.4614 − 0.45) × 0.4614 × 0.5386 ≈ 0.00226, so 0.4614 moves to 0.4636, which decodes
    // to about 0.1819.
    return static_cast<float>(decode(shift_of_e + encode(grey)));
  };
  const double e18 = encode(0.18);
  const double e05 = encode(0.05);
  // The shadow weight falls smoothly from 1 at black to 0 at an encoded value of 0.55. Here 0.05
  // encodes to 0.2478, so t ≈ 0.4506 and the weight is about 0.574; the table's shift is then 0.25
  // × 0.574² × 0.752 ≈ 0.062. No clamp of t is needed while the encoded value stays below 0.55.
  const double sw05 = 1 - [](double t) { return t * t * (3 - 2 * t); }(e05 / 0.55);
  // A tolerance of 0 asks for the exact value, and a negative one sends the case to the ratio
  // checks, where want is not read. As an example of a row, saturation +100 doubles the distance
  // from the luma 0.42218: 0.5 gives 0.57782 and 0.6 gives 0.77782, while 0.1 would give −0.22218
  // and is held at 0.
  struct Case {
    std::string name;
    settings::Local local;
    Rgb in;
    Rgb want;
    float tolerance;
  } cases[] = {
      // Doubled to (1.2, 0.6, 0.2), then pulled back to a largest channel of 1 at luma 0.6987.
      {"exposure +1",
       with(&settings::Local::exposure, 1),
       {0.6f, 0.3f, 0.1f},
       {1.0f, 0.6394f, 0.3989f},
       1e-4f},
      {"exposure +1 past white",
       with(&settings::Local::exposure, 1),
       {0.6f, 0.6f, 0.5f},
       {1, 1, 1},
       0},
      {"temperature +100 on grey",
       with(&settings::Local::temperature, 100),
       {0.5f, 0.5f, 0.5f},
       {0.5f * g / n, 0.5f / n, 0.5f / g / n},
       1e-6f},
      {"saturation -100 gives the luma",
       with(&settings::Local::saturation, -100),
       {0.6f, 0.3f, 0.1f},
       {0.34934f, 0.34934f, 0.34934f},
       1e-5f},
      {"saturation +100 stops at 0",
       with(&settings::Local::saturation, 100),
       {0.1f, 0.5f, 0.6f},
       {0, 0.57782f, 0.77782f},
       1e-5f},
      {"contrast +50 at 0.18",
       with(&settings::Local::contrast, 50),
       {0.18f, 0.18f, 0.18f},
       {toned(0.18, 1.6 * 0.5 * (e18 - 0.45) * e18 * (1 - e18)),
        toned(0.18, 1.6 * 0.5 * (e18 - 0.45) * e18 * (1 - e18)),
        toned(0.18, 1.6 * 0.5 * (e18 - 0.45) * e18 * (1 - e18))},
       2e-4f},
      {"shadows +100 at 0.05",
       with(&settings::Local::shadows, 100),
       {0.05f, 0.05f, 0.05f},
       {toned(0.05, 0.25 * sw05 * sw05 * (1 - e05)), toned(0.05, 0.25 * sw05 * sw05 * (1 - e05)),
        toned(0.05, 0.25 * sw05 * sw05 * (1 - e05))},
       2e-4f},
      {"whites -100 at 0.5 keeps the ratios",
       with(&settings::Local::whites, -100),
       {0.6f, 0.45f, 0.3f},
       {0.6f * 0.5f, 0.45f * 0.5f, 0.3f * 0.5f},
       -1},  // checked by ratio below
      {"black stays black", with(&settings::Local::blacks, 100), {0, 0, 0}, {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    const std::vector<float> px = adjusted(c.local, {c.in.r, c.in.g, c.in.b});
    // The amount of darkening is left open here: the luma must drop, and the input's proportions
    // 0.6 : 0.45 : 0.3 must survive as 2 : 1.5 : 1, which they do when all channels are scaled by
    // one factor.
    if (c.tolerance < 0) {
      EXPECT_LT(luma_of(px.data()), 0.2126f * 0.6f + 0.7152f * 0.45f + 0.0722f * 0.3f) << c.name;
      EXPECT_NEAR(px[0] / px[2], 2.0f, 1e-5) << c.name;
      EXPECT_NEAR(px[1] / px[2], 1.5f, 1e-5) << c.name;
      continue;
    }
    EXPECT_NEAR(px[0], c.want.r, c.tolerance) << c.name;
    EXPECT_NEAR(px[1], c.want.g, c.tolerance) << c.name;
    EXPECT_NEAR(px[2], c.want.b, c.tolerance) << c.name;
  }
  // The exposure case keeps the doubled pixel's luma, and the warmed grey keeps its own.
  EXPECT_NEAR(luma_of(adjusted(with(&settings::Local::exposure, 1), {0.6f, 0.3f, 0.1f}).data()),
              0.6987f, 1e-4);
  EXPECT_NEAR(
      luma_of(adjusted(with(&settings::Local::temperature, 100), {0.5f, 0.5f, 0.5f}).data()), 0.5f,
      1e-6);
}

TEST(LocalAdjust, ANanChannelTakesNoPartInTheRangeCompression) {
  // As in the curves pass: the largest of the other channels decides. Past white, the pixel is
  // compressed towards its luma, which the NaN makes NaN; within white it is left alone.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Doubled, the pixel is (1.2, NaN, 0.2). The 1.2 calls for compression, and mixing with a NaN
  // luma spreads the NaN to all three channels.
  for (const float v : adjusted(with(&settings::Local::exposure, 1), {0.6f, nan, 0.1f})) {
    EXPECT_TRUE(std::isnan(v)) << v;
  }
  // The same with the NaN in red, the first channel: a search for the largest value that starts
  // there must still find the 1.2 in green.
  for (const float v : adjusted(with(&settings::Local::exposure, 1), {nan, 0.6f, 0.1f})) {
    EXPECT_TRUE(std::isnan(v)) << v;
  }
  // Doubled, the largest number is 0.6, so no luma is mixed in and the NaN stays in its own
  // channel.
  const std::vector<float> within =
      adjusted(with(&settings::Local::exposure, 1), {nan, 0.3f, 0.1f});
  EXPECT_TRUE(std::isnan(within[0]));
  EXPECT_FLOAT_EQ(within[1], 0.6f);
  EXPECT_FLOAT_EQ(within[2], 0.2f);
}

TEST(LocalAdjust, EachPixelGetsTheBitsItGetsAlone) {
  // Values past white, dark, black, negative and NaN: every branch of one pixel's values, which
  // the block loop takes four pixels at a time; 97 columns leave a ragged block.
  RenderedImage image = fixture::noise_image(97, 13, 9);
  // The strides 7, 11, 29 and 131 are not multiples of 3, so the altered samples wander through
  // red, green and blue instead of staying in one channel. Later loops may overwrite or scale
  // again what earlier ones set.
  for (std::size_t i = 0; i < image.samples.size(); i += 7) image.samples[i] *= 3.0f;
  for (std::size_t i = 0; i < image.samples.size(); i += 11) image.samples[i] *= 0.001f;
  for (std::size_t i = 0; i < image.samples.size(); i += 29) image.samples[i] = -0.05f;
  for (std::size_t i = 5; i < image.samples.size(); i += 131) {
    image.samples[i] = std::numeric_limits<float>::quiet_NaN();
  }
  // Index 300 is a multiple of 3, so these nine samples are three whole black pixels, 100 to 102.
  // They are written last so that no other loop can disturb them.
  for (std::size_t i = 300; i < 309; ++i) image.samples[i] = 0;
  const settings::Local values[] = {
      {0.4f, 30, -40, 60, 25, -35, -20, 10, 40, 0, 0, 0, 0},
      {-1, -60, 80, -30, -70, 50, 45, -25, -80, 0, 0, 0, 0},
      with(&settings::Local::exposure, 1.5f),
  };
  settings::Settings s;
  const std::uint32_t w = image.width;
  const std::uint32_t h = image.height;
  for (const settings::Local& l : values) {
    s.masks = {mask_of(everywhere(), l)};
    RenderedImage want = image;
    Stage one(1, 1);
    // The reference adjusts every pixel in place as an image of its own, 1 × 1, which leaves no
    // neighbours to share a block with. This works because the mask covers the frame evenly, so
    // the pixel's position has no influence on the amount.
    for (std::size_t k = 0; k < want.samples.size(); k += 3) {
      ImageView pixel(want.samples.data() + k, 1, 1);
      ASSERT_TRUE(apply_local_masks(pixel, s, one.in, {}).value());
    }
    Stage stage(w, h);
    for (int threads : fixture::kThreadCounts) {
      // A fresh copy for each thread count, since the call overwrites its image.
      RenderedImage got = image;
      fixture::at_threads(threads, [&] { return apply_local_masks(got, s, stage.in, {}); });
      // Bits are compared rather than values, because a NaN is unequal even to itself.
      EXPECT_TRUE(fixture::same_bits(got, want)) << threads << " threads";
    }
  }
}

TEST(LocalAdjust, OnlyMasksWithAnEffectApply) {
  settings::Mask acting;
  acting.adjust.clarity = 10;
  // Each variant differs from the acting mask in one property, so a false answer can be put down
  // to that property.
  settings::Mask hidden = acting;
  hidden.visible = false;
  settings::Mask no_amount = acting;
  no_amount.amount = 0;
  settings::Mask no_values;
  EXPECT_TRUE(mask_applies(acting));
  EXPECT_FALSE(mask_applies(hidden));
  EXPECT_FALSE(mask_applies(no_amount));
  EXPECT_FALSE(mask_applies(no_values));
  // One field at a time, and with a negative value: a test that forgot a field, or looked for
  // values above 0, would show here.
  for (float settings::Local::*f :
       {&settings::Local::exposure, &settings::Local::contrast, &settings::Local::highlights,
        &settings::Local::shadows, &settings::Local::whites, &settings::Local::blacks,
        &settings::Local::temperature, &settings::Local::tint, &settings::Local::saturation,
        &settings::Local::texture, &settings::Local::clarity, &settings::Local::dehaze,
        &settings::Local::sharpness}) {
    settings::Mask m;
    m.adjust.*f = -1;
    EXPECT_TRUE(mask_applies(m));
  }
}

TEST(LocalMasks, InvertedRadialAtHalfAmountMixesOnlyOutside) {
  const std::uint32_t w = 120;
  const std::uint32_t h = 80;
  Stage stage(w, h);
  const RenderedImage original = fixture::noise_image(w, h, 3);
  settings::Settings s;
  // Inverted, the mask is empty within the inner ellipse and full outside the outer one. Exposure
  // −1 halves a pixel, and half the amount mixes that evenly with the original: 0.5 × 1 + 0.5 ×
  // 0.5 = 0.75.
  settings::Mask m = mask_of(settings::Area{settings::Area::Radial{0.5f, 0.5f, 0.2f, 0.2f, 50}},
                             with(&settings::Local::exposure, -1));
  m.invert = true;
  m.amount = 50;
  s.masks = {m};
  RenderedImage image = original;
  ASSERT_TRUE(apply_local_masks(image, s, stage.in, stage.counting()).value());
  // Radii are 0.2 × 120 = 24 pixels about (60, 40); the inner ellipse has 0.4995 of them.
  int inside = 0;
  int outside = 0;
  for (std::uint32_t j = 0; j < h; ++j) {
    for (std::uint32_t i = 0; i < w; ++i) {
      // Distance of the pixel centre from the middle, in radii: 1 lies on the outer ellipse.
      const double r = std::hypot(i + 0.5 - 60, j + 0.5 - 40) / 24;
      const float* got = fixture::pixel(image, i, j);
      const float* was = fixture::pixel(original, i, j);
      // Inside, the pixels must be untouched to the last bit. The feathered band, with a small
      // margin on both sides (0.49 to 1.01), is not checked.
      if (r < 0.49) {
        ++inside;
        ASSERT_EQ(got[0], was[0]);
        ASSERT_EQ(got[1], was[1]);
        ASSERT_EQ(got[2], was[2]);
      } else if (r > 1.01) {
        ++outside;
        for (int c = 0; c < 3; ++c) ASSERT_NEAR(got[c], was[c] * 0.75f, 1e-6);
      }
    }
  }
  // Guards against loops that compare too few pixels. The inner disc of radius 0.49 × 24 = 11.76
  // covers about 434 pixels, and about 7750 lie outside 24.24.
  EXPECT_GT(inside, 380);
  EXPECT_GT(outside, 4000);
  EXPECT_EQ(stage.checks, 1);
}

TEST(LocalMasks, OneSweepMatchesAdjustingACopyAndBlendingIt) {
  const std::uint32_t w = 90;
  const std::uint32_t h = 70;
  Stage stage(w, h);
  const RenderedImage original = fixture::noise_image(w, h, 8);
  const settings::Local l{0.5f, 20, -30, 40, 10, -10, 30, -20, 25, 0, 0, 0, 0};
  settings::Settings s;
  s.masks = {mask_of(settings::Area{settings::Area::Radial{0.4f, 0.6f, 0.3f, 0.2f, 70}}, l)};
  s.masks[0].amount = 70;
  RenderedImage got = original;
  ASSERT_TRUE(apply_local_masks(got, s, stage.in, {}).value());

  // A texture far too small to change a pixel makes the mask develop a whole copy and blend it
  // back: the same bits as the one sweep.
  settings::Settings copied = s;
  copied.masks[0].adjust.texture = 1e-30f;
  RenderedImage want = original;
  ASSERT_TRUE(apply_local_masks(want, copied, stage.in, {}).value());
  EXPECT_TRUE(fixture::same_bits(got, want));
  // Two calls that both did nothing would also agree, so the result must differ from the original.
  EXPECT_FALSE(fixture::same_bits(got, original));
}

TEST(LocalMasks, EachMaskSeesTheOnesBefore) {
  Stage stage(16, 16);
  RenderedImage image = make_image(16, 16);
  std::fill(image.samples.begin(), image.samples.end(), 0.2f);
  settings::Settings s;
  // If this hidden mask acted, 0.8 would grow to 6.4, be held at 1 and end at 0.5 after the last
  // mask instead of 0.4.
  settings::Mask skipped = mask_of(everywhere(), with(&settings::Local::exposure, 3));
  skipped.visible = false;
  s.masks = {mask_of(everywhere(), with(&settings::Local::exposure, 2)), skipped,
             mask_of(everywhere(), with(&settings::Local::exposure, -1))};
  ASSERT_TRUE(apply_local_masks(image, s, stage.in, stage.counting()).value());
  // 0.2 × 4 = 0.8, then halved: 0.4. From the original the second would give 0.1.
  for (float v : image.samples) ASSERT_FLOAT_EQ(v, 0.4f);
  EXPECT_EQ(stage.checks, 2);  // after each blend of a mask that acts
}

TEST(LocalMasks, NegativeSharpnessBlursEachChannel) {
  const std::uint32_t w = 64;
  const std::uint32_t h = 48;
  Stage stage(w, h);
  const RenderedImage original = fixture::noise_image(w, h, 5);
  settings::Settings s;
  s.masks = {mask_of(everywhere(), with(&settings::Local::sharpness, -100))};
  RenderedImage image = original;
  ASSERT_TRUE(apply_local_masks(image, s, stage.in, {}).value());
  for (int c = 0; c < 3; ++c) {
    Plane plane;
    plane.resize(std::size_t{w} * h);
    // Channel c is picked out of the interleaved samples and blurred by itself. At sharpness −100
    // under a full mask nothing of the original remains, so the image must equal the plain blur.
    for (std::size_t k = 0; k < plane.size(); ++k) plane[k] = original.samples[k * 3 + c];
    const Plane blurred = gaussian_blur(plane, w, h, 2.0f);  // max(2 × render_scale, 0.6)
    for (std::size_t k = 0; k < plane.size(); ++k) {
      ASSERT_NEAR(image.samples[k * 3 + c], blurred[k], 1e-6) << k;
    }
  }
}

TEST(LocalMasks, BrushMasksShareOneBudgetPerRender) {
  // A one-dab brush on 768 × 768 cells charges 78 × 78 cells plus the dab's overhead.
  const std::uint64_t dab = 78 * 78 + kBrushDabOverhead;
  settings::Stroke st;
  st.points = {{0.5f, 0.5f}};
  st.size = 0.1f;
  const settings::Mask m =
      mask_of(settings::Area{settings::Area::Brush{{st}}}, with(&settings::Local::exposure, 1));
  settings::Settings one;
  one.masks = {m};
  settings::Settings two;
  two.masks = {m, m};
  const RenderedImage original = fixture::noise_image(50, 50, 4);
  Stage stage(50, 50);
  // Just enough for one dab. The budget is counted afresh in each call: the run on a uses it up,
  // yet the first mask of the run on b still paints.
  stage.in.brush_budget = dab;
  RenderedImage a = original;
  RenderedImage b = original;
  ASSERT_TRUE(apply_local_masks(a, one, stage.in, {}).value());
  ASSERT_TRUE(apply_local_masks(b, two, stage.in, {}).value());
  // Shows that a brush which exactly fits the budget is painted; otherwise the next comparison
  // would hold for two unchanged images.
  EXPECT_FALSE(fixture::same_bits(a, original));
  EXPECT_TRUE(fixture::same_bits(a, b));  // the second mask found the budget spent
  // With room for both dabs the second exposure acts too, so b must now part from a.
  stage.in.brush_budget = 2 * dab;
  b = original;
  ASSERT_TRUE(apply_local_masks(b, two, stage.in, {}).value());
  EXPECT_FALSE(fixture::same_bits(a, b));
}

TEST(LocalMasks, CancelStopsAfterTheFirstBlend) {
  Stage stage(8, 8);
  RenderedImage image = fixture::noise_image(8, 8, 2);
  settings::Settings s;
  s.masks = {mask_of(everywhere(), with(&settings::Local::exposure, 1)),
             mask_of(everywhere(), with(&settings::Local::exposure, 1))};
  int calls = 0;
  // Says stop at the first question and counts how often it is asked.
  const CancelCheck stop{&calls, [](void* c) {
                           ++*static_cast<int*>(c);
                           return true;
                         }};
  const auto result = apply_local_masks(image, s, stage.in, stop);
  // Must be an ASSERT: the error may be read only when there is no value.
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), RenderError::Cancelled);
  // A second call would mean that work went on after the stop.
  EXPECT_EQ(calls, 1);
}

TEST(LocalMasks, AnEmptyImageIsLeftAlone) {
  // The coverage mapping is never narrower than one pixel; the plane of an empty image is.
  Stage stage(8, 8);
  settings::Settings s;
  s.masks = {mask_of(everywhere(), with(&settings::Local::exposure, 1)),
             mask_of(everywhere(), with(&settings::Local::clarity, 30))};
  // Both sides zero, then each side alone, as a width of 5 with no rows still has no pixels.
  for (const auto& [w, h] : {std::pair{0u, 0u}, {0u, 5u}, {5u, 0u}}) {
    RenderedImage image = make_image(w, h);
    const auto result = apply_local_masks(image, s, stage.in, stage.counting());
    ASSERT_TRUE(result.has_value());
    // Success, but with false: no mask acted, although both have an effect on a larger image.
    EXPECT_FALSE(*result);
  }
  // The count runs over all three sizes, so none of them got as far as a blend.
  EXPECT_EQ(stage.checks, 0);
}

// ---------------------------------------------------------------------------------------------
// Through render_develop.

using fixture::source_of;

TEST(LocalMasks, MasksWithoutEffectAreSkippedInTheRender) {
  const SourcePixels source = source_of(fixture::noise_image(96, 64, 7));
  settings::Settings plain;
  settings::Settings idle = plain;
  settings::Mask hidden = mask_of(everywhere(), with(&settings::Local::exposure, 2));
  hidden.visible = false;
  settings::Mask no_amount = mask_of(everywhere(), with(&settings::Local::dehaze, 50));
  no_amount.amount = 0;
  // Three ways to have no effect: hidden, amount 0, and values left at their defaults.
  idle.masks = {hidden, no_amount, mask_of(everywhere(), settings::Local{})};

  fixture::PassNames a;
  fixture::PassNames b;
  const PassObserver oa = a.observer();
  const PassObserver ob = b.observer();
  const auto want = render_develop(source, plain, {}, {}, &oa);
  const auto got = render_develop(source, idle, {}, {}, &ob);
  ASSERT_TRUE(want && got);
  EXPECT_TRUE(fixture::same_bits(*want, *got));
  // Equal pixels alone would not show this: the pass must not even be started.
  EXPECT_FALSE(b.ran("apply_local_masks"));

  // The idle masks stay in the list and one that acts joins them. That the pass is now seen also
  // proves the observer would have reported it in the run above.
  settings::Settings acting = idle;
  acting.masks.push_back(mask_of(everywhere(), with(&settings::Local::exposure, -1)));
  fixture::PassNames c;
  const PassObserver oc = c.observer();
  const auto changed = render_develop(source, acting, {}, {}, &oc);
  ASSERT_TRUE(changed);
  EXPECT_TRUE(c.ran("apply_local_masks"));
  EXPECT_FALSE(fixture::same_bits(*want, *changed));
}

std::vector<settings::Stroke> strokes(int count) {
  std::vector<settings::Stroke> list;
  for (int k = 0; k < count; ++k) {
    settings::Stroke s;
    const float y = 0.1f + 0.8f * static_cast<float>(k) / static_cast<float>(count);
    for (int p = 0; p < 12; ++p) {
      const float x = 0.05f + 0.075f * static_cast<float>(p);
      s.points.push_back({x, y + 0.05f * std::sin(static_cast<float>(p + k))});
    }
    // Size, feather and flow repeat with periods 7, 3 and 5, so neighbouring strokes differ: sizes
    // 0.02 to 0.08, feathers 0, 40 and 80, flows 30 to 90.
    s.size = 0.02f + 0.01f * static_cast<float>(k % 7);
    s.feather = static_cast<float>(k % 3) * 40;
    s.flow = 30 + static_cast<float>(k % 5) * 15;
    // Every ninth stroke erases: k = 8, 17, 26 and 35 in a list of 40, and none in a list of 7.
    s.erase = k % 9 == 8;
    list.push_back(std::move(s));
  }
  return list;
}

TEST(LocalMasks, EightMasksGiveTheSameBitsAtAnyThreadCount) {
  const SourcePixels source = source_of(fixture::noise_image(300, 200, 11));
  settings::Settings s;
  s.crop = {0.05f, 0.1f, 0.95f, 0.9f, 4};
  s.orientation.turns = 3;
  // Six coverage values for a bitmap of 3 × 2; the count has to match the width and height set
  // below.
  const std::uint8_t bytes[6] = {0, 40, 255, 128, 90, 10};
  settings::Area::Detected subject;
  subject.width = 3;
  subject.height = 2;
  subject.coverage = settings::encode_mask_bitmap(bytes);
  settings::Local tone;
  tone.contrast = 40;
  tone.shadows = 60;
  tone.highlights = -50;
  tone.whites = 20;
  tone.blacks = -30;
  tone.saturation = 25;
  tone.temperature = -40;
  tone.tint = 15;
  s.masks = {
      mask_of(settings::Area{settings::Area::Linear{0.2f, 0.1f, 0.6f, 0.7f}}, tone),
      mask_of(settings::Area{settings::Area::Radial{0.4f, 0.6f, 0.3f, 0.2f, 70}},
              with(&settings::Local::clarity, 60)),
      mask_of(settings::Area{settings::Area::Brush{strokes(40)}},
              with(&settings::Local::exposure, 0.7f)),
      mask_of(settings::Area{subject}, with(&settings::Local::dehaze, 45)),
      mask_of(settings::Area{settings::Area::Radial{0.7f, 0.3f, 0.2f, 0.3f, 20}},
              with(&settings::Local::sharpness, 80)),
      mask_of(settings::Area{settings::Area::Linear{0.9f, 0.5f, 0.4f, 0.5f}},
              with(&settings::Local::sharpness, -60)),
      mask_of(settings::Area{settings::Area::Brush{strokes(7)}},
              with(&settings::Local::texture, -70)),
      mask_of(settings::Area{settings::Area::Radial{0.5f, 0.5f, 0.4f, 0.4f, 100}},
              with(&settings::Local::saturation, -80)),
  };
  // These indices rely on the order of the list above: 1 is the radial mask with clarity, 4 the
  // radial one with sharpness +80.
  s.masks[1].invert = true;
  s.masks[4].amount = 60;
  std::vector<RenderedImage> results;
  for (int threads : fixture::kThreadCounts) {
    auto r = fixture::at_threads(threads, [&] { return render_develop(source, s, {}); });
    ASSERT_TRUE(r);
    results.push_back(std::move(*r));
  }
  // Needs at least two entries in kThreadCounts, as results holds one render for each.
  EXPECT_TRUE(fixture::same_bits(results[0], results[1]));
  // The crop and orientation are kept and the masks alone removed, so a difference must come from
  // the masks; without it, equal results could mean that none of them acted.
  settings::Settings unmasked = s;
  unmasked.masks.clear();
  const auto without = render_develop(source, unmasked, {});
  ASSERT_TRUE(without);
  EXPECT_FALSE(fixture::same_bits(results[0], *without));
}

}  // namespace
}  // namespace render::passes
