/*
 * Checks how chosen groups of settings move from one Settings value to another, either whole
 * through copy_settings_groups or partway through blend_look, and how blend_values mixes the JSON
 * values themselves. Copies are compared with a target that was changed by hand, field by field,
 * so both a missed field and a stray one show up. Blends are probed on both sides of strength 0.5,
 * where whatever cannot be interpolated switches from the base to the look. In both operations the
 * target or base supplies whatever the groups do not name.
 */
#include "settings/copy_groups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/json/parse.h"
#include "base/json/write.h"
#include "settings/sanitize.h"
#include "settings/tests/sample_settings.h"

namespace settings {
namespace {

using base::json::Value;
using G = SettingsGroup;

// Lists the keys in stored order. Equality of Settings ignores the order of unread, so order has
// to be checked separately through this.
std::vector<std::string> unread_keys(const Settings& s) {
  std::vector<std::string> keys;
  for (const base::json::Member& m : s.unread) keys.push_back(m.key);
  return keys;
}

// Two sanitized values that differ in every field, each with unread keys of its own.
struct Pair {
  Settings source;
  Settings target;
};

// Both values are sanitized up front because copy_settings_groups returns a sanitized result;
// otherwise an expected value assembled by hand could differ for that reason alone. The fixed seed
// 5 and the replaced unread entries keep the pair predictable.
Pair sample_pair() {
  testing::SampleMaker make(5, testing::SampleMaker::Numbers::Finite);
  Pair p{sanitized_copy(make.settings(2, 3)), sanitized_copy(make.settings(1, 1))};
  p.source.unread.clear();
  p.source.unread.insert("from_source", 1);
  p.target.unread.clear();
  // "t2" goes in before "t1", so a copy that sorted the keys would be noticed.
  p.target.unread.insert("t2", "two");
  p.target.unread.insert("t1", 1.5);
  return p;
}

TEST(CopySettingsGroups, EachGroupCopiesExactlyItsKeys) {
  const Pair p = sample_pair();
  // If source and target already agreed on one of these, copying its group would change nothing
  // and the test would prove nothing, so it stops here.
  ASSERT_NE(p.source.crop, p.target.crop);
  ASSERT_NE(p.source.orientation, p.target.orientation);
  ASSERT_NE(p.source.masks, p.target.masks);
  using Take = std::function<void(Settings&, const Settings&)>;
  // Pairs a group with a hand-written copy of the fields it must carry. A field that joins a group
  // needs a line here too, or the comparison below fails whenever the samples differ in it.
  const std::vector<std::pair<G, Take>> cases = {
      {G::WhiteBalance,
       [](Settings& e, const Settings& s) {
         e.white_balance = s.white_balance;
         e.temperature = s.temperature;
         e.tint = s.tint;
       }},
      {G::Tone,
       [](Settings& e, const Settings& s) {
         e.exposure = s.exposure;
         e.contrast = s.contrast;
         e.highlights = s.highlights;
         e.shadows = s.shadows;
         e.whites = s.whites;
         e.blacks = s.blacks;
       }},
      {G::Presence,
       [](Settings& e, const Settings& s) {
         e.texture = s.texture;
         e.clarity = s.clarity;
         e.dehaze = s.dehaze;
         e.vibrance = s.vibrance;
         e.saturation = s.saturation;
       }},
      {G::Curve, [](Settings& e, const Settings& s) { e.curve = s.curve; }},
      {G::Mixer,
       [](Settings& e, const Settings& s) {
         // The black_white switch travels with the mixer group, next to both sets of mixer values.
         e.black_white = s.black_white;
         e.hsl = s.hsl;
         e.bw_mix = s.bw_mix;
       }},
      {G::Grading, [](Settings& e, const Settings& s) { e.grading = s.grading; }},
      {G::Detail, [](Settings& e, const Settings& s) { e.detail = s.detail; }},
      {G::Lens, [](Settings& e, const Settings& s) { e.lens = s.lens; }},
      {G::Transform, [](Settings& e, const Settings& s) { e.transform = s.transform; }},
      {G::Effects, [](Settings& e, const Settings& s) { e.effects = s.effects; }},
      {G::Calibration, [](Settings& e, const Settings& s) { e.calibration = s.calibration; }},
      {G::Crop,
       [](Settings& e, const Settings& s) {
         e.crop = s.crop;
         // Orientation has no group of its own in this table; it moves together with the crop.
         e.orientation = s.orientation;
       }},
      {G::Masks, [](Settings& e, const Settings& s) { e.masks = s.masks; }},
      {G::Spots, [](Settings& e, const Settings& s) { e.spots = s.spots; }},
  };
  for (const auto& [group, take] : cases) {
    SCOPED_TRACE(std::string(written_name(group)));
    const std::vector<G> once{group};
    const Settings copied = copy_settings_groups(p.source, p.target, once);
    // Starting from the target makes the check two-sided: the group's fields must arrive, and all
    // other fields, unread included, must stay the target's.
    Settings expected = p.target;
    take(expected, p.source);
    EXPECT_EQ(copied, expected);
    // The target's unread keys stay in their order; the source's never arrive.
    EXPECT_EQ(unread_keys(copied), (std::vector<std::string>{"t2", "t1"}));
    // Naming a group twice must give the same result as naming it once.
    const std::vector<G> twice{group, group};
    EXPECT_EQ(copy_settings_groups(p.source, p.target, twice), expected);
  }
}

TEST(CopySettingsGroups, EmptyListReturnsTheTargetSanitized) {
  Settings target;
  target.exposure = 9;
  // The splits are out of order on purpose, so sanitizing has something to do. The expected value
  // comes from sanitized_copy, which leaves the exact repair to that function.
  target.curve.splits = {90, 20, 20};
  target.unread.insert("later", true);
  EXPECT_EQ(copy_settings_groups(Settings{}, target, {}), sanitized_copy(target));
}

TEST(CopySettingsGroups, TargetKeepsItsSetAsideObject) {
  Settings source;
  source.contrast = 30;
  Settings target;
  // The key "unread" inside unread holds a nested object. It must survive even though the copied
  // Tone group includes exposure, the very key named in it.
  target.unread.insert("unread", *base::json::parse(R"({"exposure":"x"})"));
  const std::vector<G> tone{G::Tone};
  const Settings copied = copy_settings_groups(source, target, tone);
  EXPECT_EQ(copied.contrast, 30.0f);
  ASSERT_NE(copied.unread.find("unread"), nullptr);
  EXPECT_EQ(base::json::write_compact(*copied.unread.find("unread")), R"({"exposure":"x"})");
}

// Masks from this helper differ in nothing but id, so a test can tell which side a mask came from
// and blend the areas number by number.
Mask radial_mask(std::uint32_t id) {
  Mask m;
  m.id = id;
  m.area = {Area::Radial{0.5f, 0.5f, 0.2f, 0.2f, 50}};
  return m;
}

Mask linear_mask(std::uint32_t id) {
  Mask m;
  m.id = id;
  m.area = {Area::Linear{0, 0, 1, 1}};
  return m;
}

// Base and look hold one mask each, both radial, so the lists are blended element by element
// instead of switching whole.
TEST(BlendLook, NumbersMoveAndEverythingElseSwitchesAtHalf) {
  Settings base;
  base.masks = {radial_mask(1)};
  Settings look;
  look.exposure = 2;
  look.orientation = {1, true};
  look.white_balance = WhiteBalance::Custom;
  look.black_white = true;
  look.lens.remove_fringes = true;
  Mask m = radial_mask(9);
  m.invert = true;
  m.visible = false;
  m.area = {Area::Radial{0.7f, 0.3f, 0.4f, 0.2f, 10}};
  look.masks = {m};
  const std::vector<G> groups{G::Tone, G::Crop, G::WhiteBalance, G::Mixer, G::Lens, G::Masks};

  const Settings quarter = blend_look(look, groups, base, 0.25f);
  // A quarter of the way from 0 to 2 gives 0.5.
  EXPECT_EQ(quarter.exposure, 0.5f);
  EXPECT_EQ(quarter.orientation, Orientation{});
  EXPECT_EQ(quarter.white_balance, WhiteBalance::AsShot);
  EXPECT_FALSE(quarter.black_white);
  EXPECT_FALSE(quarter.lens.remove_fringes);
  ASSERT_EQ(quarter.masks.size(), 1u);
  EXPECT_EQ(quarter.masks[0].id, 1u);
  EXPECT_FALSE(quarter.masks[0].invert);
  EXPECT_TRUE(quarter.masks[0].visible);
  const auto& r = std::get<Area::Radial>(quarter.masks[0].area.shape);
  // The centre moves from 0.5 towards 0.7: 0.5 + 0.25 * 0.2 = 0.55. The feather falls from 50
  // towards 10: 50 - 0.25 * 40 = 40.
  EXPECT_FLOAT_EQ(r.cx, 0.55f);
  EXPECT_FLOAT_EQ(r.feather, 40.0f);

  const Settings below = blend_look(look, groups, base, 0.49f);
  EXPECT_FALSE(below.black_white);
  EXPECT_EQ(below.orientation.turns, 0);

  // Exactly 0.5 already belongs to the look, while 0.49 above still gives the base. Numbers have
  // no such step: exposure is simply at its midpoint, 1.
  const Settings half = blend_look(look, groups, base, 0.5f);
  EXPECT_EQ(half.exposure, 1.0f);
  EXPECT_EQ(half.orientation, (Orientation{1, true}));
  EXPECT_EQ(half.white_balance, WhiteBalance::Custom);
  EXPECT_TRUE(half.black_white);
  EXPECT_TRUE(half.lens.remove_fringes);
  ASSERT_EQ(half.masks.size(), 1u);
  EXPECT_EQ(half.masks[0].id, 9u);
  EXPECT_TRUE(half.masks[0].invert);
  EXPECT_FALSE(half.masks[0].visible);
}

TEST(BlendLook, StrengthIsClampedToTheEnds) {
  Settings base;
  base.contrast = -20;
  base.temperature = 10;
  base.masks = {radial_mask(1)};
  Settings look;
  look.contrast = 40;
  look.exposure = 1.25f;
  look.temperature = 50;
  look.masks = {linear_mask(2)};
  // WhiteBalance is left out, so the look's temperature of 50 must not come through; the base's 10
  // stays at any strength.
  const std::vector<G> groups{G::Tone, G::Masks};
  const Settings full = copy_settings_groups(look, base, groups);
  EXPECT_EQ(full.contrast, 40.0f);
  EXPECT_EQ(full.temperature, 10.0f);

  EXPECT_EQ(blend_look(look, groups, base, 0), base);
  EXPECT_EQ(blend_look(look, groups, base, -0.2f), base);
  // NaN has to act like strength 0. Comparisons with NaN are false, so an ordinary clamp to 0..1
  // would let it pass into the arithmetic.
  EXPECT_EQ(blend_look(look, groups, base, std::numeric_limits<float>::quiet_NaN()), base);
  // Full strength must equal a plain copy of the groups, which ties the two functions together.
  EXPECT_EQ(blend_look(look, groups, base, 1), full);
  EXPECT_EQ(blend_look(look, groups, base, 1.5f), full);
  // A look without groups changes nothing at any strength.
  for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) EXPECT_EQ(blend_look(look, {}, base, t), base) << t;
}

TEST(BlendLook, ListsOfDifferentLengthsSwitchWhole) {
  Settings base;
  base.masks = {radial_mask(1)};
  Settings look;
  look.masks = {radial_mask(2), linear_mask(3)};
  const std::vector<G> masks{G::Masks};
  // One mask against two: there is no pairing by position, so neither ids nor numbers mix and the
  // result is one list or the other.
  EXPECT_EQ(blend_look(look, masks, base, 0.4f).masks, base.masks);
  EXPECT_EQ(blend_look(look, masks, base, 0.5f).masks, look.masks);
}

// Areas of different kinds at the same place switch whole, like any two values of different
// kinds: below one half the mask keeps the base's area untouched.
TEST(BlendLook, AreasOfDifferentKindsSwitchWhole) {
  Settings base;
  base.masks = {radial_mask(1)};
  Settings look;
  look.masks = {linear_mask(2)};
  look.masks[0].amount = 50;
  const std::vector<G> masks{G::Masks};
  const Settings low = blend_look(look, masks, base, 0.25f);
  ASSERT_EQ(low.masks.size(), 1u);
  EXPECT_EQ(low.masks[0].area, base.masks[0].area);
  EXPECT_EQ(low.masks[0].id, 1u);
  // The amount goes from 100 to 50: 100 - 0.25 * 50 = 87.5 here, and 75 at one half.
  EXPECT_EQ(low.masks[0].amount, 87.5f);  // the mask's other members still move
  // Nothing of the blended masks may end up among the unread entries.
  EXPECT_TRUE(low.unread.empty());
  const Settings high = blend_look(look, masks, base, 0.5f);
  ASSERT_EQ(high.masks.size(), 1u);
  EXPECT_EQ(high.masks[0].area, look.masks[0].area);
  EXPECT_EQ(high.masks[0].amount, 75.0f);
}

// Two floats interpolate; integers, texts, booleans and mismatched kinds switch at t = 0.5. Arrays
// of equal length and objects recurse, except that objects whose "kind" members differ switch
// whole.
TEST(BlendValues, Kinds) {
  struct Case {
    const char* name;
    const char* a;
    const char* b;
    double t;
    const char* expected;
  };
  // Merged objects take their keys and order from b: only_a is dropped and only_b stays 7, while x
  // lands on 1.0. With a tag on one side only, the objects still merge, so "kind" appears even at
  // 0.25. In the last row b - a is 2e308, beyond the range of a double, and the result is b, not
  // infinity.
  const std::vector<Case> cases = {
      {"floats", "1.0", "3.0", 0.25, "1.5"},
      {"integers switch", "0", "4", 0.25, "0"},
      {"integers switch at half", "0", "4", 0.5, "4"},
      {"integer and float switch", "1", "3.0", 0.25, "1"},
      {"null and float switch", "null", "3.0", 0.75, "3.0"},
      {"texts", "\"a\"", "\"b\"", 0.49, "\"a\""},
      {"booleans", "false", "true", 0.5, "true"},
      {"equal-length arrays", "[0.0,[2.0]]", "[4.0,[6.0]]", 0.5, "[2.0,[4.0]]"},
      {"empty arrays", "[]", "[]", 0.3, "[]"},
      {"different-length arrays", "[0.0]", "[4.0,5.0]", 0.4, "[0.0]"},
      {"objects in b's order", R"({"only_a":1,"x":0.0,"k":"p"})", R"({"k":"q","x":2.0,"only_b":7})",
       0.5, R"({"k":"q","x":1.0,"only_b":7})"},
      {"kinds differ", "[1.0]", R"({"a":1.0})", 0.6, R"({"a":1.0})"},
      {"tagged objects of one kind", R"({"kind":"r","x":0.0})", R"({"kind":"r","x":2.0})", 0.25,
       R"({"kind":"r","x":0.5})"},
      {"tagged objects of two kinds", R"({"kind":"r","x":0.0})", R"({"kind":"l","x":2.0})", 0.25,
       R"({"kind":"r","x":0.0})"},
      {"one side untagged", R"({"x":0.0})", R"({"kind":"l","x":2.0})", 0.25,
       R"({"kind":"l","x":0.5})"},
      {"overflow takes b", "-1e308", "1e308", 0.75, "1e308"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The texts are parsed first because the decimal point decides the kind: "1" becomes an
    // integer that switches, "1.0" a float that moves. Comparing written text also checks member
    // order, which comparing the values might not.
    const Value v = blend_values(*base::json::parse(c.a), *base::json::parse(c.b), c.t);
    EXPECT_EQ(base::json::write_compact(v),
              base::json::write_compact(*base::json::parse(c.expected)));
  }
}

}  // namespace
}  // namespace settings
