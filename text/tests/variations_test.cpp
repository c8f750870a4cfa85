// Normalising axis values: against HarfBuzz on fontTools fonts (fvar with avar version 1), on
// hand-built avar version 2 tables, and the edge cases of the fixed-point rules.
#include <gtest/gtest.h>
#include <hb-ot.h>
#include <hb.h>

#include <cmath>
#include <limits>

#include "text/tests/sfnt_builder.h"
#include "text/tests/test_fonts.h"
#include "text/variations.h"

namespace text {
namespace {

std::vector<int> harfbuzz_coords(const FontFace& face, std::span<const VariationSetting> settings) {
  std::vector<hb_variation_t> vars;
  for (const auto& s : settings) vars.push_back({s.tag, s.value});
  const unsigned n = hb_ot_var_get_axis_count(face.hb_face());
  std::vector<int> coords(n, 0);
  hb_ot_var_normalize_variations(face.hb_face(), vars.data(), static_cast<unsigned>(vars.size()),
                                 coords.data(), n);
  if (std::all_of(coords.begin(), coords.end(), [](int c) { return c == 0; })) coords.clear();
  return coords;
}

TEST(Normalize, MatchesHarfBuzzWithAvar1) {
  const auto face = load_face(testing::map_font(testing::made_font("zv-var.ttf")), 0);
  ASSERT_NE(face, nullptr);
  ASSERT_TRUE(face->has_table(tag("avar")));
  // Values whose quotient and avar interpolation round the same in 16.16-then-2.14 (ours) and
  // in float-to-2.14 (HarfBuzz).
  const std::vector<std::vector<VariationSetting>> cases = {
      {{tag("wght"), 400}},
      {{tag("wght"), 100}},
      {{tag("wght"), 900}},
      {{tag("wght"), 250}},
      {{tag("wght"), 650}},
      {{tag("wght"), 175}},
      {{tag("wght"), 525}},
      {{tag("wght"), 1000}},
      {{tag("wght"), 0}},
      {{tag("wdth"), 75}},
      {{tag("wdth"), 150}},
      {{tag("wdth"), 200}},
      {{tag("wght"), 325}, {tag("wdth"), 125}},
      {{tag("wght"), 300}, {tag("wght"), 775}},
      {{tag("ital"), 1}},
  };
  for (const auto& settings : cases) {
    SCOPED_TRACE(::testing::Message() << settings.front().value);
    EXPECT_EQ(normalize_variations(*face, settings), harfbuzz_coords(*face, settings));
  }
}

TEST(Normalize, StaysWithinOneUnitOfHarfBuzzEverywhere) {
  // The two roundings (16.16 then (v + 2) >> 2, against one rounding of a float) may differ by
  // one unit of 2.14 where the 16.16 value ends in half a unit: wdth 110 is 0.1, 6554 in 16.16
  // and so 1639 in 2.14, where 0.1 × 16384 rounds to 1638.
  const auto face = load_face(testing::map_font(testing::made_font("zv-var.ttf")), 0);
  ASSERT_NE(face, nullptr);
  int differing = 0;
  for (int w = 50; w <= 950; w += 5) {
    for (int d = 40; d <= 210; d += 10) {
      const VariationSetting s[] = {{tag("wght"), static_cast<float>(w)},
                                    {tag("wdth"), static_cast<float>(d)}};
      auto ours = normalize_variations(*face, s);
      auto theirs = harfbuzz_coords(*face, s);
      ours.resize(2, 0);
      theirs.resize(2, 0);
      for (int i = 0; i < 2; ++i) {
        EXPECT_LE(std::abs(ours[i] - theirs[i]), 1) << w << " " << d;
        differing += ours[i] != theirs[i];
      }
    }
  }
  EXPECT_GT(differing, 0);  // the sweep does reach such values
  const VariationSetting tenth[] = {{tag("wdth"), 110}};
  EXPECT_EQ(normalize_variations(*face, tenth), (std::vector<int>{0, 1639}));
  EXPECT_EQ(harfbuzz_coords(*face, tenth), (std::vector<int>{0, 1638}));
}

std::vector<std::uint8_t> two_axis_fvar() {
  return testing::fvar_table({{tag("wght"), 100, 400, 900}, {tag("wdth"), 50, 100, 200}});
}

TEST(Normalize, Avar2AddsItsDeltas) {
  // One region, peaking at wght +1; item 0 moves wght by nothing, item 1 moves wdth by -0.25
  // at the peak.
  const std::vector<std::vector<std::tuple<double, double, double>>> regions = {
      {{0.0, 1.0, 1.0}, {0.0, 0.0, 0.0}}};
  const std::vector<std::vector<std::int16_t>> items = {{0}, {-4096}};
  const auto avar = testing::avar2_table({{}, {}}, 2, regions, items);
  const auto fvar = two_axis_fvar();
  struct Case {
    float wght, wdth;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {900, 100, {16384, -4096}}, {650, 100, {8192, -2048}},  {400, 100, {}},
      {250, 150, {-8192, 8192}},                               // below the region: no delta
      {900, 200, {16384, 12288}}, {900, 50, {16384, -16384}},  // clamped to -1 after the delta
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.wght << " " << c.wdth);
    const VariationSetting s[] = {{tag("wght"), c.wght}, {tag("wdth"), c.wdth}};
    EXPECT_EQ(normalize_variations(fvar, avar, s), c.expected);
  }
  // An axis index map sends axis 0 to item 1 and axis 1 to item 0.
  const auto swapped = testing::avar2_table({{}, {}}, 2, regions, items, {1, 0});
  const VariationSetting s[] = {{tag("wght"), 900}, {tag("wdth"), 100}};
  EXPECT_EQ(normalize_variations(fvar, swapped, s), (std::vector<int>{12288, 0}));
  // Version 1.0 ignores anything after its segment maps.
  auto as_v1 = avar;
  as_v1[1] = 1, as_v1[0] = 0;
  EXPECT_EQ(normalize_variations(fvar, as_v1, s), (std::vector<int>{16384, 0}));
}

TEST(Normalize, Avar2SegmentMapsComeFirst) {
  // wght: -1 -> -1, 0 -> 0, 0.5 -> 0.25, 1 -> 1; the delta is taken at the mapped value.
  const testing::SegmentMaps maps = {{{-1, -1}, {0, 0}, {0.5, 0.25}, {1, 1}}, {}};
  const std::vector<std::vector<std::tuple<double, double, double>>> regions = {
      {{0.0, 0.5, 1.0}, {0.0, 0.0, 0.0}}};
  const auto avar = testing::avar2_table(maps, 2, regions, {{0}, {8192}});
  const VariationSetting s[] = {{tag("wght"), 650}};  // 0.5, mapped to 0.25: half the peak
  EXPECT_EQ(normalize_variations(two_axis_fvar(), avar, s), (std::vector<int>{4096, 4096}));
}

TEST(Normalize, FixedPointEdgeCases) {
  const VariationAxis wght{tag("wght"), 100 << 16, 400 << 16, 900 << 16};
  EXPECT_EQ(normalize_axis_value(wght, 1000), 65536);
  EXPECT_EQ(normalize_axis_value(wght, 900), 65536);
  EXPECT_EQ(normalize_axis_value(wght, 400), 0);
  EXPECT_EQ(normalize_axis_value(wght, 100), -65536);
  EXPECT_EQ(normalize_axis_value(wght, -1e30f), -65536);
  EXPECT_EQ(normalize_axis_value(wght, std::numeric_limits<float>::quiet_NaN()),
            -65536);  // NaN is 0, clamped to 100
  EXPECT_EQ(normalize_axis_value(wght, 650), 32768);
  // Degenerate axes: a minimum at the default, a maximum below the minimum.
  const VariationAxis flat{tag("wght"), 400 << 16, 400 << 16, 900 << 16};
  EXPECT_EQ(normalize_axis_value(flat, 100), 0);  // clamped to the minimum, which is the default
  const VariationAxis inverted{tag("wght"), 400 << 16, 400 << 16, 300 << 16};
  EXPECT_EQ(normalize_axis_value(inverted, 500), 0);  // max below min counts as min
  const VariationAxis ital{tag("ital"), 0, 0, 1 << 16};
  EXPECT_EQ(normalize_axis_value(ital, 1.0f), 65536);
}

TEST(Normalize, SettingsPickTheirAxes) {
  const auto fvar = testing::fvar_table(
      {{tag("wght"), 100, 400, 900}, {tag("wdth"), 50, 100, 200}, {tag("wght"), 100, 400, 700}});
  struct Case {
    const char* name;
    std::vector<VariationSetting> settings;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"repeated tag sets every such axis", {{tag("wght"), 700}}, {9831, 0, 16384}},
      {"a later setting replaces an earlier one",
       {{tag("wght"), 300}, {tag("wght"), 900}},
       {16384, 0, 16384}},
      {"unknown tags are ignored", {{tag("XXXX"), 5}}, {}},
      {"defaults give the default instance", {{tag("wght"), 400}, {tag("wdth"), 100}}, {}},
      {"no settings", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(normalize_variations(fvar, {}, c.settings), c.expected);
  }
  EXPECT_TRUE(normalize_variations(std::span<const std::uint8_t>{}, {}, cases[0].settings).empty());
}

TEST(Normalize, ManyAxesGoThroughTheSortedIndex) {
  // Seventy axes with tags in descending order and one tag twice; the sorted index must find
  // the same axes a scan would.
  std::vector<testing::AxisSpec> axes;
  for (int i = 0; i < 70; ++i) {
    axes.push_back(
        {make_tag('A', static_cast<char>('z' - i / 26), static_cast<char>('z' - i % 26), '0'), 0,
         50, 100});
  }
  axes.push_back(axes[10]);
  const auto fvar = testing::fvar_table(axes);
  const std::vector<VariationSetting> s = {
      {axes[10].tag, 100}, {axes[69].tag, 0}, {axes[3].tag, 75}};
  const auto coords = normalize_variations(fvar, {}, s);
  ASSERT_EQ(coords.size(), 71u);
  for (std::size_t i = 0; i < coords.size(); ++i) {
    const int expected = (i == 10 || i == 70) ? 16384 : i == 69 ? -16384 : i == 3 ? 8192 : 0;
    EXPECT_EQ(coords[i], expected) << i;
  }
}

TEST(Normalize, MalformedTablesGiveNoCoordinates) {
  auto fvar = two_axis_fvar();
  const VariationSetting s[] = {{tag("wght"), 900}};
  auto short_fvar = fvar;
  short_fvar.resize(16 + 30);  // the second axis record is cut
  EXPECT_TRUE(normalize_variations(short_fvar, {}, s).empty());
  auto bad_size = fvar;
  bad_size[11] = 12;  // axis records of 12 bytes cannot hold an axis
  EXPECT_TRUE(normalize_variations(bad_size, {}, s).empty());
  // A truncated avar leaves the coordinates unmapped.
  auto avar = testing::avar1_table({{{-1, -1}, {0, 0}, {1, 0.5}}, {}});
  EXPECT_EQ(normalize_variations(fvar, avar, s), (std::vector<int>{8192, 0}));
  avar.resize(avar.size() - 3);
  EXPECT_EQ(normalize_variations(fvar, avar, s), (std::vector<int>{16384, 0}));
}

}  // namespace
}  // namespace text
