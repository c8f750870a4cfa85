// Itemisation: span repair, bidi levels, scripts, the emoji rule, which font a cluster keeps or
// falls back to (and the registry's memory of it), small capitals, fixed advances, the empty
// text and the advance prefix.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "text/itemize.h"
#include "text/outlines.h"
#include "text/span.h"
#include "text/tests/layout_fixture.h"

namespace text {
namespace {

using testing::span_of;
using testing::style_of;

std::string family_of(const ShapedRun& run) {
  return run.font ? run.font->family_name : "(none)";
}

class Itemize : public testing::SharedLayoutRegistry {
 protected:
  ShapedText itemize(const TextStyle& style) { return itemize_text(style, registry()); }
};

TEST(CollectSpans, Repairs) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::uint64_t> ends;  // of the style's spans, named s0, s1, ...
    std::vector<std::pair<std::string, std::uint64_t>> want;  // family and end
  };
  const Case cases[] = {
      {"no spans", "abc", {}, {{"Helvetica", 3}}},
      {"all ends 0 on a text", "abc", {0, 0}, {{"Helvetica", 3}}},
      {"an end inside a character moves past it", "a\u00E9b", {2, 4}, {{"s0", 3}, {"s1", 4}}},
      {"an end inside a four-byte character", "\U0001F600x", {1, 5}, {{"s0", 4}, {"s1", 5}}},
      {"an end before the previous one is dropped", "abcdef", {3, 2, 5}, {{"s0", 3}, {"s2", 6}}},
      {"an equal end is dropped", "abcdef", {3, 3, 6}, {{"s0", 3}, {"s2", 6}}},
      {"the last span reaches the end", "abcdefghij", {2, 4}, {{"s0", 2}, {"s1", 10}}},
      {"ends past the text are cut", "abc", {2, 50, 60}, {{"s0", 2}, {"s1", 3}}},
      {"an empty text keeps its first span", "", {5, 7}, {{"s0", 0}}},
      {"an empty text without spans", "", {}, {{"Helvetica", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextStyle st;
    st.text = c.text;
    for (std::size_t i = 0; i < c.ends.size(); ++i) {
      st.spans.push_back(span_of(std::string("s").append(std::to_string(i)), c.ends[i]));
    }
    const std::vector<TextSpan> got = collect_spans(st);
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].family, c.want[i].first);
      EXPECT_EQ(got[i].end, c.want[i].second);
    }
  }
  // The default span is the process-wide one, with the whole text.
  const std::vector<TextSpan> d = collect_spans(style_of("xy", {}));
  EXPECT_TRUE(same_span_style(d[0], default_span()));
}

TEST(Graphemes, Boundaries) {
  EXPECT_EQ(grapheme_boundaries(""), std::vector<std::uint64_t>{0});
  EXPECT_EQ(grapheme_boundaries("ab"), (std::vector<std::uint64_t>{0, 1, 2}));
  EXPECT_EQ(grapheme_boundaries("e\u0301x"), (std::vector<std::uint64_t>{0, 3, 4}));
  EXPECT_EQ(grapheme_boundaries("\r\n"), (std::vector<std::uint64_t>{0, 2}));
  // A family joined by zero width joiners is one cluster.
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  EXPECT_EQ(grapheme_boundaries(family), (std::vector<std::uint64_t>{0, family.size()}));
  // Malformed bytes never carry a boundary out of the text.
  const std::string bad =
      "a\xE2\x82"
      "b\xFF";
  const auto b = grapheme_boundaries(bad);
  EXPECT_EQ(b.front(), 0u);
  EXPECT_EQ(b.back(), bad.size());
  EXPECT_TRUE(std::is_sorted(b.begin(), b.end()));
}

TEST(EmojiRule, Table) {
  struct Case {
    const char* name;
    std::u32string cluster;
    bool emoji;
  };
  const Case cases[] = {
      {"keycap one", U"1\uFE0F\u20E3", true},
      {"keycap without VS16", U"#\u20E3", true},
      {"plain digit", U"1", false},
      {"regional indicator pair", U"\U0001F1E6\U0001F1E8", true},
      {"grinning face", U"\U0001F600", true},
      {"enclosed alphanumerics are not", U"\U0001F100", false},
      {"last enclosed alphanumeric before the indicators", U"\U0001F1E5", false},
      {"white smiling face alone", U"\u263A", false},
      {"white smiling face with VS16", U"\u263A\uFE0F", true},
      {"heart on fire", U"\u2764\u200D\U0001F525", true},
      {"copyright joined to fire", U"\u00A9\u200D\U0001F525", false},
      {"arrow joined", U"\u2194\u200D\U0001F525", true},
      {"letter with VS16", U"a\uFE0F", true},
  };
  for (const Case& c : cases) EXPECT_EQ(is_emoji_cluster(c.cluster), c.emoji) << c.name;
}

TEST(BidiLevels, DirectionAndRemovedControls) {
  // Automatic: the first strong character decides; none gives 0.
  EXPECT_EQ(bidi_levels("\u05D0bc", BaseDirection::Automatic).base_level, 1);
  EXPECT_EQ(bidi_levels("123 abc", BaseDirection::Automatic).base_level, 0);
  EXPECT_EQ(bidi_levels("123", BaseDirection::Automatic).base_level, 0);
  EXPECT_EQ(bidi_levels("abc", BaseDirection::RightToLeft).base_level, 1);
  EXPECT_EQ(bidi_levels("\u05D0", BaseDirection::LeftToRight).base_level, 0);
  EXPECT_EQ(bidi_levels("", BaseDirection::RightToLeft).base_level, 1);
  EXPECT_EQ(bidi_levels("", BaseDirection::Automatic).base_level, 0);
  // Each paragraph of an automatic text takes its own level; the base level is the first's.
  const std::string two = "abc\n\u05D0\u05D1";
  const BidiLevels p = bidi_levels(two, BaseDirection::Automatic);
  EXPECT_EQ(p.base_level, 0);
  EXPECT_EQ(p.levels[0], 0);
  EXPECT_EQ(p.levels[4], 1);
  EXPECT_EQ(p.levels[5], 1);  // both bytes of a character
  // RLE and PDF take the level of the byte before them; at the start, the paragraph's.
  const std::string rle = "\u202Ba\u202Cb";
  const BidiLevels r = bidi_levels(rle, BaseDirection::LeftToRight);
  EXPECT_EQ(r.levels[0], 0);  // RLE at the paragraph start
  EXPECT_EQ(r.levels[3], 2);  // a, inside the embedding
  EXPECT_EQ(r.levels[4], 2);  // PDF after a
  EXPECT_EQ(r.levels[7], 0);  // b
}

TEST_F(Itemize, EmptyText) {
  for (BaseDirection d : {BaseDirection::Automatic, BaseDirection::RightToLeft}) {
    TextStyle st = style_of("", {span_of("Zv Plain", 0)});
    st.direction = d;
    const ShapedText s = itemize(st);
    ASSERT_EQ(s.runs.size(), 1u);
    EXPECT_TRUE(s.runs[0].glyphs.empty());
    EXPECT_EQ(family_of(s.runs[0]), "Zv Plain");
    EXPECT_EQ(s.runs[0].start, 0u);
    EXPECT_EQ(s.runs[0].end, 0u);
    EXPECT_EQ(s.advance_prefix, std::vector<float>{0.0f});
    EXPECT_EQ(s.base_level, d == BaseDirection::RightToLeft ? 1 : 0);
    EXPECT_EQ(s.runs[0].bidi_level, s.base_level);
  }
  // Without spans the default span is used, and its font stands in for "Helvetica".
  const ShapedText d = itemize(style_of("", {}));
  ASSERT_EQ(d.runs.size(), 1u);
  EXPECT_EQ(family_of(d.runs[0]), "DejaVu Sans");
}

TEST_F(Itemize, AdvancePrefixSumsClusters) {
  // Zv Plain: letters advance 600 and the space 300 units of 1000.
  const ShapedText s = itemize(style_of("ab c", {span_of("Zv Plain", 4)}));
  ASSERT_EQ(s.runs.size(), 1u);
  const std::vector<float> want = {0, 6, 12, 15, 21};
  ASSERT_EQ(s.advance_prefix.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_NEAR(s.advance_prefix[i], want[i], 1e-4) << i;
  // A multi-byte cluster adds its advance at its first byte only.
  const ShapedText m = itemize(style_of("e\u0301a", {span_of("Zv Plain", 4)}));
  ASSERT_EQ(m.advance_prefix.size(), 5u);
  EXPECT_FLOAT_EQ(m.advance_prefix[1], m.advance_prefix[3]);
  EXPECT_FLOAT_EQ(m.advance_prefix[2], m.advance_prefix[3]);
  EXPECT_GT(m.advance_prefix[4], m.advance_prefix[3]);
}

TEST_F(Itemize, ArabicOpeningParenthesisIsLatinAndPunctuationFollows) {
  // "(مرحبا) ، abc": a right-to-left paragraph by its first strong character.
  const std::string text = "(\u0645\u0631\u062D\u0628\u0627) \u060C abc";
  const std::uint64_t latin_start = text.find("abc");
  const ShapedText s = itemize(style_of(text, {span_of("DejaVu Sans", text.size())}));
  EXPECT_EQ(s.base_level, 1);
  ASSERT_EQ(s.runs.size(), 3u);
  EXPECT_EQ(s.runs[0].start, 0u);
  EXPECT_EQ(s.runs[0].end, 1u);
  EXPECT_EQ(s.runs[0].options.script, tag("Latn"));
  EXPECT_EQ(s.runs[0].bidi_level, 1);
  // The closing parenthesis, the spaces and the Arabic comma take "Arab" from before them.
  EXPECT_EQ(s.runs[1].start, 1u);
  EXPECT_EQ(s.runs[1].end, latin_start);
  EXPECT_EQ(s.runs[1].options.script, tag("Arab"));
  EXPECT_EQ(s.runs[2].options.script, tag("Latn"));
  EXPECT_EQ(s.runs[2].bidi_level, 2);
  for (const ShapedRun& r : s.runs) EXPECT_EQ(family_of(r), "DejaVu Sans");
}

TEST_F(Itemize, RightToLeftWithNumbersGivesLevelsOneAndTwo) {
  const std::string text = "\u0645\u0631\u062D\u0628\u0627 123 \u0639\u0627\u0644\u0645";
  TextStyle st = style_of(text, {span_of("DejaVu Sans", text.size())});
  st.direction = BaseDirection::RightToLeft;
  const ShapedText s = itemize(st);
  std::vector<int> levels;
  for (const ShapedRun& r : s.runs) levels.push_back(r.bidi_level);
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 1}));
  ASSERT_EQ(s.runs.size(), 3u);
  EXPECT_EQ(text.substr(s.runs[1].start, s.runs[1].end - s.runs[1].start), "123");
  EXPECT_LT(s.runs[0].start, s.runs[1].start);  // logical order
  EXPECT_LT(s.runs[1].start, s.runs[2].start);
  // Arabic runs are shaped right to left: glyphs come in visual order.
  EXPECT_GT(s.runs[0].glyphs.front().text_position, s.runs[0].glyphs.back().text_position);
}

TEST_F(Itemize, SpaceKeepsAFontWithoutSpaceGlyph) {
  const ShapedText s = itemize(style_of("ab cd", {span_of("Zv Nospace", 5)}));
  ASSERT_EQ(s.runs.size(), 1u);
  EXPECT_EQ(family_of(s.runs[0]), "Zv Nospace");
  EXPECT_EQ(s.runs[0].end, 5u);
}

TEST_F(Itemize, FallbackIsRememberedByLocaleCharacterWeightEmojiAndSlant) {
  auto& cache = registry().char_font_cache();
  // Zv Plain has no Arabic: the script fallback finds a DejaVu face.
  const std::string alef = "\u0627";
  const ShapedText first =
      itemize(style_of(std::string("a").append(alef), {span_of("Zv Plain", 3)}));
  ASSERT_EQ(first.runs.size(), 2u);
  EXPECT_EQ(family_of(first.runs[0]), "Zv Plain");
  EXPECT_TRUE(family_of(first.runs[1]).starts_with("DejaVu")) << family_of(first.runs[1]);
  const CharFontKey key{std::nullopt, 0x0627, 400, false, 0};
  ASSERT_TRUE(cache.count(key));
  EXPECT_EQ(cache.at(key), first.runs[1].font);

  // A span that differs only in width and family uses the remembered answer: replaced by
  // another font here, the answer shows that no search ran.
  const FontInstanceRef marker = select_font(registry(), span_of("Zv Copy", 0));
  ASSERT_TRUE(marker);
  cache[key] = marker;
  TextSpan other = span_of("Zv Twin", 2);
  other.width = 75;
  const ShapedText again = itemize(style_of(alef, {other}));
  ASSERT_EQ(again.runs.size(), 1u);
  EXPECT_EQ(again.runs[0].font, marker);

  // Weight, slant and locale are part of the key: each asks afresh.
  TextSpan bold = span_of("Zv Plain", 2);
  bold.weight = 700;
  TextSpan italic = span_of("Zv Plain", 2);
  italic.slant = 1;
  TextSpan arabic = span_of("Zv Plain", 2);
  arabic.locale = "ar";
  for (const TextSpan& sp : {bold, italic, arabic}) {
    const ShapedText t = itemize(style_of(alef, {sp}));
    ASSERT_EQ(t.runs.size(), 1u);
    EXPECT_NE(t.runs[0].font, marker);
    EXPECT_TRUE(family_of(t.runs[0]).starts_with("DejaVu"));
  }
  EXPECT_TRUE(cache.count(CharFontKey{std::nullopt, 0x0627, 700, false, 0}));
  EXPECT_TRUE(cache.count(CharFontKey{std::nullopt, 0x0627, 400, false, 1}));
  EXPECT_TRUE(cache.count(CharFontKey{std::string("ar"), 0x0627, 400, false, 0}));
  cache.erase(key);
}

TEST_F(Itemize, NothingFoundIsRememberedAndTheSpanFontKept) {
  auto& cache = registry().char_font_cache();
  // A private-use character no font of the configuration maps.
  const std::string pua = "\uE123";
  const ShapedText s = itemize(style_of(std::string("a").append(pua), {span_of("Zv Plain", 4)}));
  const CharFontKey key{std::nullopt, 0xE123, 400, false, 0};
  ASSERT_TRUE(cache.count(key));
  EXPECT_FALSE(cache.at(key));
  ASSERT_EQ(s.runs.size(), 1u);  // one item: the cluster keeps the span font
  EXPECT_EQ(family_of(s.runs[0]), "Zv Plain");
  EXPECT_EQ(s.runs[0].glyphs.size(), 2u);
  EXPECT_EQ(s.runs[0].glyphs[1].glyph_id, 0u);  // the missing glyph
}

TEST_F(Itemize, EmojiClustersNeedColourGlyphs) {
  struct Case {
    const char* name;
    std::string family;
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {"a text font falls back to the emoji family", "DejaVu Sans", "\U0001F600", "Zv Emoji"},
      {"a colour font that maps it keeps it", "Zv Emoji", "\U0001F600", "Zv Emoji"},
      {"mapping it without colour is not enough", "Zv Mono Emoji", "\U0001F600", "Zv Emoji"},
      {"a keycap sequence", "DejaVu Sans", "1\uFE0F\u20E3", "Zv Emoji"},
      {"U+263A alone is text", "DejaVu Sans", "\u263A", "DejaVu Sans"},
      {"U+263A with VS16 is emoji", "DejaVu Sans", "\u263A\uFE0F", "Zv Emoji"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShapedText s = itemize(style_of(c.text, {span_of(c.family, c.text.size())}));
    ASSERT_EQ(s.runs.size(), 1u);
    EXPECT_EQ(family_of(s.runs[0]), c.want);
  }
  EXPECT_TRUE(registry().char_font_cache().count(CharFontKey{std::nullopt, 0x1F600, 400, true, 0}));
}

// The path a run's glyphs draw as (empty when its face has no outlines).
std::size_t outline_size(const ShapedRun& run) {
  geometry::Path path;
  for (const ShapedGlyph& g : run.glyphs) {
    OutlinePen pen(glyph_transform(run.size, run.font->units_per_em, 1.0f, std::nullopt, 0, 0),
                   path);
    draw_glyph(*run.face, g.glyph_id, pen);
  }
  return path.size();
}

// "Zv Bitmap Emoji" leads the emoji family but has bitmap glyphs only, as a colour emoji font
// of most desktops does. Where layouts are drawn as outlines it is passed over, as the span's
// font and in every fallback list, so that an emoji still draws; a registry for a painter of
// bitmap glyphs takes it as before.
TEST(ItemizeGlyphUse, FacesWithoutOutlinesArePassedOverWhereOutlinesAreDrawn) {
  FontRegistry outlines = testing::layout_registry();
  FontRegistry any = testing::layout_registry(GlyphUse::AnyGlyphs);
  ASSERT_EQ(outlines.glyph_use(), GlyphUse::Outlines);
  struct Case {
    const char* name;
    std::string family;
    std::string text;
    std::string with_outlines;  // the family, or the start of its name
    std::string with_any;
  };
  const Case cases[] = {
      {"emoji fallback", "DejaVu Sans", "\U0001F600", "Zv Emoji", "Zv Bitmap Emoji"},
      {"emoji in the bitmap font itself", "Zv Bitmap Emoji", "\U0001F600", "Zv Emoji",
       "Zv Bitmap Emoji"},
      {"a letter in the bitmap font", "Zv Bitmap Emoji", "A", "DejaVu", "Zv Bitmap Emoji"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextStyle style = style_of(c.text, {span_of(c.family, c.text.size())});
    const ShapedText drawn = itemize_text(style, outlines);
    ASSERT_EQ(drawn.runs.size(), 1u);
    EXPECT_TRUE(family_of(drawn.runs[0]).starts_with(c.with_outlines)) << family_of(drawn.runs[0]);
    EXPECT_GT(outline_size(drawn.runs[0]), 0u);
    const ShapedText painted = itemize_text(style, any);
    ASSERT_EQ(painted.runs.size(), 1u);
    EXPECT_EQ(family_of(painted.runs[0]), c.with_any);
  }
  // What the bitmap font would have drawn: nothing.
  const TextStyle emoji = style_of("\U0001F600", {span_of("DejaVu Sans", 4)});
  EXPECT_EQ(outline_size(itemize_text(emoji, any).runs.at(0)), 0u);
}

TEST_F(Itemize, ClusterAcrossASpanBoundaryBelongsToTheFirstSpan) {
  // "e" + U+0301 is one cluster; the first span ends after "e".
  TextSpan a = span_of("Zv Plain", 1);
  TextSpan b = span_of("DejaVu Sans", 4, 20.0f);
  const ShapedText s = itemize(style_of("e\u0301x", {a, b}));
  ASSERT_EQ(s.runs.size(), 2u);
  EXPECT_EQ(s.runs[0].start, 0u);
  EXPECT_EQ(s.runs[0].end, 3u);
  EXPECT_EQ(s.runs[0].span_index, 0u);
  EXPECT_EQ(family_of(s.runs[0]), "Zv Plain");
  EXPECT_EQ(s.runs[1].start, 3u);
  EXPECT_EQ(s.runs[1].span_index, 1u);
}

TEST_F(Itemize, FixedAdvanceRewritesEveryGlyphOfTheCluster) {
  struct Case {
    float advance;
    float want;
  };
  const Case cases[] = {{10.0f, 10.0f},
                        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                        {std::numeric_limits<float>::infinity(), 0.0f},
                        {250000.0f, 100000.0f},
                        {-5.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.advance);
    // Zv Plain has "e" but no U+0301 and no "é": two glyphs in one cluster.
    TextSpan sp = span_of("Zv Plain", 4);
    sp.fixed_advance = FixedAdvance{c.advance, 8.0f};
    const ShapedText s = itemize(style_of("e\u0301a", {sp}));
    ASSERT_EQ(s.runs.size(), 1u);
    const auto& g = s.runs[0].glyphs;
    ASSERT_EQ(g.size(), 3u);
    for (const ShapedGlyph& x : g) {
      EXPECT_EQ(x.glyph_id, 0xFFFFFFFFu);
      EXPECT_EQ(x.x_offset, 0.0f);
      EXPECT_EQ(x.y_offset, 0.0f);
    }
    EXPECT_EQ(g[0].text_position, 0u);
    EXPECT_EQ(g[1].text_position, 0u);
    EXPECT_FLOAT_EQ(g[0].advance, c.want);
    EXPECT_EQ(g[1].advance, 0.0f);
    EXPECT_FLOAT_EQ(g[2].advance, c.want);
    EXPECT_FLOAT_EQ(s.advance_prefix[3], c.want);
    EXPECT_FLOAT_EQ(s.advance_prefix[4], 2 * c.want);
  }
}

TEST_F(Itemize, SyntheticSmallCapsSplitItemsOnlyWithoutWorkingSmcp) {
  TextSpan plain = span_of("Zv Plain", 4);
  plain.capitals = 2;
  const ShapedText p = itemize(style_of("AbcD", {plain}));
  ASSERT_EQ(p.runs.size(), 3u);
  EXPECT_EQ(p.runs[0].end, 1u);
  EXPECT_FALSE(p.runs[0].options.uppercase);
  EXPECT_EQ(p.runs[1].start, 1u);
  EXPECT_EQ(p.runs[1].end, 3u);
  EXPECT_TRUE(p.runs[1].options.uppercase);  // synthetic: shaped as capitals, smaller
  EXPECT_LT(p.runs[1].size, p.runs[0].size);
  EXPECT_FALSE(p.runs[2].options.uppercase);

  // All small capitals: every letter, upper or lower, is synthetic.
  plain.capitals = 3;
  const ShapedText all = itemize(style_of("AbcD", {plain}));
  ASSERT_EQ(all.runs.size(), 1u);
  EXPECT_TRUE(all.runs[0].options.uppercase);

  TextSpan real = span_of("Zv Smcp", 4);
  real.capitals = 2;
  const ShapedText r = itemize(style_of("AbcD", {real}));
  ASSERT_EQ(r.runs.size(), 1u);
  EXPECT_FALSE(r.runs[0].options.uppercase);
  bool has_smcp = false;
  for (const FeatureSetting& f : r.runs[0].options.features) has_smcp |= f.tag == tag("smcp");
  EXPECT_TRUE(has_smcp);
}

TEST_F(Itemize, MalformedTextStaysInBounds) {
  const std::string bad =
      "a\xE2\x82"
      "b\xFF\xC3(\xF0\x9F\x98";
  TextStyle st = style_of(bad, {span_of("DejaVu Sans", 2), span_of("Zv Plain", 40)});
  const ShapedText s = itemize(st);
  EXPECT_EQ(s.advance_prefix.size(), bad.size() + 1);
  ASSERT_EQ(s.spans.size(), 2u);
  EXPECT_EQ(s.spans[0].end, 3u);  // moved past the continuation byte
  EXPECT_EQ(s.spans[1].end, bad.size());
  for (const ShapedRun& r : s.runs) {
    EXPECT_LE(r.end, bad.size());
    for (const ShapedGlyph& g : r.glyphs) EXPECT_LT(g.text_position, bad.size());
  }
}

TEST_F(Itemize, ItemsSplitAtFontScriptAndSpanChanges) {
  // Latin, Greek (DejaVu has both), then a second span.
  const std::string text = "ab\u03B1\u03B2cd";
  const ShapedText s =
      itemize(style_of(text, {span_of("DejaVu Sans", 6), span_of("DejaVu Sans", 8, 14.0f)}));
  ASSERT_EQ(s.runs.size(), 3u);
  EXPECT_EQ(s.runs[0].options.script, tag("Latn"));
  EXPECT_EQ(s.runs[1].options.script, tag("Grek"));
  EXPECT_EQ(s.runs[1].end, 6u);
  EXPECT_EQ(s.runs[2].span_index, 1u);
  EXPECT_EQ(s.runs[2].options.script, tag("Latn"));
}

}  // namespace
}  // namespace text
