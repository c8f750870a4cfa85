/*
 * Pins down when two Settings values are equal and when is_edited reports a change from the
 * defaults. A table of small mutations is run one row at a time, each on a fresh default, and the
 * two checks must agree on it. They part ways over unread: added entries make two values unequal,
 * yet do not count as an edit. The later tests use clone_settings to get an equal value in a
 * separate object, and NaN to get values that no copy can match.
 */
#include "settings/compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "settings/tests/sample_settings.h"

namespace settings {
namespace {

// NaN compares unequal to every number, itself included, so a field holding it can never match its
// default or a copy of itself.
const float nan = std::numeric_limits<float>::quiet_NaN();

// One table row: apply mutates a default Settings in place, and name labels a failure through
// SCOPED_TRACE.
struct Change {
  const char* name;
  std::function<void(Settings&)> apply;
};

// One change per field (and per non-zero default), each of which must count as an edit.
const Change edits[] = {
    {"black_white", [](Settings& s) { s.black_white = true; }},
    {"white_balance", [](Settings& s) { s.white_balance = WhiteBalance::Auto; }},
    {"temperature", [](Settings& s) { s.temperature = 1; }},
    {"temperature NaN", [](Settings& s) { s.temperature = nan; }},
    {"tint", [](Settings& s) { s.tint = -1; }},
    {"exposure", [](Settings& s) { s.exposure = 0.1f; }},
    {"contrast", [](Settings& s) { s.contrast = 1; }},
    {"highlights", [](Settings& s) { s.highlights = 1; }},
    {"shadows", [](Settings& s) { s.shadows = 1; }},
    {"whites", [](Settings& s) { s.whites = 1; }},
    {"blacks", [](Settings& s) { s.blacks = 1; }},
    {"texture", [](Settings& s) { s.texture = 1; }},
    {"clarity", [](Settings& s) { s.clarity = 1; }},
    {"dehaze", [](Settings& s) { s.dehaze = 1; }},
    {"vibrance", [](Settings& s) { s.vibrance = 1; }},
    {"saturation", [](Settings& s) { s.saturation = 1; }},
    {"curve lights", [](Settings& s) { s.curve.lights = 1; }},
    {"third split just above 75",
     [](Settings& s) { s.curve.splits[2] = std::nextafter(75.0f, 100.0f); }},
    {"rgb identity points",
     [](Settings& s) {
       // Two end points describe a straight line, but the stored list still differs from the
       // default, so the comparison goes by the points and not by the shape they draw.
       s.curve.rgb = {{0, 0}, {1, 1}};
     }},
    {"blue point",
     [](Settings& s) {
       s.curve.blue = {{0.5f, 0.5f}};
     }},
    {"hsl luminance", [](Settings& s) { s.hsl.luminance[7] = 1; }},
    {"bw_mix", [](Settings& s) { s.bw_mix[0] = 1; }},
    {"grading wheel", [](Settings& s) { s.grading.global.hue = 1; }},
    {"grading blending", [](Settings& s) { s.grading.blending = 0; }},
    {"calibration", [](Settings& s) { s.calibration.blue_saturation = 1; }},
    {"detail radius", [](Settings& s) { s.detail.radius = 1.5f; }},
    {"lens remove_fringes", [](Settings& s) { s.lens.remove_fringes = true; }},
    {"lens vignette_midpoint", [](Settings& s) { s.lens.vignette_midpoint = 0; }},
    {"transform scale", [](Settings& s) { s.transform.scale = 99; }},
    {"crop right", [](Settings& s) { s.crop.right = 0.5f; }},
    {"crop bottom", [](Settings& s) { s.crop.bottom = 0.5f; }},
    {"turns 4, not sanitized", [](Settings& s) { s.orientation.turns = 4; }},
    {"flip", [](Settings& s) { s.orientation.flip = true; }},
    {"effects midpoint", [](Settings& s) { s.effects.midpoint = 0; }},
    {"effects feather", [](Settings& s) { s.effects.feather = 0; }},
    {"effects grain_size", [](Settings& s) { s.effects.grain_size = 0; }},
    {"effects roughness", [](Settings& s) { s.effects.roughness = 0; }},
    {"one default mask", [](Settings& s) { s.masks.emplace_back(); }},
    {"one default spot", [](Settings& s) { s.spots.emplace_back(); }},
};

// The defaults are checked first, because an is_edited that returned true for everything would
// pass the whole table.
TEST(IsEdited, EachFieldAwayFromItsDefault) {
  EXPECT_FALSE(is_edited(default_settings()));
  for (const Change& c : edits) {
    SCOPED_TRACE(c.name);
    // A new copy per row keeps changes from piling up; otherwise one detected field would hide a
    // missed one in a later row.
    Settings s = default_settings();
    c.apply(s);
    EXPECT_TRUE(is_edited(s));
    EXPECT_NE(s, default_settings());
  }
}

TEST(IsEdited, UnreadAndNegativeZeroDoNotCount) {
  Settings s = default_settings();
  s.unread.insert("future", base::json::Object{{"b", 1}});
  s.unread.insert("unread", base::json::Object{{"exposure", "high"}});
  // This cannot be a plain comparison with the defaults, since unread entries do take part in
  // equality.
  EXPECT_FALSE(is_edited(s));

  Settings z = default_settings();
  // Under IEEE rules -0.0f == 0.0f, though the sign bit differs, so a bytewise comparison would
  // fail here.
  z.temperature = -0.0f;
  z.crop.left = -0.0f;
  EXPECT_FALSE(is_edited(z));
  EXPECT_EQ(z, default_settings());
}

TEST(SettingsEquality, NanEqualsNothingNotEvenItself) {
  Settings s = default_settings();
  s.spots = {Spot{.feather = nan}};
  // Both operands of the next check are one object, so a shortcut in operator== that returns true
  // for equal addresses would fail.
  const Settings& same = s;
  EXPECT_FALSE(s == same);
  EXPECT_TRUE(s != clone_settings(s));

  Settings in_mask = default_settings();
  in_mask.masks.emplace_back();
  // std::get throws if the variant holds another alternative, so this relies on a default mask
  // having a radial area.
  std::get<Area::Radial>(in_mask.masks[0].area.shape).rx = nan;
  EXPECT_NE(in_mask, clone_settings(in_mask));

  Settings in_unread = default_settings();
  in_unread.unread.insert("x", std::numeric_limits<double>::quiet_NaN());
  EXPECT_NE(in_unread, clone_settings(in_unread));
}

TEST(SettingsEquality, UnreadOrderDoesNotMatterButNumberKindsDo) {
  Settings a = default_settings();
  Settings b = default_settings();
  a.unread.insert("x", 1);
  a.unread.insert("y", base::json::Object{{"p", true}, {"q", nullptr}});
  // Order is reversed at both levels, the entries of unread and the members of the nested object,
  // so neither may matter.
  b.unread.insert("y", base::json::Object{{"q", nullptr}, {"p", true}});
  b.unread.insert("x", 1);
  EXPECT_EQ(a, b);

  Settings c = default_settings();
  Settings d = default_settings();
  c.unread.insert("x", 1);
  // An integer 1 and a floating-point 1.0 are different kinds of JSON number and must stay unequal
  // despite the same value.
  d.unread.insert("x", 1.0);
  EXPECT_NE(c, d);

  Settings e = default_settings();
  e.unread.insert("x", 1);
  EXPECT_NE(a, e);  // different number of entries
}

TEST(SettingsEquality, ListsCompareInOrderAndByEveryField) {
  Mask first;
  first.id = 1;
  first.name = "sky";
  Mask second;
  second.id = 2;
  second.area = {Area::Linear{0.25f, 0.5f, 0.75f, 0.5f}};

  Settings a = default_settings();
  a.masks = {first, second};
  Settings b = default_settings();
  b.masks = {second, first};
  // The same two masks in reverse order: unlike unread entries, list position is part of the
  // value.
  EXPECT_NE(a, b);

  struct Case {
    const char* name;
    std::function<void(Mask&)> apply;
  };
  const Case cases[] = {
      {"name", [](Mask& m) { m.name = "Sky"; }},
      {"id", [](Mask& m) { m.id = 3; }},
      {"area kind, same numbers",
       [](Mask& m) {
         // Carrying the four numbers over means a comparison that ignored which alternative the
         // variant holds could take the two areas for equal.
         const auto r = std::get<Area::Radial>(m.area.shape);
         m.area = {Area::Linear{r.cx, r.cy, r.rx, r.ry}};
       }},
      {"stroke point",
       [](Mask& m) {
         m.area = {Area::Brush{{Stroke{{{0.1f, 0.1f}}}}}};
       }},
      {"detected area",
       [](Mask& m) {
         m.area = {Area::Detected{DetectedKind::Subject, 1, 1, "AA=="}};
       }},
      {"invert", [](Mask& m) { m.invert = true; }},
      {"visible", [](Mask& m) { m.visible = false; }},
      {"amount", [](Mask& m) { m.amount = 99; }},
      {"adjust sharpness", [](Mask& m) { m.adjust.sharpness = -1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings x = default_settings();
    x.masks = {first};
    // y is copied before the change, so x and y differ by what the row's apply does and nothing
    // else.
    Settings y = x;
    c.apply(y.masks[0]);
    EXPECT_NE(x, y);
    EXPECT_EQ(x, clone_settings(x));
  }

  // Detected areas that differ in one field only.
  const Area::Detected base_area{DetectedKind::Subject, 4, 2, "AQID"};
  Area::Detected what = base_area, width = base_area, coverage = base_area;
  what.what = DetectedKind::People;
  // Swapping 4 x 2 to 2 x 4 keeps the product at 8, so comparing the number of pixels instead of
  // the sides would miss it.
  width.width = 2;
  width.height = 4;
  // The text keeps its length and differs in the last character, which a length or prefix check
  // would not notice.
  coverage.coverage = "AQIE";
  for (const Area::Detected& other : {what, width, coverage}) {
    EXPECT_NE(Area{base_area}, Area{other});
  }
  EXPECT_EQ(Area{base_area}, Area{base_area});

  Settings heal = default_settings();
  heal.spots = {Spot{}, Spot{.x = 0.25f}};
  Settings clone = heal;
  clone.spots[1].mode = SpotMode::Clone;
  EXPECT_NE(heal, clone);
  Settings swapped = heal;
  // The swap is visible because the second spot has its own x of 0.25; two default spots would
  // compare equal either way round.
  std::swap(swapped.spots[0], swapped.spots[1]);
  EXPECT_NE(heal, swapped);

  Settings brush_a = default_settings();
  brush_a.masks.emplace_back();
  brush_a.masks[0].area = {Area::Brush{{Stroke{{{0.1f, 0.2f}}}}}};
  Settings brush_b = brush_a;
  // The first stroke is now a prefix of the second, so a comparison that stopped at the shorter
  // list would call them equal.
  std::get<Area::Brush>(brush_b.masks[0].area.shape).strokes[0].points.push_back({0.3f, 0.4f});
  EXPECT_NE(brush_a, brush_b);
}

TEST(SettingsEquality, RichValuesEqualTheirClones) {
  // Finite numbers are required: a single NaN in a sample would make it unequal to its own clone.
  testing::SampleMaker make(11, testing::SampleMaker::Numbers::Finite);
  for (int i = 0; i < 50; ++i) {
    const Settings s = make.settings(4, 4);
    EXPECT_EQ(s, clone_settings(s));
    EXPECT_TRUE(is_edited(s));
  }
}

}  // namespace
}  // namespace settings
