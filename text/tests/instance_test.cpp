// Font instances: metrics and their fall-backs, MVAR deltas, the instance cache, and the small
// font queries.
#include <gtest/gtest.h>

#include "text/font_instance.h"
#include "text/font_registry.h"
#include "text/tests/sfnt_builder.h"
#include "text/tests/test_fonts.h"

namespace text {
namespace {

using testing::Os2Values;

// Describes a font by the tables its metrics are read from. An empty optional leaves that table
// out of the font altogether, which is not the same as a table full of zeros. `hhea` holds
// ascender, descender and line gap in that order; `post` holds underline position and thickness.
struct MetricFont {
  std::uint16_t upem = 1000;
  std::optional<std::array<std::int16_t, 3>> hhea;
  std::optional<Os2Values> os2;
  std::optional<std::pair<std::int16_t, std::int16_t>> post;
};

// Builds the font in memory and makes an instance at its default coordinates. The `head` table is
// written for each font, so the units per em are present even when the metric tables are not.
FontInstanceRef instance_of(const MetricFont& f) {
  std::vector<testing::SfntTable> tables = {{tag("head"), testing::head_table(f.upem)}};
  if (f.hhea)
    tables.push_back({tag("hhea"), testing::hhea_table((*f.hhea)[0], (*f.hhea)[1], (*f.hhea)[2])});
  if (f.os2) tables.push_back({tag("OS/2"), testing::os2_table(*f.os2)});
  if (f.post) tables.push_back({tag("post"), testing::post_table(f.post->first, f.post->second)});
  const auto face = load_face(FontBytes::from_bytes(testing::build_sfnt(tables)), 0);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so cannot
  // be used in a function that returns one.
  EXPECT_NE(face, nullptr);
  return build_font_instance(face, {}, 7, 0, "Zv", false, std::nullopt);
}

// Each row takes away or zeroes one source, so that the next one in the order must answer. Ascent,
// descent and gap are checked in font units, and descent is expected as a positive distance below
// the baseline.
TEST(BuildFontInstance, LineMetricsFallBackInOrder) {
  Os2Values zero_typo;
  // With the typo pair at zero and `hhea` at zero too, the 900 and 300 expected below can come
  // only from the win values.
  zero_typo.typo_ascender = 0, zero_typo.typo_descender = 0;
  Os2Values use_typo;
  // Bit 7 of fsSelection is USE_TYPO_METRICS. It puts the typo values ahead of a usable `hhea`:
  // 700/300/10 instead of 800/200/0.
  use_typo.fs_selection = 0x80;
  use_typo.typo_ascender = 700, use_typo.typo_descender = -300, use_typo.typo_gap = 10;
  Os2Values hhea_first = use_typo;
  // Keeps the same typo values but clears bit 7, so the `hhea` line of 800/200/30 has to win.
  hhea_first.fs_selection = 0x40;
  Os2Values typo_only;
  // The gap of -20 is negative on purpose: the row expects 0, so the clamp covers typo gaps as
  // well as `hhea` gaps.
  typo_only.typo_ascender = 750, typo_only.typo_descender = -250, typo_only.typo_gap = -20;
  struct Case {
    const char* name;
    MetricFont font;
    float ascent, descent, gap;
  };
  // Without either table, ascent and descent are 0.8 and 0.2 of the em: 2000 units give 1600 and
  // 400. An em of 8 is below the 16 that the font format allows, and the expected 800 and 200 are
  // those same shares of 1000. Zeros in `hhea` are kept only when there is no OS/2 table to turn
  // to.
  const Case cases[] = {
      {"hhea of zeros, no OS/2: the header's values", {1000, {{0, 0, 50}}, {}, {}}, 0, 0, 50},
      {"neither table", {2000, {}, {}, {}}, 1600, 400, 0},
      {"zero typo values and hhea: win values", {1000, {{0, 0, 40}}, zero_typo, {}}, 900, 300, 0},
      {"USE_TYPO_METRICS", {1000, {{800, -200, 0}}, use_typo, {}}, 700, 300, 10},
      {"hhea first without USE_TYPO_METRICS",
       {1000, {{800, -200, 30}}, hhea_first, {}},
       800,
       200,
       30},
      {"typo values when hhea is zero", {1000, {{0, 0, 0}}, typo_only, {}}, 750, 250, 0},
      {"negative gap becomes 0, descender -200 becomes 200",
       {1000, {{800, -200, -30}}, {}, {}},
       800,
       200,
       0},
      {"units per em outside the range", {8, {}, {}, {}}, 800, 200, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fi = instance_of(c.font);
    EXPECT_FLOAT_EQ(fi->ascent, c.ascent);
    EXPECT_FLOAT_EQ(fi->descent, c.descent);
    EXPECT_FLOAT_EQ(fi->line_gap, c.gap);
  }
}

TEST(BuildFontInstance, OtherMetricsFallBack) {
  Os2Values v1;
  v1.version = 1;
  Os2Values zero_sizes;
  zero_sizes.sup_size = 0, zero_sizes.sub_size = 0, zero_sizes.cap_height = 0;
  Os2Values real;
  real.sup_size = 600, real.sup_offset = 400, real.sub_size = 500, real.sub_offset = -150;
  real.strike_size = 0, real.strike_position = 280;

  // An em of 2000 with an ascent of 1600 keeps the two bases apart: a value scaled from the wrong
  // one would give a different number.
  const auto none = instance_of({2000, {{1600, -400, 0}}, {}, {}});
  EXPECT_FLOAT_EQ(none->units_per_em, 2000);
  // Cap height and x height are shares of the ascent, here 1440 and 960.
  EXPECT_FLOAT_EQ(none->cap_height, 0.9f * 1600);
  EXPECT_FLOAT_EQ(none->x_height, 0.6f * 1600);
  // The line decorations match shares of the em: -0.1 for the underline position, 0.05 for both
  // thicknesses and 0.3 for the strikeout position.
  EXPECT_FLOAT_EQ(none->underline_position, -200);
  EXPECT_FLOAT_EQ(none->underline_thickness, 100);
  EXPECT_FLOAT_EQ(none->strikeout_position, 600);
  EXPECT_FLOAT_EQ(none->strikeout_thickness, 100);
  // Superscript and subscript values are fractions of the em, not font units.
  EXPECT_FLOAT_EQ(none->superscript_scale, 0.65f);
  EXPECT_FLOAT_EQ(none->superscript_offset, 0.35f);
  EXPECT_FLOAT_EQ(none->subscript_scale, 0.65f);
  EXPECT_FLOAT_EQ(none->subscript_offset, 0.14f);

  // OS/2 version 1 has no cap or x height; version 2 and later with a cap height of 0 keeps 0.
  const auto old = instance_of({1000, {{800, -200, 0}}, v1, {}});
  EXPECT_FLOAT_EQ(old->cap_height, 720);
  EXPECT_FLOAT_EQ(old->x_height, 480);
  // A superscript or subscript size of 0 counts as not given, so scale and offset are expected to
  // be the same as for a font without OS/2. The cap height of 0 is taken as it stands.
  const auto zeros = instance_of({1000, {{800, -200, 0}}, zero_sizes, {{-120, 0}}});
  EXPECT_FLOAT_EQ(zeros->cap_height, 0);
  EXPECT_FLOAT_EQ(zeros->x_height, 500);
  EXPECT_FLOAT_EQ(zeros->superscript_scale, 0.65f);
  EXPECT_FLOAT_EQ(zeros->superscript_offset, 0.35f);
  EXPECT_FLOAT_EQ(zeros->subscript_scale, 0.65f);
  EXPECT_FLOAT_EQ(zeros->subscript_offset, 0.14f);
  // Position and thickness are treated separately: -120 is kept although the thickness beside it
  // is 0.
  EXPECT_FLOAT_EQ(zeros->underline_position, -120);
  EXPECT_FLOAT_EQ(zeros->underline_thickness, 1);  // at least 1

  const auto given = instance_of({1000, {{800, -200, 0}}, real, {{-90, 60}}});
  // Font units divided by the em: 600 / 1000 is 0.6, and the offset 400 / 1000 is 0.4.
  EXPECT_FLOAT_EQ(given->superscript_scale, 0.6f);
  EXPECT_FLOAT_EQ(given->superscript_offset, 0.4f);
  EXPECT_FLOAT_EQ(given->subscript_scale, 0.5f);
  EXPECT_FLOAT_EQ(given->subscript_offset, 0.15f);  // the drop, as a magnitude
  EXPECT_FLOAT_EQ(given->strikeout_position, 280);
  EXPECT_FLOAT_EQ(given->strikeout_thickness, 1);
  EXPECT_FLOAT_EQ(given->underline_thickness, 60);
}

TEST(BuildFontInstance, MetricsIncludeMvarDeltas) {
  // MVAR moves the underline by -50 and its thickness by +1 at the widest width; at wdth 150
  // (half way) that is -25 and +0.5: a thickness of 0 + 0.5, then at least 1.
  const auto face = load_face(testing::map_font(testing::made_font("zv-var.ttf")), 0);
  // Has to stop the test on failure, since `*face` is dereferenced below.
  ASSERT_NE(face, nullptr);
  const auto base = build_font_instance(face, {}, 1, 0, "Zv Var", false, std::nullopt);
  EXPECT_FLOAT_EQ(base->underline_position, -100);
  EXPECT_FLOAT_EQ(base->underline_thickness, 1);
  const VariationSetting half[] = {{tag("wdth"), 150}};
  const auto wide = build_font_instance(face, normalize_variations(*face, half), 1, 0, "Zv Var",
                                        false, std::nullopt);
  EXPECT_FLOAT_EQ(wide->underline_position, -125);
  EXPECT_FLOAT_EQ(wide->underline_thickness, 1);
  const VariationSetting full[] = {{tag("wdth"), 200}};
  const auto widest = build_font_instance(face, normalize_variations(*face, full), 1, 0, "Zv Var",
                                          false, std::nullopt);
  // The full delta gives -100 - 50. The thickness is 1 in all three instances: 0 and 0.5 are
  // raised to the minimum, while 0 + 1 reaches it unaided.
  EXPECT_FLOAT_EQ(widest->underline_position, -150);
  EXPECT_FLOAT_EQ(widest->underline_thickness, 1);
}

// The subtag is what stands before the first hyphen or underscore, in lower case. Its length is
// not cut to two letters, so "trv" must not turn into "tr", and a leading separator gives an empty
// result.
TEST(LanguageSubtag, Cases) {
  const std::pair<const char*, const char*> cases[] = {
      {"pt_BR", "pt"},      {"EN-us", "en"}, {"fil", "fil"}, {"", ""},
      {"zh-Hant-TW", "zh"}, {"TR", "tr"},    {"trv", "trv"}, {"-x", ""}};
  for (auto [in, out] : cases) EXPECT_EQ(language_subtag(in), out) << in;
}

TEST(FaceMapsChar, OnlyRealGlyphsCount) {
  const auto face = load_face(testing::map_font(testing::dejavu("DejaVuSans.ttf")), 0);
  const auto fi = build_font_instance(face, {}, 1, 0, "DejaVu Sans", false, std::nullopt);
  EXPECT_TRUE(face_maps_char(*fi, U'A'));
  EXPECT_TRUE(face_maps_char(*fi, 0x05D0));  // Hebrew alef
  EXPECT_FALSE(face_maps_char(*fi, 0x4E00));
  // A variation instance answers with its base face's map.
  const auto var = load_face(testing::map_font(testing::made_font("zv-var.ttf")), 0);
  const VariationSetting w[] = {{tag("wght"), 800}};
  const auto vi =
      build_font_instance(var, normalize_variations(*var, w), 2, 0, "Zv Var", false, std::nullopt);
  EXPECT_TRUE(face_maps_char(*vi, U'q'));
  EXPECT_FALSE(face_maps_char(*vi, U'1'));
}

// Makes a match by hand, without running the matcher. A family that the collection does not know
// gets id 0, and `synthesis` keeps its defaults for the caller to change.
FontMatch match_for(FontRegistry& registry, const std::string& family, const std::string& file) {
  FontMatch m;
  m.family_id = registry.collection().family_id(family).value_or(0);
  m.bytes = testing::map_font(file);
  return m;
}

TEST(FontInstance, SkewBoldAndSynthesisGetInstancesOfTheirOwn) {
  FontRegistry registry = testing::test_registry();
  FontMatch plain = match_for(registry, "DejaVu Sans", testing::dejavu("DejaVuSans.ttf"));
  FontMatch skewed = plain;
  skewed.synthesis.skew = 12;
  FontMatch bold = plain;
  bold.synthesis.flags = FontSynthesis::bold;

  const auto a = font_instance(registry, plain, 400);
  const auto again = font_instance(registry, plain, 400);
  const auto b = font_instance(registry, skewed, 400);
  const auto c = font_instance(registry, bold, 400);
  ASSERT_TRUE(a && b && c);
  // The references are shared pointers, so equality here means the very same instance, not one
  // with equal contents.
  EXPECT_EQ(a, again);
  EXPECT_NE(a, b);
  EXPECT_NE(a, c);
  EXPECT_FALSE(a->skew.has_value());
  EXPECT_EQ(b->skew, 12.0f);
  EXPECT_TRUE(c->synthetic_bold);
  EXPECT_EQ(a->family_name, "DejaVu Sans");
  // Four calls, three entries: the repeated plain request was answered from the cache.
  EXPECT_EQ(registry.instance_cache().size(), 3u);
  // A static font ignores the requested weight: no synthesis setting, so one instance.
  EXPECT_EQ(font_instance(registry, plain, 700), a);
}

TEST(FontInstance, TwoWidthsOfOneVariableFontAreTwoInstances) {
  FontRegistry registry = testing::test_registry();
  FontMatch narrow = match_for(registry, "Zv Var", testing::made_font("zv-var.ttf"));
  // The flags say which of the synthesis values apply.
  narrow.synthesis.flags = FontSynthesis::has_wdth | FontSynthesis::has_wght;
  narrow.synthesis.wght = 400;
  narrow.synthesis.wdth = 75;
  FontMatch wide = narrow;
  wide.synthesis.wdth = 150;
  const auto a = font_instance(registry, narrow, 400);
  const auto b = font_instance(registry, wide, 400);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  // Coordinates are normalised in units of 1/16384, in the axis order weight, width. Weight 400 is
  // the default, hence 0; width 75 lies half way from the default 100 down to the minimum, hence
  // -0.5 * 16384 = -8192. Width 150 mirrors it upwards.
  EXPECT_EQ(std::vector<int>(a->face->coords().begin(), a->face->coords().end()),
            (std::vector<int>{0, -8192}));
  EXPECT_EQ(std::vector<int>(b->face->coords().begin(), b->face->coords().end()),
            (std::vector<int>{0, 8192}));
  // The same synthesis for a span that asks for another weight is still keyed apart.
  EXPECT_NE(font_instance(registry, narrow, 500), a);
  EXPECT_EQ(font_instance(registry, narrow, 400), a);
}

// When a match carries both `ital` and a slant value, only the italic axis is set, so that the
// glyphs are not slanted twice over. The slant of -10 must show up neither in the settings nor in
// the coordinates, where the third axis stays at 0.
TEST(FontInstance, ItalWithSlntSetsItalOnly) {
  FontSynthesis s;
  s.flags = FontSynthesis::ital | FontSynthesis::has_slnt | FontSynthesis::has_wght;
  s.slnt = -10;
  s.wght = 700;
  const auto settings = synthesis_settings(s);
  ASSERT_EQ(settings.size(), 2u);
  EXPECT_EQ(settings[0], (VariationSetting{tag("wght"), 700}));
  EXPECT_EQ(settings[1], (VariationSetting{tag("ital"), 1.0f}));

  FontRegistry registry = testing::test_registry();
  FontMatch m = match_for(registry, "Zv Slanted", testing::made_font("zv-slanted.ttf"));
  m.synthesis = s;
  const auto fi = font_instance(registry, m, 700);
  ASSERT_NE(fi, nullptr);
  // Axes: wght 300..700, ital 0..1, slnt -15..0.
  EXPECT_EQ(std::vector<int>(fi->face->coords().begin(), fi->face->coords().end()),
            (std::vector<int>{16384, 16384, 0}));
}

// A failed load must leave the cache empty rather than store a null entry, and the glyph count of
// such a match is 0.
TEST(FontInstance, UnreadableBytesGiveNoInstanceAndNoEntry) {
  FontRegistry registry = testing::test_registry();
  FontMatch m;
  m.bytes = FontBytes::from_bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  EXPECT_EQ(font_instance(registry, m, 400), nullptr);
  EXPECT_TRUE(registry.instance_cache().empty());
  EXPECT_EQ(match_glyph_count(m).glyph_count, 0u);
  FontMatch dejavu = match_for(registry, "DejaVu Sans", testing::dejavu("DejaVuSans.ttf"));
  EXPECT_GT(match_glyph_count(dejavu).glyph_count, 5000u);
}

TEST(FontInstance, ReleaseDropsOneShare) {
  FontRegistry registry = testing::test_registry();
  FontMatch m = match_for(registry, "DejaVu Sans", testing::dejavu("DejaVuSans.ttf"));
  FontInstanceRef held = font_instance(registry, m, 400);
  // A weak pointer watches the instance without adding a share that would keep it alive.
  const std::weak_ptr<const FontInstance> watch = held;
  release_font_instance(std::move(held));
  EXPECT_EQ(held, nullptr);
  EXPECT_FALSE(watch.expired());  // the registry's cache still holds it
  { FontRegistry gone = std::move(registry); }
  // Moving the registry into a local of the inner block destroys the cache at its closing brace,
  // and with it the last share.
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace text
