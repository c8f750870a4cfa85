// Shaping an item with its span: size and baseline, small capitals, the feature list,
// variation instances, scale, tracking and optical kerning.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "text/font_registry.h"
#include "text/shape_run.h"
#include "text/tests/test_fonts.h"

namespace text {
namespace {

// Shapes short strings with hand-set spans and compares the resulting run with numbers worked out
// in the test. A small made font gives round metrics, DejaVu Sans supplies real ink shapes and its
// own script metrics, and a variable font serves the axis settings. The helpers load a font and
// shape a whole string as one item; the last test calls shape_run directly because it needs a part
// of a string. Tests that compare instances by pointer hold on to one instance throughout.
FontInstanceRef instance(const std::string& path, const std::string& family) {
  return build_font_instance(load_face(testing::map_font(path), 0), {},
                             testing::map_font(path)->blob_id(), 0, family, false, std::nullopt);
}

// The expected numbers rest on this font: 1000 units per em, an advance of 600 for a, x height 500
// and cap height 700.
FontInstanceRef plain() {
  return instance(testing::made_font("zv-plain.ttf"), "Zv Plain");
}
FontInstanceRef dejavu() {
  return instance(testing::dejavu("DejaVuSans.ttf"), "DejaVu Sans");
}

// Start, end and font of the item are overwritten, so callers can set only its other fields. A
// script of 0 becomes Latin; a script already set is kept.
ShapedRun run(const std::string& text, const FontInstanceRef& font, const TextSpan& span,
              TextItem item = {}, const SmallCapsSupport& support = {}) {
  item.start = 0, item.end = text.size(), item.font = font;
  if (item.script == 0) item.script = tag("Latn");
  return shape_run(text, 0, text.size(), font, span, item, support);
}

TEST(ShapeRun, SizeAndBaselineForPositions) {
  const auto font = plain();  // no superscript or subscript metrics
  struct Case {
    const char* name;
    std::uint8_t position;
    float size, shift;
    float want_size, want_baseline;
  };
  // Without font metrics the scale is 0.65, with offsets of 0.35 up and 0.14 down, all taken from
  // the span size: 20 gives 13 and -7, not 0.35 * 13. A positive offset points down, so a shift of
  // 2 turns 2.8 into 0.8. Sizes are held to 0.1 .. 10000, and NaN, which a plain clamp would let
  // through, becomes 12.
  const Case cases[] = {
      {"normal", 0, 20, 3, 20, -3},
      {"superscript", 1, 20, 0, 13, -7},
      {"subscript with shift", 2, 20, 2, 13, 0.8f},
      {"any other position is subscript", 7, 20, 0, 13, 2.8f},
      {"size 0", 0, 0, 0, 0.1f, 0},
      {"size 50000", 0, 50000, 0, 10000, 0},
      {"NaN size", 0, std::numeric_limits<float>::quiet_NaN(), 0, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextSpan span;
    span.position = c.position, span.size = c.size, span.baseline_shift = c.shift;
    const ShapedRun r = run("Ab", font, span);
    EXPECT_FLOAT_EQ(r.size, c.want_size);
    EXPECT_NEAR(r.baseline_offset, c.want_baseline, 1e-5);
    EXPECT_FLOAT_EQ(r.options.scale, c.want_size / 1000.0f);
  }
  // A font with its own numbers uses them.
  const auto dj = dejavu();
  TextSpan sup;
  sup.position = 1, sup.size = 10;
  const ShapedRun r = run("x", dj, sup);
  EXPECT_FLOAT_EQ(r.size, 10 * dj->superscript_scale);
  EXPECT_FLOAT_EQ(r.baseline_offset, -dj->superscript_offset * 10);
  // Guards the two checks above: if the font's scale equalled the fallback 0.65, they could not
  // show that its own number was used.
  EXPECT_NE(dj->superscript_scale, 0.65f);
}

TEST(ShapeRun, FeatureListOrder) {
  const auto font = plain();
  TextSpan span;
  span.optical_kerning = true;
  span.ligatures = false;
  span.features = {{tag("ss01"), 1}, {tag("kern"), 1}};
  const ShapedRun r = run("Ab", font, span);
  // Optical kerning puts kern off first, disabled ligatures add liga and clig, and the span's own
  // features come last. The second kern is kept beside the first rather than merged, so the order
  // lets the span have the last word.
  const std::vector<FeatureSetting> want = {
      {tag("kern"), 0}, {tag("liga"), 0}, {tag("clig"), 0}, {tag("ss01"), 1}, {tag("kern"), 1}};
  EXPECT_EQ(r.options.features, want);
  // The wanted list uses the default range too, so comparing lists would not notice a changed
  // default. The range must span the whole text.
  for (const auto& f : r.options.features) {
    EXPECT_EQ(f.start, 0u);
    EXPECT_EQ(f.end, 0xFFFFFFFFu);
  }
}

TEST(ShapeRun, Capitals) {
  const auto font = plain();
  // Support is looked up by blob id and face index, so the entry has to use this very instance's
  // pair.
  const SmallCapsSupport with{{{font->blob_id, font->face_index}, true}};
  struct Case {
    const char* name;
    std::uint8_t capitals;
    bool synthetic;
    const SmallCapsSupport* support;
    std::vector<FeatureSetting> features;
    bool uppercase;
    float size;
  };
  const SmallCapsSupport none;
  const float synth = 20 * (500.0f / 700.0f);  // x height over cap height, within 0.6 .. 0.85
  // Real small capitals are a matter of features, with text and size untouched. A font without
  // them leaves the text as it is unless the item is marked synthetic; then it is uppercased and
  // shrunk to 20 * 5/7, about 14.29. All capitals uppercases at full size.
  const Case cases[] = {
      {"small caps, real", 2, false, &with, {{tag("smcp"), 1}}, false, 20},
      {"all small caps, real", 3, false, &with, {{tag("smcp"), 1}, {tag("c2sc"), 1}}, false, 20},
      {"small caps, none in the font", 2, false, &none, {}, false, 20},
      {"small caps, imitated item", 2, true, &none, {}, true, synth},
      {"all capitals", 1, false, &with, {}, true, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextSpan span;
    span.size = 20, span.capitals = c.capitals;
    TextItem item;
    item.synthetic_small_caps = c.synthetic;
    const ShapedRun r = run("ab", font, span, item, *c.support);
    EXPECT_EQ(r.options.features, c.features);
    EXPECT_EQ(r.options.uppercase, c.uppercase);
    EXPECT_FLOAT_EQ(r.size, c.size);
    // Looks at the glyph itself, so an uppercase flag that never reached the shaper would fail
    // here.
    EXPECT_EQ(r.glyphs[0].glyph_id, font->face->face().glyph_for_char(c.uppercase ? U'A' : U'a'));
  }
}

TEST(ShapeRun, ScaleAndTracking) {
  const auto font = plain();
  TextSpan span;
  span.size = 20, span.tracking = 100, span.horizontal_scale = 2;
  const ShapedRun r = run("ab", font, span);
  // Tracking counts thousandths of the size: 100 * 20 / 1000 = 2, doubled by the horizontal scale.
  EXPECT_FLOAT_EQ(r.options.letter_spacing, 4);
  EXPECT_FLOAT_EQ(r.horizontal_scale, 2);
  // The spacing already contains the horizontal scale and is added after the glyph is scaled: 600
  // * 0.02 * 2 + 4 = 28.
  EXPECT_FLOAT_EQ(r.glyphs[0].advance, 600 * 0.02f * 2 + 4);
  span.horizontal_scale = 0.01f;
  EXPECT_FLOAT_EQ(run("ab", font, span).horizontal_scale, 0.1f);
  span.horizontal_scale = 50;
  EXPECT_FLOAT_EQ(run("ab", font, span).horizontal_scale, 10);
  // Tracking uses the size as the span holds it, before the superscript scale.
  span.horizontal_scale = 1, span.position = 1;
  // The reduced size of 13 would give 1.3 instead of 2.
  EXPECT_FLOAT_EQ(run("ab", font, span).options.letter_spacing, 2);
}

TEST(ShapeRun, VariationsMakeANewInstance) {
  const auto font = instance(testing::made_font("zv-var.ttf"), "Zv Var");
  TextSpan none;
  EXPECT_EQ(run("ab", font, none).font, font);

  TextSpan two;
  // The same axis twice: the later value decides the coordinates, which must equal those for 700
  // alone.
  two.variations = {{tag("wght"), 300}, {tag("wght"), 700}};
  const ShapedRun r = run("ab", font, two);
  ASSERT_NE(r.font, font);
  const VariationSetting w700[] = {{tag("wght"), 700}};
  const auto want = normalize_variations(font->face->face(), w700);
  EXPECT_EQ(std::vector<int>(r.font->face->coords().begin(), r.font->face->coords().end()), want);
  EXPECT_EQ(r.face, r.font->face);
  // The expected id starts from the font's blob id and, per setting, rotates by 13 bits and mixes
  // in the value's bits above the tag. The overridden 300 takes part as well, and the rotation
  // makes the order of settings count.
  std::uint64_t k = font->blob_id;
  k = std::rotl(k, 13) ^
      ((std::uint64_t{std::bit_cast<std::uint32_t>(300.0f)} << 32) | tag("wght"));
  k = std::rotl(k, 13) ^
      ((std::uint64_t{std::bit_cast<std::uint32_t>(700.0f)} << 32) | tag("wght"));
  EXPECT_EQ(r.font->blob_id, k);
  EXPECT_EQ(r.font->family_name, "Zv Var");

  // Tags the font lacks still give an instance of its own, at the default coordinates.
  TextSpan unknown;
  unknown.variations = {{tag("XOPQ"), 50}};
  const ShapedRun u = run("ab", dejavu(), unknown);
  EXPECT_TRUE(u.font->face->coords().empty());
  EXPECT_NE(u.font->blob_id, testing::map_font(testing::dejavu("DejaVuSans.ttf"))->blob_id());
  // Every call builds a new one.
  EXPECT_NE(run("ab", font, two).font, r.font);
}

TEST(ShapeRun, OpticalKerningSpacesByInk) {
  const auto font = dejavu();
  // Unicode has no single character for x with an acute, so the accent stays a glyph of its own at
  // index 6, sharing the text position of x. The escape ends before y because y is not a hex
  // digit.
  const std::string text = "AV Tox\xcc\x81y";
  TextSpan optical;
  optical.size = 20;
  optical.optical_kerning = true;
  TextSpan unkerned = optical;
  unkerned.optical_kerning = false;
  // The optical run turns kern off by itself. The baseline must do so too, or its advances would
  // already hold the font's pair kerning.
  unkerned.features = {{tag("kern"), 0}};
  const ShapedRun a = run(text, font, unkerned);
  const ShapedRun b = run(text, font, optical);
  ASSERT_EQ(a.glyphs.size(), b.glyphs.size());
  const float f = a.options.scale, s = 20;
  int changed = 0;
  for (std::size_t i = 0; i + 1 < a.glyphs.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& g = a.glyphs;
    const auto left = glyph_bounds(*font->face, g[i].glyph_id);
    const auto right = glyph_bounds(*font->face, g[i + 1].glyph_id);
    float want = g[i].advance;
    if (g[i].text_position != g[i + 1].text_position && left && right && left->width > 0 &&
        right->width > 0) {
      // The gap runs from the left glyph's ink edge to the right one's. Half the distance to 0.06
      // of the size is applied, within limits: at size 20 the target is 1.2, so a gap of 0.2 adds
      // 0.5, while a gap of 6 asks for -2.4 and gets -1.6.
      const float gap = g[i].advance - (left->x_min + left->width) * f + right->x_min * f;
      want += std::clamp((0.06f * s - gap) * 0.5f, -0.08f * s, 0.04f * s);
      ++changed;
    }
    EXPECT_FLOAT_EQ(b.glyphs[i].advance, want);
  }
  // The adjusted pairs are A V, T o, o x and accent y; without this count the loop could pass with
  // no pair adjusted.
  EXPECT_GE(changed, 4);
  // The space and the pairs around it, and x with its accent, are left alone.
  for (std::size_t i : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
    EXPECT_EQ(b.glyphs[i].advance, a.glyphs[i].advance) << i;
  }
  EXPECT_FALSE(glyph_bounds(*font->face, font->face->face().glyph_for_char(U' ')));
}

TEST(ShapeRun, CarriesTheItem) {
  const auto font = plain();
  TextItem item;
  item.span_index = 3;
  item.level = 2;
  // The surrounding letters show that only bytes 2 to 4 are shaped and that glyph positions still
  // count from the start of the whole text.
  const std::string text = "xxabyy";
  item.start = 2, item.end = 4, item.font = font, item.script = tag("Latn");
  const ShapedRun r = shape_run(text, 2, 4, font, TextSpan{}, item, {});
  EXPECT_EQ(r.start, 2u);
  EXPECT_EQ(r.end, 4u);
  EXPECT_EQ(r.span_index, 3u);
  EXPECT_EQ(r.bidi_level, 2);
  EXPECT_EQ(r.font, font);
  EXPECT_EQ(r.face, font->face);
  ASSERT_EQ(r.glyphs.size(), 2u);
  EXPECT_EQ(r.glyphs[0].text_position, 2u);
  EXPECT_EQ(r.options.script, tag("Latn"));
}

}  // namespace
}  // namespace text
