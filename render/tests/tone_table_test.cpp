/*
 * Checks the tone table against the transfer function it samples, and the point curves that feed
 * both. The expected numbers are first matched on tone_value itself, then the table is compared
 * with the running maximum of that function, because build_tone_table lifts every dip to the
 * highest level before it. Later tests cover reads above white, the never-falling rule under
 * extreme settings, and curve evaluation, where sample_curve must agree bit for bit in value with
 * separate curve_value calls.
 */
#include "render/passes/tone_table.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace render::passes {
namespace {

float at(const ToneTable& t, float x) {
  return eval_tone_table(t, x);
}

// An identity table must return its input exactly, even at 7.0, far above white. Default,
// single-point and diagonal curves yield no channel table at all, so callers must handle an empty
// result.
TEST(ToneTable, DefaultsGiveTheIdentityAndNoChannelTables) {
  const settings::Settings s;
  const ToneTable t = build_tone_table(s);
  EXPECT_TRUE(t.identity);
  EXPECT_EQ(at(t, 0.3f), 0.3f);
  EXPECT_EQ(at(t, 7.0f), 7.0f);
  EXPECT_FALSE(build_channel_table(s.curve.red));
  EXPECT_FALSE(build_channel_table(std::vector<settings::Point>{{0.4f, 0.6f}}));
  EXPECT_FALSE(build_channel_table(std::vector<settings::Point>{{0, 0}, {1, 1}}));
}

// The contrast cases fit a line through the pivot 0.45: at 100 the slope is 1.3, so 0.25 gives
// 0.45 - 0.2 × 1.3 = 0.19, and at -100 it is 0.7, giving 0.31.
TEST(ToneTable, SlidersAndRegionsMapKnownInputs) {
  struct Case {
    std::string name;
    settings::Settings s;
    float in;
    float want;
  };
  const auto with = [](auto edit) {
    settings::Settings s;
    edit(s);
    return s;
  };
  const std::vector<Case> cases = {
      {"contrast 100 keeps the pivot", with([](auto& s) { s.contrast = 100; }), 0.45f, 0.45f},
      {"contrast 100 darkens a quarter", with([](auto& s) { s.contrast = 100; }), 0.25f, 0.19f},
      {"contrast 100 brightens three quarters", with([](auto& s) { s.contrast = 100; }), 0.75f,
       0.84f},
      {"contrast -100", with([](auto& s) { s.contrast = -100; }), 0.25f, 0.31f},
      {"whites 100 at white", with([](auto& s) { s.whites = 100; }), 1.0f, 1.25f},
      {"blacks -100 at black", with([](auto& s) { s.blacks = -100; }), 0.0f, -0.2f},
      {"highlights region at white", with([](auto& s) { s.curve.highlights = 100; }), 1.0f, 1.09f},
      {"shadows region leaves black", with([](auto& s) { s.curve.shadows = 100; }), 0.0f, 0.0f},
      {"a straight point curve", with([](auto& s) {
         // The line rises 0.84 over the full range, so 0.25 gives 0.08 + 0.25 × 0.84 = 0.29.
         s.curve.rgb = {{0, 0.08f}, {1, 0.92f}};
       }),
       0.25f, 0.29f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto master = build_curve(c.s.curve.rgb);
    const auto transfer = [&](float x) {
      // Sliders run to ±100 and are passed as fractions to ±1; a null master stands for a point
      // curve that build_curve did not produce.
      return tone_value(x, c.s.contrast / 100, c.s.whites / 100, c.s.blacks / 100, c.s.curve,
                        master ? &*master : nullptr);
    };
    EXPECT_NEAR(transfer(c.in), c.want, 1e-5f);
    // The table holds the highest level reached so far wherever the transfer dips (the
    // highlights bump falls again just below white).
    const ToneTable t = build_tone_table(c.s);
    EXPECT_FALSE(t.identity);
    // Entries sit 1/1024 apart: 0.25 falls on entry 256 and is compared, while 0.45 would be entry
    // 460.8, where interpolation adds its own error.
    if (c.in * 1024 != std::floor(c.in * 1024)) continue;  // between two table entries
    float held = -1e30f;
    for (int k = 0; k <= static_cast<int>(c.in * 1024); ++k) {
      held = std::max(held, transfer(static_cast<float>(k) / 1024));
    }
    EXPECT_NEAR(at(t, c.in), held, 1e-6f);
  }
  settings::Settings bump;
  bump.curve.highlights = 100;
  // The transfer gives 1.09 at white but peaks just before it, so the held table must read higher
  // there.
  EXPECT_GT(at(build_tone_table(bump), 1.0f), 1.09f);
}

TEST(ToneTable, ReadingAboveWhiteContinuesTheEndSlope) {
  settings::Settings s;
  s.whites = 100;
  const ToneTable t = build_tone_table(s);
  // The difference of the last two entries times 1024 is the slope per unit of input; at 1.5 the
  // read lies half a unit past the end and adds half of it.
  const float slope = (t.values[1024] - t.values[1023]) * 1024.0f;
  ASSERT_GT(slope, 0.0f);
  EXPECT_FLOAT_EQ(at(t, 1.5f), t.values[1024] + slope * 0.5f);
  // A table that is flat at its top end stays flat above it.
  settings::Settings flat;
  // The last point lies at 0.9 and the curve keeps its 0.8 beyond it, so the final entries are
  // equal and the end slope is exactly zero.
  flat.curve.rgb = {{0, 0}, {0.5f, 0.8f}, {0.9f, 0.8f}};
  const ToneTable f = build_tone_table(flat);
  EXPECT_EQ(at(f, 3.0f), f.values[1024]);
}

// Each setting pushes the transfer towards falling somewhere, by a dip, opposed regions or an
// inverted curve; every neighbouring pair of entries must still be level or rising.
TEST(ToneTable, TablesNeverFall) {
  std::vector<settings::Settings> all(5);
  all[0].curve.rgb = {{0, 0}, {0.5f, 0.8f}, {1, 0.2f}};  // a dip
  all[1].contrast = -100;
  all[1].blacks = 100;
  all[1].whites = -100;
  all[2].curve.shadows = -100;
  all[2].curve.darks = 100;
  all[2].curve.lights = -100;
  all[2].curve.highlights = 100;
  all[3].contrast = 100;
  all[3].curve.rgb = {{0, 1}, {1, 0}};  // inverted
  all[4].curve.splits = {5, 10, 15};
  all[4].curve.lights = -100;
  all[4].curve.highlights = -100;
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    const ToneTable t = build_tone_table(all[i]);
    for (std::size_t k = 1; k < kToneEntries; ++k) ASSERT_GE(t.values[k], t.values[k - 1]) << k;
  }
  const auto dip = build_channel_table(all[0].curve.rgb);
  ASSERT_TRUE(dip);
  EXPECT_FALSE(dip->identity);
  for (std::size_t k = 1; k < kToneEntries; ++k) ASSERT_GE(dip->values[k], dip->values[k - 1]);
  // Entry 512 is input 0.5, the curve's peak.
  EXPECT_NEAR(dip->values[1024], dip->values[512], 1e-6f);  // held flat past the peak
}

TEST(ToneCurve, MonotoneTangentsDoNotOvershoot) {
  // Two points of equal height between steep rises: the curve stays flat between them.
  const std::vector<settings::Point> pts = {{0, 0}, {0.3f, 0.5f}, {0.6f, 0.5f}, {1, 1}};
  const auto c = build_curve(pts);
  ASSERT_TRUE(c);
  float last = -1;
  for (int k = 0; k <= 1000; ++k) {
    const float x = static_cast<float>(k) / 1000.0f;
    const float y = curve_value(*c, x);
    ASSERT_GE(y, last) << x;
    // Both points at the ends of this span have height 0.5, so any bulge between them would be an
    // overshoot.
    if (x >= 0.3f && x <= 0.6f) {
      ASSERT_FLOAT_EQ(y, 0.5f) << x;
    }
    last = y;
  }
  // A steep step whose tangents the limit cuts still passes through its points.
  const std::vector<settings::Point> step = {{0, 0}, {0.45f, 0.02f}, {0.55f, 0.98f}, {1, 1}};
  const auto s = build_curve(step);
  ASSERT_TRUE(s);
  for (const settings::Point& p : step) EXPECT_FLOAT_EQ(curve_value(*s, p.x), p.y);
  // Inputs stop at 0.449, just before the second point, so nothing here may exceed that point's
  // height of 0.02.
  for (int k = 0; k < 450; ++k) {
    ASSERT_LE(curve_value(*s, static_cast<float>(k) / 1000.0f), 0.02f + 1e-6f);
  }
  // Outside its points the curve holds the nearest end value instead of extrapolating.
  EXPECT_EQ(curve_value(*s, -1.0f), 0.0f);
  EXPECT_EQ(curve_value(*s, 2.0f), 1.0f);
}

// Exact equality is required, so a change to the arithmetic of either path must be made in both.
TEST(ToneCurve, SamplingInOrderGivesWhatEachSearchGives) {
  const std::vector<std::vector<settings::Point>> curves = {
      {{0, 0}, {1, 1}},
      {{0, 0}, {0.25f, 0.2f}, {0.5f, 0.55f}, {0.75f, 0.8f}, {1, 1}},
      {{0.5f, 0}, {0.5f, 1}},                        // one x: the 1e-6 step
      {{0, 0}, {0.5f, 0.2f}, {0.5f, 0.8f}, {1, 1}},  // a jump inside
      {{0.2f, 0.1f}, {0.3f, 0.9f}, {0.7f, 0.95f}},   // flat ends outside the points
      {{-0.5f, 0.2f}, {0.5f, 1.2f}, {1.5f, -0.3f}},  // beyond 0..1 both ways
      {{0, 0.3f}, {0.1f, 0.3f}, {0.1000001f, 0.9f}, {1, 1}}};
  for (const auto& points : curves) {
    const auto c = build_curve(points);
    ASSERT_TRUE(c);
    for (std::size_t count : {65u, 1025u, 2u}) {
      // The fill value lies far outside these curves, so an entry left unwritten shows up as a
      // mismatch.
      std::vector<float> out(count, -7.0f);
      sample_curve(*c, out);
      for (std::size_t k = 0; k < count; ++k) {
        // Positions span 0 to 1 inclusive, hence count - 1: 65 samples step by 1/64, and 2 samples
        // are just the two ends.
        const float x = static_cast<float>(k) / static_cast<float>(count - 1);
        ASSERT_EQ(out[k], curve_value(*c, x)) << points.size() << " points, " << count << ", " << k;
      }
    }
    // With one sample count - 1 would be zero, so this case is checked apart: the sample is taken
    // at 0.
    std::vector<float> one(1);
    sample_curve(*c, one);
    EXPECT_EQ(one[0], curve_value(*c, 0.0f));
    sample_curve(*c, {});  // nothing to write
  }
}

}  // namespace
}  // namespace render::passes
