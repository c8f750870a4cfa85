/*
 * Checks that shift_hue turns a colour's hue by an angle in degrees while its luma and chroma stay
 * the same. Both are recomputed here from the result, which tests those two rules separately from
 * the table of expected colours. Results are not clamped: red turned by 30 has a blue of -0.3576.
 */
#include "settings/hue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace settings {
namespace {

float luma(Rgb c) {
  return 0.7152f * c.g + 0.2126f * c.r + 0.0722f * c.b;
}
float chroma(Rgb c) {
  return std::fmax(std::fmax(c.r, c.g), c.b) - std::fmin(std::fmin(c.r, c.g), c.b);
}
// Compares bits because == would take 0.0 for -0.0 and would never match a NaN with itself.
bool same_bits(Rgb a, Rgb b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void expect_near(Rgb got, Rgb want, float tol) {
  EXPECT_NEAR(got.r, want.r, tol);
  EXPECT_NEAR(got.g, want.g, tol);
  EXPECT_NEAR(got.b, want.b, tol);
}

TEST(ShiftHue, KnownTurns) {
  struct Case {
    const char* name;
    Rgb in;
    float degrees;
    Rgb want;
  };
  // Red by 30: chroma 1 at hue 30 gives (1, 0.5, 0) with luma 0.5702; adding 0.2126 - 0.5702 =
  // -0.3576 to each component restores red's luma.
  const Case cases[] = {
      {"red by 30", {1, 0, 0}, 30, {0.6424f, 0.1424f, -0.3576f}},
      {"green by -30", {0, 1, 0}, -30, {0.3937f, 0.8937f, -0.1063f}},
      {"red by 120", {1, 0, 0}, 120, {-0.5026f, 0.4974f, -0.5026f}},
      {"orange by 90", {0.8f, 0.4f, 0.2f}, 90, {0.1202f, 0.6202f, 0.0202f}},
      {"orange by -90", {0.8f, 0.4f, 0.2f}, -90, {0.8210f, 0.3210f, 0.9210f}},
      // Red and green tie as the largest: the red branch gives 60 degrees.
      {"yellow by 60", {1, 1, 0}, 60, {0.2126f, 1.2126f, 0.2126f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rgb out = shift_hue(c.in, c.degrees);
    // The table is rounded to four decimals, hence the wider tolerance; luma and chroma are
    // compared with the input's own.
    expect_near(out, c.want, 1.5e-4f);
    EXPECT_NEAR(luma(out), luma(c.in), 1e-6f);
    EXPECT_NEAR(chroma(out), chroma(c.in), 1e-6f);
  }
}

TEST(ShiftHue, FullTurnComesBackUpToRounding) {
  const Rgb out = shift_hue({0.8f, 0.4f, 0.2f}, 360);
  expect_near(out, {0.8f, 0.4f, 0.2f}, 1e-6f);
  EXPECT_FLOAT_EQ(out.b, 0.19999999f);
}

TEST(ShiftHue, GreysAndZeroAngleAreUntouched) {
  const Rgb grey{0.5f, 0.5f, 0.5f};
  // A few float steps above 0.3: chroma is tiny but not zero, and the colour must still come back
  // unchanged.
  const Rgb nearly_grey{0.3f, 0.3f + 1e-7f, 0.3f};
  // Beside 5, 1e-30f would be lost in a rebuild from luma and chroma, so a zero angle has to give
  // back the input itself.
  const Rgb colours[] = {{1, 0, 0}, {0.8f, 0.4f, 0.2f}, {-3, 7, 0.25f}, {1e-30f, 0, 5}};
  for (float degrees : {0.0f, 17.0f, -200.0f, 720.0f}) {
    SCOPED_TRACE(degrees);
    EXPECT_TRUE(same_bits(shift_hue(grey, degrees), grey));
    EXPECT_TRUE(same_bits(shift_hue(nearly_grey, degrees), nearly_grey));
  }
  for (const Rgb& c : colours) {
    EXPECT_TRUE(same_bits(shift_hue(c, 0.0f), c));
    EXPECT_TRUE(same_bits(shift_hue(c, -0.0f), c));
  }
}

TEST(ShiftHue, EquivalentAnglesAgree) {
  const Rgb c{0.8f, 0.4f, 0.2f};
  expect_near(shift_hue(c, -90), shift_hue(c, 270), 1e-6f);
  expect_near(shift_hue(c, 90), shift_hue(c, 450), 1e-6f);
}

TEST(ShiftHue, PositiveAngleMovesRedTowardsYellow) {
  const Rgb out = shift_hue({1, 0, 0}, 30);
  EXPECT_GT(out.g, out.b);  // sector 0: green rises, blue stays lowest
  EXPECT_GT(out.r, out.g);
}

TEST(ShiftHue, NanComponentIsSkippedByMaxAndMin) {
  // The chroma comes from the two finite components; the result is NaN only through
  // the luma, never a crash or an out-of-table sector.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Rgb out = shift_hue({1, 0, nan}, 30);
  EXPECT_TRUE(std::isnan(out.r) && std::isnan(out.g) && std::isnan(out.b));
  const Rgb all_nan{nan, nan, nan};
  const Rgb same = shift_hue(all_nan, 0);
  EXPECT_TRUE(same_bits(same, all_nan));
}

}  // namespace
}  // namespace settings
