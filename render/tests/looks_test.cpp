/*
 * Pins the built-in looks to a hand-written table and checks how a look is blended into a photo's
 * settings. The table gives each look as a function that edits default settings plus the list of
 * groups the look may touch; the first test compares it by position with what builtin_looks
 * returns. The later tests fetch single looks by id and follow them through blend_look, where
 * numbers move in proportion to the strength, flags and modes switch at one half, and groups the
 * look doesn't list stay as the photo had them.
 */
#include "render/looks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace render {
namespace {

using settings::Settings;
using settings::WhiteBalance;
using G = settings::SettingsGroup;

// One row of the table. set runs on default-constructed settings, so a field it leaves out is
// expected at its default. groups can be wider than the fields set: natural sets nothing of the
// mixer but lists G::Mixer, so its default black_white is applied as well.
struct Expected {
  const char* id;
  int category;
  std::function<void(Settings&)> set;
  std::vector<G> groups;
};

// Every look written out by hand, field by field, apart from its text.
const std::vector<Expected>& expected_looks() {
  // Built on the first call and shared by reference afterwards. The order of rows matters: they
  // are matched by index with builtin_looks, and FindsAnIdExactly takes row 0 to be natural.
  static const std::vector<Expected> looks = {
      {"natural",
       0,
       [](Settings& s) {
         s.contrast = 8;
         s.shadows = 10;
         s.highlights = -10;
         s.vibrance = 10;
         s.clarity = 5;
       },
       {G::Tone, G::Presence, G::Mixer}},
      {"vivid",
       0,
       [](Settings& s) {
         s.contrast = 20;
         s.vibrance = 35;
         s.saturation = 10;
         s.clarity = 10;
         s.blacks = -8;
       },
       {G::Tone, G::Presence, G::Mixer}},
      {"soft",
       0,
       [](Settings& s) {
         s.contrast = -15;
         s.highlights = -20;
         s.shadows = 15;
         s.clarity = -10;
         s.vibrance = 5;
       },
       {G::Tone, G::Presence, G::Mixer}},
      {"golden_hour",
       0,
       [](Settings& s) {
         // The mode has to be set along with the temperature and tint, since it is a field of its
         // own and default settings hold AsShot.
         s.white_balance = WhiteBalance::Custom;
         s.temperature = 22;
         s.tint = 5;
         s.vibrance = 15;
         s.shadows = 10;
         s.grading.highlights = {40, 18, 0};
         s.grading.shadows = {25, 8, 0};
       },
       {G::WhiteBalance, G::Tone, G::Presence, G::Grading, G::Mixer}},
      {"cool_morning",
       0,
       [](Settings& s) {
         s.white_balance = WhiteBalance::Custom;
         s.temperature = -18;
         s.tint = -3;
         s.highlights = -10;
         s.vibrance = 8;
         s.grading.shadows = {215, 12, 0};
       },
       {G::WhiteBalance, G::Tone, G::Presence, G::Grading, G::Mixer}},
      {"landscape",
       1,
       [](Settings& s) {
         s.contrast = 12;
         s.clarity = 18;
         s.dehaze = 12;
         s.vibrance = 22;
         s.highlights = -25;
         s.shadows = 15;
         // The eight numbers are matched by position, so the zeros are needed as placeholders:
         // here indices 3, 4 and 5 get 12, 10 and 15.
         s.hsl.saturation = {0, 0, 0, 12, 10, 15, 0, 0};
         s.hsl.luminance = {0, 0, 0, 0, 0, -15, 0, 0};
       },
       {G::Tone, G::Presence, G::Mixer}},
      {"portrait",
       1,
       [](Settings& s) {
         s.contrast = 5;
         s.texture = -15;
         s.clarity = -8;
         s.vibrance = 8;
         s.shadows = 10;
         s.hsl.saturation = {0, -8, 0, 0, 0, 0, 0, 0};
         s.hsl.luminance = {5, 10, 0, 0, 0, 0, 0, 0};
       },
       {G::Tone, G::Presence, G::Mixer}},
      {"faded_film",
       2,
       [](Settings& s) {
         s.contrast = -10;
         s.vibrance = -10;
         // The end points raise 0 to 0.1 and lower 1 to 0.94, so the curve narrows the tonal range
         // at both ends.
         s.curve.rgb = {{0, 0.1f}, {0.5f, 0.52f}, {1, 0.94f}};
         s.grading.shadows = {210, 10, 0};
       },
       {G::Tone, G::Presence, G::Curve, G::Grading, G::Mixer}},
      {"film",
       2,
       [](Settings& s) {
         s.contrast = 15;
         s.saturation = -8;
         // Between the inner points the output rises by 0.58 over an input of 0.5, a slope of
         // 1.16, so the middle gains contrast while both ends are still pulled in.
         s.curve.rgb = {{0, 0.04f}, {0.25f, 0.22f}, {0.75f, 0.8f}, {1, 0.97f}};
         s.effects.grain = 18;
         s.effects.grain_size = 30;
         s.grading.highlights = {45, 8, 0};
       },
       {G::Tone, G::Presence, G::Curve, G::Grading, G::Effects, G::Mixer}},
      {"vintage",
       2,
       [](Settings& s) {
         s.white_balance = WhiteBalance::Custom;
         s.temperature = 15;
         s.contrast = -5;
         s.saturation = -20;
         s.curve.rgb = {{0, 0.08f}, {1, 0.92f}};
         s.effects.vignette = -20;
         s.effects.grain = 12;
         s.grading.midtones = {35, 15, 0};
       },
       {G::WhiteBalance, G::Tone, G::Presence, G::Curve, G::Grading, G::Effects, G::Mixer}},
      {"cinematic",
       2,
       [](Settings& s) {
         s.contrast = 18;
         s.highlights = -20;
         s.shadows = -5;
         s.saturation = -10;
         s.grading.shadows = {190, 25, 0};
         s.grading.highlights = {35, 20, 0};
         s.effects.vignette = -15;
       },
       {G::Tone, G::Presence, G::Grading, G::Effects, G::Mixer}},
      {"teal_orange",
       2,
       [](Settings& s) {
         s.contrast = 12;
         s.vibrance = 10;
         s.hsl.hue = {0, -10, -25, 30, 0, -10, 0, 0};
         s.hsl.saturation = {0, 15, 0, -20, 15, 20, 0, 0};
         s.grading.shadows = {185, 22, 0};
         s.grading.highlights = {30, 18, 0};
       },
       {G::Tone, G::Presence, G::Mixer, G::Grading}},
      {"fresh",
       2,
       [](Settings& s) {
         s.white_balance = WhiteBalance::Custom;
         s.exposure = 0.15f;
         s.contrast = -5;
         s.highlights = -15;
         s.shadows = 20;
         s.temperature = -5;
         s.vibrance = 18;
         s.hsl.luminance = {0, 0, 0, 10, 10, 0, 0, 0};
       },
       {G::WhiteBalance, G::Tone, G::Presence, G::Mixer}},
      {"black_white",
       3,
       [](Settings& s) {
         // This look lists neither G::Presence nor G::Grading, so applying it keeps whatever the
         // photo has in those groups.
         s.black_white = true;
         s.contrast = 10;
       },
       {G::Tone, G::Mixer}},
      {"bw_strong",
       3,
       [](Settings& s) {
         s.black_white = true;
         s.contrast = 40;
         s.clarity = 20;
         s.blacks = -15;
         s.whites = 10;
         // The same eight numbers are written out again in OnlyTheLooksGroupsChange, so a change
         // to the mix has to be made in both places.
         s.bw_mix = {10, 5, 0, -10, -20, -30, -10, 0};
       },
       {G::Tone, G::Presence, G::Mixer}},
      {"bw_soft",
       3,
       [](Settings& s) {
         s.black_white = true;
         s.contrast = -15;
         s.highlights = -20;
         s.shadows = 20;
         s.clarity = -10;
       },
       {G::Tone, G::Presence, G::Mixer}},
      {"selenium",
       3,
       [](Settings& s) {
         s.black_white = true;
         s.contrast = 15;
         s.grading.shadows = {280, 18, 0};
         s.grading.highlights = {300, 6, 0};
       },
       {G::Tone, G::Mixer, G::Grading}},
      {"sepia",
       3,
       [](Settings& s) {
         s.black_white = true;
         s.contrast = 5;
         s.grading.global = {35, 30, 0};
         s.grading.shadows = {25, 15, 0};
       },
       {G::Tone, G::Mixer, G::Grading}},
      {"fix_backlight",
       4,
       [](Settings& s) {
         s.shadows = 60;
         s.highlights = -40;
         s.exposure = 0.3f;
         s.blacks = 5;
         s.clarity = 8;
       },
       {G::Tone, G::Presence}},
      {"bluer_sky",
       4,
       [](Settings& s) {
         s.highlights = -30;
         s.dehaze = 10;
         s.hsl.saturation = {0, 0, 0, 0, 15, 30, 0, 0};
         s.hsl.luminance = {0, 0, 0, 0, -10, -25, 0, 0};
       },
       {G::Tone, G::Presence, G::Mixer}},
      {"less_noise",
       4,
       [](Settings& s) {
         // These four values come back in OnlyTheLooksGroupsChange as a positional list, which
         // must follow any change made here.
         s.detail.noise = 40;
         s.detail.color_noise = 50;
         s.detail.sharpen = 20;
         s.detail.masking = 40;
       },
       {G::Detail}},
  };
  return looks;
}

TEST(BuiltinLooks, EveryLookHasItsValuesAndGroups) {
  const std::vector<BuiltinLook> looks = builtin_looks();
  const std::vector<Expected>& expected = expected_looks();
  // Both sizes are asserted before the loop, because it indexes the two lists with one counter and
  // would run past the shorter one. Adding a look means adding a row at the same position and
  // raising both counts.
  ASSERT_EQ(looks.size(), 21u);
  ASSERT_EQ(expected.size(), 21u);
  for (std::size_t i = 0; i < looks.size(); ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(looks[i].id, expected[i].id);
    EXPECT_EQ(looks[i].category, expected[i].category);
    // Fresh settings for each look, so values set for the previous one can't carry over.
    Settings s;
    expected[i].set(s);
    // Compares floats exactly, so fractions such as 0.15f have to be the same literal on both
    // sides.
    EXPECT_EQ(looks[i].settings, s);
    EXPECT_TRUE(looks[i].settings.unread.empty());
    // Vector equality includes the order: teal_orange expects Mixer before Grading, while
    // golden_hour expects it after.
    EXPECT_EQ(looks[i].groups, expected[i].groups);
  }
}

TEST(BuiltinLooks, FindsAnIdExactly) {
  const auto natural = builtin_look("natural");
  ASSERT_TRUE(natural.has_value());
  Settings s;
  expected_looks()[0].set(s);
  EXPECT_EQ(natural->settings, s);
  EXPECT_EQ(natural->groups, (std::vector<G>{G::Tone, G::Presence, G::Mixer}));
  ASSERT_TRUE(builtin_look("less_noise").has_value());
  EXPECT_EQ(builtin_look("less_noise")->id, "less_noise");
  // Near misses that would pass if the lookup folded case, trimmed spaces, matched a prefix or
  // treated a hyphen as an underscore.
  for (std::string_view id : {"Natural", "", "natural ", " natural", "vintage_", "teal-orange"}) {
    EXPECT_FALSE(builtin_look(id).has_value()) << id;
  }
  // The explicit length of 8 keeps the trailing NUL in the view. A comparison that stopped at the
  // NUL would take it for the seven letters of natural.
  EXPECT_FALSE(builtin_look(std::string_view("natural\0", 8)).has_value());
}

TEST(BuiltinLooks, ChangedGroupsFollowTheValue) {
  EXPECT_TRUE(changed_groups(Settings{}).empty());
  Settings s;
  s.orientation.flip = true;
  // A default-constructed spot is enough, since the list is then no longer empty as it is by
  // default.
  s.spots.emplace_back();
  s.calibration.red_hue = 3;
  // The groups come back in a fixed order, not in the order of the edits above, and a flipped
  // orientation is reported as Crop.
  EXPECT_EQ(changed_groups(s), (std::vector<G>{G::Calibration, G::Crop, G::Spots}));
  // Unread members belong to no group.
  Settings extra;
  extra.unread.insert("future", 1);
  EXPECT_TRUE(changed_groups(extra).empty());
}

// Uses EXPECT because GoogleTest's ASSERT macros return without a value and so can't stand in a
// function that returns one. An unknown id is recorded as a failure and yields an empty look, so
// the caller never dereferences an empty optional.
BuiltinLook look(std::string_view id) {
  auto l = builtin_look(id);
  EXPECT_TRUE(l.has_value()) << id;
  return l ? *l : BuiltinLook{};
}

TEST(ApplyLook, VividAtHalfStrength) {
  // Each number goes half of the way from the photo's value to the look's: 35 becomes 17.5 and −8
  // becomes −4. Halving is exact in floats, so whole settings can be compared for equality.
  const Settings half = blend_look(look("vivid"), Settings{}, 0.5f);
  Settings expected;
  expected.contrast = 10;
  expected.vibrance = 17.5f;
  expected.saturation = 5;
  expected.clarity = 5;
  expected.blacks = -4;
  EXPECT_EQ(half, expected);

  // A flag takes the look's value from one half on: vivid turns a black-and-white edit to colour.
  Settings mono;
  mono.black_white = true;
  EXPECT_FALSE(blend_look(look("vivid"), mono, 0.5f).black_white);
  EXPECT_TRUE(blend_look(look("vivid"), mono, 0.49f).black_white);
  EXPECT_FALSE(blend_look(look("vivid"), mono, 1.0f).black_white);
  // fix_backlight carries no mixer group and keeps the edit black and white.
  EXPECT_TRUE(blend_look(look("fix_backlight"), mono, 1.0f).black_white);
}

TEST(ApplyLook, WhiteBalanceOfAWarmLook) {
  const Settings full = blend_look(look("golden_hour"), Settings{}, 1.0f);
  EXPECT_EQ(full.white_balance, WhiteBalance::Custom);
  EXPECT_EQ(full.temperature, 22.0f);
  EXPECT_EQ(full.tint, 5.0f);
  // Below one half the mode keeps the photo's AsShot, although the numbers already move: 0.4 × 22
  // = 8.8 and 0.4 × 5 = 2.
  const Settings partial = blend_look(look("golden_hour"), Settings{}, 0.4f);
  EXPECT_EQ(partial.white_balance, WhiteBalance::AsShot);
  EXPECT_FLOAT_EQ(partial.temperature, 8.8f);
  EXPECT_FLOAT_EQ(partial.tint, 2.0f);
}

TEST(ApplyLook, OnlyTheLooksGroupsChange) {
  // Edits spread over several groups, plus an unread member, so that a blend touching more than
  // the Detail group shows up in the comparison.
  Settings photo;
  photo.exposure = 1.25f;
  photo.black_white = true;
  photo.hsl.hue[2] = 30;
  photo.crop = {0.1f, 0.1f, 0.9f, 0.8f, 2};
  photo.masks.emplace_back();
  photo.masks[0].id = 4;
  photo.unread.insert("future", "kept");

  // Copied while black_white is still true; the flag is cleared further down for the next case.
  Settings expected = photo;
  // The second value, 1, belongs to the field that less_noise doesn't set, so the look brings its
  // default.
  expected.detail = {20, 1, 40, 40, 50};
  EXPECT_EQ(blend_look(look("less_noise"), photo, 1.0f), expected);

  // bw_strong at 0.4: the flag stays as it was, the mix moves 40 % of the way.
  photo.black_white = false;
  const Settings bw = blend_look(look("bw_strong"), photo, 0.4f);
  EXPECT_FALSE(bw.black_white);
  const float mix[] = {10, 5, 0, -10, -20, -30, -10, 0};
  // The photo's mix starts at zero, so the result is 0.4 of the look's value: 10 gives 4 and −30
  // gives −12.
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(bw.bw_mix[i], 0.4f * mix[i]) << i;

  // Copying the masks group replaces the masks and nothing else.
  Settings source;
  // Bait outside the masks group: if this contrast reached the result, the comparison with the
  // photo's own settings would fail.
  source.contrast = 50;
  source.masks.resize(2);
  source.masks[1].id = 8;
  const std::vector<G> masks{G::Masks};
  Settings copied = photo;
  // The source's two masks take the place of the photo's single one with id 4; the lists are not
  // merged.
  copied.masks = source.masks;
  EXPECT_EQ(copy_groups(source, photo, masks), copied);
}

}  // namespace
}  // namespace render
