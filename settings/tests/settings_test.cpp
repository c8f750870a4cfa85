/*
 * Pins the default state of the settings types, the deep copy made by clone_settings, the mapping
 * between enum values and their written names, and the division of the document's members into
 * groups. The tests share no state: each builds its own values and compares them exactly. The last
 * one joins two separate descriptions of the document, taking keys from group_keys and members
 * from settings_to_value, so a member added to the document without a group fails here.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "settings/groups.h"
#include "settings/names.h"
#include "settings/write_json.h"

namespace settings {
namespace {

TEST(Settings, DefaultsAreTheUneditedState) {
  const Settings s = default_settings();
  EXPECT_FALSE(s.black_white);
  EXPECT_EQ(s.white_balance, WhiteBalance::AsShot);
  for (float f : {s.temperature, s.tint, s.exposure, s.contrast, s.highlights, s.shadows, s.whites,
                  s.blacks, s.texture, s.clarity, s.dehaze, s.vibrance, s.saturation}) {
    EXPECT_EQ(f, 0.0f);
  }
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(s.curve.splits, (std::array<float, 3>{25, 50, 75}));
  EXPECT_TRUE(s.curve.rgb.empty() && s.curve.red.empty() && s.curve.green.empty() &&
              s.curve.blue.empty());
  // This shows only agreement with a value-initialized Hsl, whatever that holds; the loop after it
  // checks that the hues are really zero.
  EXPECT_EQ(s.hsl, Hsl{});
  for (float f : s.hsl.hue) EXPECT_EQ(f, 0.0f);
  for (float f : s.bw_mix) EXPECT_EQ(f, 0.0f);
  EXPECT_EQ(s.grading.blending, 50.0f);
  EXPECT_EQ(s.grading.balance, 0.0f);
  EXPECT_EQ(s.grading.global, (Wheel{0, 0, 0}));
  EXPECT_EQ(s.calibration, (Calibration{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s.detail, (Detail{0, 1, 0, 0, 0}));
  EXPECT_EQ(s.lens, (Lens{false, 0, 0, 0, 0, 50}));
  EXPECT_EQ(s.transform, (Transform{0, 0, 0, 0, 100, 0, 0}));
  EXPECT_EQ(s.crop, (Crop{0, 0, 1, 1, 0}));
  EXPECT_EQ(s.orientation.turns, 0);
  EXPECT_FALSE(s.orientation.flip);
  EXPECT_EQ(s.effects, (Effects{0, 50, 0, 50, 0, 25, 50}));
  EXPECT_TRUE(s.masks.empty());
  EXPECT_TRUE(s.spots.empty());
  EXPECT_TRUE(s.unread.empty());
  EXPECT_EQ(s, default_settings());
}

TEST(Settings, MaskStrokeAndSpotDefaults) {
  const Mask m;
  EXPECT_EQ(m.id, 0u);
  EXPECT_TRUE(m.name.empty());
  // An assertion that stops the test, because std::get throws when the variant holds another
  // alternative.
  ASSERT_EQ(m.area.kind(), AreaKind::Radial);
  EXPECT_EQ(std::get<Area::Radial>(m.area.shape), (Area::Radial{0.5f, 0.5f, 0.2f, 0.2f, 50}));
  EXPECT_FALSE(m.invert);
  EXPECT_TRUE(m.visible);
  EXPECT_EQ(m.amount, 100.0f);
  EXPECT_EQ(m.adjust, (Local{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  const Stroke st;
  EXPECT_TRUE(st.points.empty());
  EXPECT_EQ(st.size, 0.05f);
  EXPECT_EQ(st.feather, 50.0f);
  EXPECT_EQ(st.flow, 100.0f);
  EXPECT_FALSE(st.erase);

  const Spot sp;
  EXPECT_EQ(sp, (Spot{0.5f, 0.5f, 0.02f, 0.55f, 0.5f, SpotMode::Heal, 50, 100}));
}

TEST(Settings, CloneIsDeepAndKeepsUnreadOrder) {
  Settings src = default_settings();
  Mask brush;
  brush.area = {Area::Brush{{Stroke{{{0.1f, 0.2f}, {0.3f, 0.4f}}, 0.05f, 50, 100, false}}}};
  Mask detected;
  detected.area = {Area::Detected{DetectedKind::People, 2, 1, "AQAB"}};
  src.masks = {brush, detected};
  src.spots = {Spot{}, Spot{.mode = SpotMode::RedEye}};
  // The keys go in out of alphabetical order, and so do b and a inside the object, so a copy that
  // sorted them would fail the checks on position.
  src.unread.insert("zeta", 1);
  src.unread.insert("alpha", base::json::Object{{"b", 2}, {"a", 1.5}});
  src.unread.insert("mid", "x");

  Settings copy = clone_settings(src);
  EXPECT_EQ(copy, src);
  ASSERT_EQ(copy.unread.size(), 3u);
  EXPECT_EQ(copy.unread[0].key, "zeta");
  EXPECT_EQ(copy.unread[1].key, "alpha");
  EXPECT_EQ(copy.unread[2].key, "mid");
  EXPECT_EQ(copy.unread[1].value.as_object()[0].key, "b");

  // These edits reach data nested inside the copy: a point in a stroke, a string, and an object in
  // the map. If the copy shared storage with the source, x would read 0.9 there instead of 0.3 and
  // the object would have three members instead of two.
  std::get<Area::Brush>(copy.masks[0].area.shape).strokes[0].points[1].x = 0.9f;
  std::get<Area::Detected>(copy.masks[1].area.shape).coverage = "changed";
  copy.unread.find("alpha")->as_object().insert("c", 3);
  EXPECT_EQ(std::get<Area::Brush>(src.masks[0].area.shape).strokes[0].points[1].x, 0.3f);
  EXPECT_EQ(std::get<Area::Detected>(src.masks[1].area.shape).coverage, "AQAB");
  EXPECT_EQ(src.unread.find("alpha")->as_object().size(), 2u);
  EXPECT_NE(copy, src);
}

TEST(Settings, WrittenNamesRoundTrip) {
  const char* const wb[] = {"as_shot",  "auto",        "daylight", "cloudy", "shade",
                            "tungsten", "fluorescent", "flash",    "custom"};
  // The table position doubles as the enum's numeric value, 0 for as_shot up to 8 for custom, so
  // inserting an enumerator in the middle fails here.
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(written_name(static_cast<WhiteBalance>(i)), wb[i]);
    EXPECT_EQ(white_balance_from_name(wb[i]), static_cast<WhiteBalance>(i));
  }
  EXPECT_EQ(written_name(SpotMode::RedEye), "red_eye");
  EXPECT_EQ(spot_mode_from_name("clone"), SpotMode::Clone);
  EXPECT_EQ(written_name(DetectedKind::People), "people");
  EXPECT_EQ(detected_kind_from_name("subject"), DetectedKind::Subject);
  EXPECT_EQ(written_name(AreaKind::Detected), "detected");
  EXPECT_EQ(area_kind_from_name("brush"), AreaKind::Brush);
  // Names match exactly and case-sensitively.
  EXPECT_FALSE(white_balance_from_name("As_Shot"));
  EXPECT_FALSE(spot_mode_from_name("red-eye"));
  EXPECT_FALSE(area_kind_from_name("radial "));
  EXPECT_FALSE(detected_kind_from_name(""));
}

TEST(SettingsGroups, NamesInIndexOrder) {
  const char* const names[] = {"white_balance", "tone",   "presence", "curve",     "mixer",
                               "grading",       "detail", "lens",     "transform", "effects",
                               "calibration",   "crop",   "masks",    "spots"};
  ASSERT_EQ(all_settings_groups.size(), 14u);
  for (std::size_t i = 0; i < 14; ++i) {
    // The position in the list must equal the enumerator's value, for example 12 for masks.
    EXPECT_EQ(static_cast<std::size_t>(all_settings_groups[i]), i);
    EXPECT_EQ(written_name(all_settings_groups[i]), names[i]);
    EXPECT_EQ(settings_group_from_name(names[i]), all_settings_groups[i]);
  }
  EXPECT_FALSE(settings_group_from_name("unread"));
  // begin() and end() come from two separate calls, which form a valid range only if both refer to
  // the same storage.
  EXPECT_EQ((std::vector<std::string_view>(group_keys(SettingsGroup::Crop).begin(),
                                           group_keys(SettingsGroup::Crop).end())),
            (std::vector<std::string_view>{"crop", "orientation"}));
  EXPECT_EQ((std::vector<std::string_view>(group_keys(SettingsGroup::Mixer).begin(),
                                           group_keys(SettingsGroup::Mixer).end())),
            (std::vector<std::string_view>{"black_white", "hsl", "bw_mix"}));
}

// Every top-level member of the document is in exactly one group, and no group names a
// member the document lacks.
TEST(SettingsGroups, CoverEveryMemberOnce) {
  // The defaults have no unread entries, so the tree holds just the fixed members.
  const base::json::Object tree = settings_to_value(default_settings());
  // A multiset keeps repeats, so a key listed in two groups counts 2; a set would hide it.
  std::multiset<std::string> covered;
  for (SettingsGroup g : all_settings_groups) {
    for (std::string_view k : group_keys(g)) {
      covered.emplace(k);
      EXPECT_TRUE(tree.contains(k)) << k;
    }
  }
  EXPECT_EQ(covered.size(), 28u);
  for (const base::json::Member& m : tree) EXPECT_EQ(covered.count(m.key), 1u) << m.key;
}

}  // namespace
}  // namespace settings
