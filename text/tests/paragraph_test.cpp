// The paragraph core: break lists, hyphenation points of words, the keep rules and their
// restarts, overflow, and paragraphs flowed by direct calls through several column slots, a
// path frame, an exclusion, a baseline grid, with a drop capital, optimal breaking and
// hyphenation, and the second metric pass.
#include "text/paragraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geometry/path.h"
#include "text/detail/utf8.h"
#include "text/itemize.h"
#include "text/layout_entry.h"
#include "text/tests/layout_fixture.h"

namespace text {
namespace {

using Kind = BreakItem::Kind;
using Outcome = ParagraphOutcome::Kind;
constexpr float kInf = std::numeric_limits<float>::infinity();

TextStyle make_style(std::string t, float size = 10.0f) {
  TextStyle style = testing::one_span_style(std::move(t), "DejaVu Sans", size);
  style.hyphen_min_word = 5;
  style.hyphen_min_before = 2;
  style.hyphen_min_after = 2;
  return style;
}

// B box, T tab, G glue, F fill glue, P penalty, H flagged penalty, X forced break.
std::string describe(const std::vector<BreakItem>& items) {
  std::string out;
  for (const BreakItem& it : items) {
    if (!out.empty()) out += ' ';
    const std::string a = std::to_string(it.start), b = std::to_string(it.end);
    switch (it.kind) {
      case Kind::Box:
        out += "B" + a + "-" + b;
        break;
      case Kind::Tab:
        out += "T" + a;
        break;
      case Kind::Glue:
        out += it.stretch >= 1e6f ? "F" + a : "G" + a + "-" + b;
        break;
      case Kind::Penalty:
        out += (it.stretch <= -10000.0f ? "X" : it.flagged ? "H" : "P") + a;
        break;
    }
  }
  return out;
}

ColumnSlot column(float left, float right, float top, float bottom, std::uint64_t index) {
  ColumnSlot slot;
  slot.left = left, slot.right = right, slot.top = top, slot.bottom = bottom;
  slot.column = index;
  return slot;
}

std::string words(std::size_t count) {
  static const char* const vocabulary[] = {
      "typography", "paragraph", "hyphenation", "the",       "consideration", "of",
      "beautiful",  "library",   "and",         "algorithm", "photographs",   "a",
      "management", "exported",  "colour",      "is",        "fundamental",   "printing"};
  std::string t;
  for (std::size_t w = 0; w < count; ++w) {
    if (w > 0) t += ' ';
    t += vocabulary[(w * 7 + w / 3) % std::size(vocabulary)];
  }
  return t;
}

// The right end of a line's ink advance: the largest glyph x + advance.
float glyph_right(const LayoutLine& line) {
  float right = -kInf;
  for (const GlyphRun& run : line.runs) {
    for (const PositionedGlyph& g : run.glyphs) right = std::max(right, g.x + g.advance);
  }
  return right;
}

float glyph_left(const LayoutLine& line) {
  float left = kInf;
  for (const GlyphRun& run : line.runs) {
    for (const PositionedGlyph& g : run.glyphs) left = std::min(left, g.x);
  }
  return left;
}

class ParagraphTest : public ::testing::Test {
 protected:
  FontRegistry registry = testing::layout_registry();
  HyphenationContext hyphenation{{}, "en"};

  std::string items_of(const TextStyle& style) {
    const ShapedText shaped = itemize_text(style, registry);
    return describe(paragraph_break_items(style, shaped, 0, hyphenation));
  }

  struct Laid {
    ParagraphOutcome outcome;
    TextLayout layout;
    FlowCursor cursor;
  };
  Laid lay(const TextStyle& style, const std::vector<ColumnSlot>& slots, FlowCursor cursor = {},
           RestartState restart = {}, float pending = 0.0f) {
    Laid out;
    out.cursor = cursor;
    out.outcome = layout_paragraph(style, slots, out.cursor, pending, restart, registry,
                                   hyphenation, out.layout);
    return out;
  }
};

TEST_F(ParagraphTest, BreakLists) {
  const struct {
    const char* text;
    const char* items;
  } cases[] = {
      {"", "F0 X0"},
      {"ab cd", "B0-2 G2-3 B3-5 F5 X5"},
      // No empty line after a final line feed.
      {"ab\n", "B0-2 F3 X3"},
      // CR LF ends the line once; the CR is trailing white space.
      {"ab\r\ncd", "B0-2 G2-3 F4 X4 B4-6 F6 X6"},
      // Spaces after a tab are cut, the tab is not.
      {"ab\t  cd", "B0-2 T2 G3-5 B5-7 F7 X7"},
      // U+00A0 and U+202F stay content; U+2009 is cut.
      {"ab\u00A0 cd", "B0-4 G4-5 B5-7 F7 X7"},
      {"ab\u202F cd", "B0-5 G5-6 B6-8 F8 X8"},
      {"ab\u2009cd", "B0-2 G2-5 B5-7 F7 X7"},
      // A break after a hyphen character is a flagged penalty.
      {"ab-cd", "B0-3 H3 B3-5 F5 X5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(items_of(make_style(c.text)), c.items) << c.text;
  }
}

TEST_F(ParagraphTest, JustifyAllHasNoFillAtTheEndOnly) {
  TextStyle style = make_style("ab\ncd ef");
  style.align = TextAlign::JustifyAll;
  EXPECT_EQ(items_of(style), "B0-2 F3 X3 B3-5 G5-6 B6-8 X8");
  style.align = TextAlign::JustifyStart;
  EXPECT_EQ(items_of(style), "B0-2 F3 X3 B3-5 G5-6 B6-8 F8 X8");
}

TEST_F(ParagraphTest, NoBreakSpanKeepsItsHardBreaks) {
  // One no-break span over everything: the space opportunities go, the line feed stays.
  TextStyle whole = make_style("aa bb\ncc dd");
  whole.spans[0].no_break = true;
  EXPECT_EQ(items_of(whole), "B0-5 F6 X6 B6-11 F11 X11");

  // A no-break span in the middle: its inside opportunity goes, those at its ends stay.
  TextStyle middle = make_style("aa bb cc dd ee");
  middle.spans[0].end = 6;
  TextSpan keep = middle.spans[0];
  keep.no_break = true;
  keep.end = 11;
  TextSpan rest = middle.spans[0];
  rest.end = 14;
  middle.spans = {middle.spans[0], keep, rest};
  EXPECT_EQ(items_of(middle), "B0-2 G2-3 B3-5 G5-6 B6-11 G11-12 B12-14 F14 X14");

  // Nor does it break at a hyphenation point: pattern points and soft hyphens inside it go,
  // while the same word outside it keeps its points.
  TextStyle hyphenated = make_style("hyphenation hyphenation co\u00ADop");
  hyphenated.hyphenate = true;
  hyphenated.spans[0].end = 12;
  TextSpan kept = hyphenated.spans[0];
  kept.no_break = true;
  kept.end = hyphenated.text.size();
  hyphenated.spans.push_back(kept);
  EXPECT_EQ(items_of(hyphenated), "B0-2 H2 B2-6 H6 B6-11 G11-12 B12-30 F30 X30");
}

TEST_F(ParagraphTest, SoftHyphenBreaksWithAHyphenWhenHyphenationIsOff) {
  TextStyle style = make_style("co\u00ADop ab");
  ASSERT_FALSE(style.hyphenate);
  // The segmenter breaks after the soft hyphen itself; the break still shows a hyphen.
  EXPECT_EQ(break_opportunities(style.text, 0),
            (std::vector<BreakOpportunity>{{4, false}, {7, false}, {9, false}}));
  const ShapedText shaped = itemize_text(style, registry);
  const std::vector<BreakItem> items = paragraph_break_items(style, shaped, 0, hyphenation);
  EXPECT_EQ(describe(items), "B0-4 H4 B4-6 G6-7 B7-9 F9 X9");
  ASSERT_FALSE(shaped.runs.empty());
  EXPECT_GT(items[1].width, 0.0f);
  EXPECT_FLOAT_EQ(items[1].width, hyphen_advance(shaped.runs[0]));
  EXPECT_EQ(items[1].stretch, style.hyphen_penalty);
  // A soft hyphen at the end of a word gives no point.
  EXPECT_EQ(items_of(make_style("coop\u00AD ab")), "B0-6 G6-7 B7-9 F9 X9");
}

TEST_F(ParagraphTest, HyphenationWordRules) {
  std::string long64;
  while (long64.size() < 64) long64 += "hyphenation";
  long64.resize(64);
  const std::string long65 = long64 + "s";
  const struct {
    std::string word;
    bool capitalized;
    std::optional<std::string> locale;
    bool points;
  } cases[] = {
      {"hyphenation", false, std::nullopt, true}, {"a", false, std::nullopt, false},
      {long64, false, std::nullopt, true},        {long65, false, std::nullopt, false},
      {"HYPHENATION", true, std::nullopt, false}, {"Hyphenation", false, std::nullopt, false},
      {"Hyphenation", true, std::nullopt, true},  {"hyphenation2", false, std::nullopt, false},
      {"hyphenation", false, "ja", false},
  };
  for (const auto& c : cases) {
    TextStyle style = make_style(c.word);
    style.hyphenate = true;
    style.hyphen_min_word = 0;
    style.hyphenate_capitalized = c.capitalized;
    style.spans[0].locale = c.locale;
    const std::vector<std::uint64_t> points =
        hyphenation_points(style.text, 0, style.text.size(), style, style.spans, hyphenation);
    EXPECT_EQ(!points.empty(), c.points) << c.word;
    for (const std::uint64_t p : points) {
      EXPECT_GE(p, 2u) << c.word;
      EXPECT_LE(p + 2, c.word.size()) << c.word;
    }
  }
}

TEST_F(ParagraphTest, HyphenationByExceptionsAndRomanianRules) {
  TextStyle style = make_style("Table cas\u0103");
  style.hyphenate = true;
  style.hyphenate_capitalized = true;
  style.hyphen_min_word = 4;
  // The exception map is keyed by the lower-cased word; the Romanian word gets its point before
  // the single consonant between vowels.
  HyphenationContext context{{{{"en", "table"}, {3}}}, "en"};
  TextStyle romanian = style;
  romanian.spans[0].end = 6;
  TextSpan ro = style.spans[0];
  ro.locale = "ro-RO";
  romanian.spans.push_back(ro);
  EXPECT_EQ(
      hyphenation_points(romanian.text, 0, romanian.text.size(), romanian, romanian.spans, context),
      (std::vector<std::uint64_t>{3, 8}));
  // Points too near the word's ends are dropped.
  romanian.hyphen_min_after = 3;
  EXPECT_EQ(
      hyphenation_points(romanian.text, 0, romanian.text.size(), romanian, romanian.spans, context),
      (std::vector<std::uint64_t>{}));
  // In the break list a point is a flagged penalty carrying the hyphen's width.
  const ShapedText shaped = itemize_text(romanian, registry);
  romanian.hyphen_min_after = 2;
  const std::vector<BreakItem> items = paragraph_break_items(romanian, shaped, 0, context);
  EXPECT_EQ(describe(items), "B0-3 H3 B3-5 G5-6 B6-8 H8 B8-11 F11 X11");
  EXPECT_GT(items[1].width, 0.0f);
}

// Five hard-broken lines of 12 pt: four fit above 50, the fifth goes to the next column.
constexpr const char* kFiveLines = "one\ntwo\nthree\nfour\nfive";

TEST_F(ParagraphTest, WidowsRestartWithTheLinesToKeep) {
  const std::vector<ColumnSlot> slots = {column(0, 200, 0, 50, 0), column(300, 500, 0, kInf, 1)};
  TextStyle style = make_style(kFiveLines);
  {
    const Laid r = lay(style, slots);
    ASSERT_EQ(r.outcome.kind, Outcome::Done);
    ASSERT_EQ(r.layout.lines.size(), 5u);
    EXPECT_EQ(r.layout.lines[3].column, 0u);
    EXPECT_EQ(r.layout.lines[4].column, 1u);
  }
  style.keep_lines_at_end = 2;
  const Laid first = lay(style, slots);
  EXPECT_EQ(first.outcome, (ParagraphOutcome{Outcome::Restart, 3}));
  EXPECT_TRUE(first.layout.lines.empty());
  EXPECT_EQ(first.cursor.started, 0u);

  const Laid again = lay(style, slots, {}, {true, 3, false});
  ASSERT_EQ(again.outcome.kind, Outcome::Done);
  ASSERT_EQ(again.layout.lines.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(again.layout.lines[i].column, i < 3 ? 0u : 1u);
  EXPECT_FLOAT_EQ(again.layout.lines[3].baseline, again.layout.lines[0].baseline);

  // Without the checks the split stands.
  EXPECT_EQ(lay(style, slots, {}, {false, 0, false}).outcome.kind, Outcome::Done);
}

TEST_F(ParagraphTest, OrphansMoveTheParagraphUnlessItStartsTheColumn) {
  TextStyle style = make_style("one\ntwo\nthree");
  style.keep_lines_at_start = 2;
  const std::vector<ColumnSlot> slots = {column(0, 200, 0, 50, 0), column(300, 500, 0, kInf, 1)};
  // After earlier text at y 30 only one line fits the first column.
  const FlowCursor after{1, 30.0f, 0};
  const Laid moved = lay(style, slots, after);
  EXPECT_EQ(moved.outcome, (ParagraphOutcome{Outcome::Restart, 0}));
  const Laid again = lay(style, slots, after, {true, 0, false});
  ASSERT_EQ(again.outcome.kind, Outcome::Done);
  ASSERT_EQ(again.layout.lines.size(), 3u);
  for (const LayoutLine& line : again.layout.lines) EXPECT_EQ(line.column, 1u);

  // At the top of a column that takes one line, the paragraph stays.
  const std::vector<ColumnSlot> short_first = {column(0, 200, 0, 15, 0),
                                               column(300, 500, 0, kInf, 1)};
  const Laid top = lay(style, short_first);
  ASSERT_EQ(top.outcome.kind, Outcome::Done);
  ASSERT_EQ(top.layout.lines.size(), 3u);
  EXPECT_EQ(top.layout.lines[0].column, 0u);
  EXPECT_EQ(top.layout.lines[1].column, 1u);
}

TEST_F(ParagraphTest, KeepTogether) {
  TextStyle style = make_style("one\ntwo\nthree");
  style.keep_together = true;
  const std::vector<ColumnSlot> slots = {column(0, 200, 0, 50, 0), column(300, 500, 0, kInf, 1)};
  EXPECT_EQ(lay(style, slots, {1, 30.0f, 0}).outcome, (ParagraphOutcome{Outcome::Restart, 0}));
  // Started at the top of a column it cannot go anywhere better.
  const std::vector<ColumnSlot> short_first = {column(0, 200, 0, 15, 0),
                                               column(300, 500, 0, kInf, 1)};
  EXPECT_EQ(lay(style, short_first).outcome.kind, Outcome::Done);
  // Kept whole, nothing is checked.
  EXPECT_EQ(lay(style, slots, {1, 0.0f, 0}).outcome.kind, Outcome::Done);
}

TEST_F(ParagraphTest, OverflowKeepsThePlacedLines) {
  const TextStyle style = make_style(kFiveLines);
  const Laid cut = lay(style, {column(0, 200, 0, 30, 0)});
  EXPECT_EQ(cut.outcome, (ParagraphOutcome{Outcome::Overflow, 8}));  // "three"
  EXPECT_EQ(cut.layout.lines.size(), 2u);
  EXPECT_EQ(cut.cursor.started, 0u);
  EXPECT_EQ(cut.cursor.slot, 1u);

  const Laid none = lay(style, {column(0, 200, 0, 5, 0)});
  EXPECT_EQ(none.outcome, (ParagraphOutcome{Outcome::Overflow, 0}));
  EXPECT_TRUE(none.layout.lines.empty());
}

TEST_F(ParagraphTest, CursorAndSpaceBefore) {
  TextStyle style = make_style("one\ntwo");
  style.space_before = 5.0f;
  const std::vector<ColumnSlot> open = {column(0, 200, 10, kInf, 0)};
  const Laid top = lay(style, open, {}, {}, 3.0f);
  ASSERT_EQ(top.layout.lines.size(), 2u);
  const LayoutLine& first = top.layout.lines[0];
  // At the top of the flow no space is added: the ascent hangs from the slot top.
  EXPECT_FLOAT_EQ(first.baseline, 10.0f + first.ascent);
  EXPECT_EQ(top.cursor.started, 1u);
  EXPECT_FLOAT_EQ(top.cursor.y, top.layout.lines[1].baseline);
  EXPECT_FLOAT_EQ(top.layout.lines[1].baseline - first.baseline, 12.0f);

  // After earlier text: the previous baseline, one line height, space before and carried space.
  const Laid after = lay(style, open, {1, 100.0f, 0}, {}, 3.0f);
  EXPECT_FLOAT_EQ(after.layout.lines[0].baseline, 100.0f + 12.0f + 8.0f);
}

TEST_F(ParagraphTest, OptimalBreakingWithHyphenationJustifies) {
  // Two of these words rarely fit one line, so the breaker needs the hyphenation points.
  constexpr float width = 110.0f;
  TextStyle style = make_style(words(120));
  style.hyphenate = true;
  style.single_line_breaking = false;
  style.align = TextAlign::JustifyStart;
  style.hyphen_limit = 2;
  const Laid r = lay(style, {column(0, width, 0, kInf, 0)});
  ASSERT_EQ(r.outcome.kind, Outcome::Done);
  const std::vector<LayoutLine>& lines = r.layout.lines;
  ASSERT_GT(lines.size(), 10u);
  const std::string_view text = style.text;
  std::size_t hyphenated = 0, run = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LayoutLine& line = lines[i];
    const std::string_view content = text.substr(line.text_start, line.text_end - line.text_start);
    if (content.find(' ') != std::string_view::npos) {
      EXPECT_LE(glyph_right(line), width + 0.01f) << i;
      // Justified to the slot's right edge, the hyphen included.
      if (i + 1 < lines.size()) {
        EXPECT_NEAR(glyph_right(line), width, 0.05f) << i;
      }
    }
    if (i + 1 < lines.size()) {
      EXPECT_EQ(line.next_start, lines[i + 1].text_start);
    }
    if (line.hyphenated) {
      ++hyphenated;
      ++run;
      EXPECT_LE(run, 2u) << "hyphen_limit";
      // Inside a word, between two letters.
      EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(text[line.text_end - 1])));
      EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(text[line.text_end])));
    } else {
      run = 0;
    }
  }
  EXPECT_GT(hyphenated, 0u);
  EXPECT_EQ(lines.back().next_start, text.size());
}

// Broken and assembled end to end: with JustifyAll the paragraph's last line reaches the
// slot's right edge like the others; with JustifyStart it keeps its natural spaces.
TEST_F(ParagraphTest, JustifyAllStretchesTheLastLine) {
  for (const TextAlign align : {TextAlign::JustifyAll, TextAlign::JustifyStart}) {
    SCOPED_TRACE(static_cast<int>(align));
    TextStyle style = make_style(words(24));
    style.align = align;
    style.word_spacing_max = 3.0f;
    const Laid r = lay(style, {column(0, 200, 0, kInf, 0)});
    ASSERT_EQ(r.outcome.kind, Outcome::Done);
    const std::vector<LayoutLine>& lines = r.layout.lines;
    ASSERT_GT(lines.size(), 2u);
    const LayoutLine& last = lines.back();
    ASSERT_NE(std::string_view(style.text).substr(last.text_start).find(' '), std::string::npos);
    EXPECT_NEAR(glyph_right(lines.front()), 200.0f, 0.05f);
    if (align == TextAlign::JustifyAll) {
      EXPECT_NEAR(glyph_right(last), 200.0f, 0.05f);
      EXPECT_GT(last.justify_ratio, 0.0f);
    } else {
      EXPECT_LT(glyph_right(last), 190.0f);
      EXPECT_EQ(last.justify_ratio, 0.0f);
    }
    EXPECT_NEAR(glyph_left(last), 0.0f, 0.01f);
  }
}

TEST_F(ParagraphTest, SeveralColumnsOfAFrame) {
  TextFrame frame;
  frame.shape = FrameRect{0, 0, 410, 60};
  frame.columns = 2;
  frame.column_gap = 10;
  const std::vector<ColumnSlot> slots = prepare_column_slots(std::span(&frame, 1));
  ASSERT_EQ(slots.size(), 2u);
  const Laid r = lay(make_style(words(70)), slots);
  ASSERT_EQ(r.outcome.kind, Outcome::Overflow);
  const std::vector<LayoutLine>& lines = r.layout.lines;
  ASSERT_EQ(lines.size(), 10u);  // five lines of 12 pt in each 60 pt column
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].column, i < 5 ? 0u : 1u);
    EXPECT_FLOAT_EQ(lines[i].slot_x, i < 5 ? 0.0f : 210.0f);
    EXPECT_FLOAT_EQ(lines[i].slot_width, 200.0f);
    EXPECT_LE(lines[i].baseline + lines[i].descent, 60.01f);
    EXPECT_GE(glyph_left(lines[i]), lines[i].slot_x - 0.01f);
    EXPECT_LE(glyph_right(lines[i]), lines[i].slot_x + 200.01f);
  }
  EXPECT_FLOAT_EQ(lines[5].baseline, lines[0].baseline);
  EXPECT_EQ(r.outcome.value, lines[9].next_start);
}

TEST_F(ParagraphTest, PathFrameExclusionAndGrid) {
  // A right triangle: at height y the inside runs from 0 to y.
  TextFrame triangle;
  geometry::Path path;
  path.move_to({0, 0});
  path.line_to({0, 300});
  path.line_to({300, 300});
  path.close();
  triangle.shape = path;
  const std::vector<ColumnSlot> tri = prepare_column_slots(std::span(&triangle, 1));
  const std::string sixty = words(60);
  const Laid t = lay(make_style(sixty), tri);
  ASSERT_GT(t.layout.lines.size(), 5u);
  float previous = 0.0f;
  for (const LayoutLine& line : t.layout.lines) {
    const float band_top = line.baseline - line.ascent;
    EXPECT_GE(line.slot_x, -0.01f);
    EXPECT_LE(line.slot_x + line.slot_width, band_top + 0.5f);
    EXPECT_GT(line.slot_width, previous);
    previous = line.slot_width;
    // A single word wider than its slot overflows it; lines that could break fit.
    const std::string_view content =
        std::string_view(sixty).substr(line.text_start, line.text_end - line.text_start);
    if (content.find(' ') != std::string_view::npos) {
      EXPECT_LE(glyph_right(line), line.slot_x + line.slot_width + 0.01f);
    }
  }

  // A block in the middle: lines beside it take the wider side (the right one on a tie).
  TextFrame blocked;
  blocked.shape = FrameRect{0, 0, 200, 200};
  geometry::Path block;
  block.move_to({80, 30});
  block.line_to({120, 30});
  block.line_to({120, 70});
  block.line_to({80, 70});
  block.close();
  blocked.exclusions = {block};
  const Laid b = lay(make_style(words(60)), prepare_column_slots(std::span(&blocked, 1)));
  std::size_t beside = 0;
  for (const LayoutLine& line : b.layout.lines) {
    const bool touches =
        line.baseline - line.ascent < 70.0f && line.baseline + line.descent > 30.0f;
    beside += touches;
    EXPECT_FLOAT_EQ(line.slot_x, touches ? 120.0f : 0.0f);
    EXPECT_FLOAT_EQ(line.slot_width, touches ? 80.0f : 200.0f);
    EXPECT_GE(glyph_left(line), line.slot_x - 0.01f);
  }
  EXPECT_GE(beside, 3u);

  // A baseline grid of pitch 15 holds every baseline.
  TextFrame grid;
  grid.shape = FrameRect{0, 0, 200, 200};
  grid.baseline_grid = BaselineGrid{0.0f, 15.0f};
  TextStyle snapped = make_style(words(40));
  snapped.snap_to_grid = true;
  const Laid g = lay(snapped, prepare_column_slots(std::span(&grid, 1)));
  ASSERT_GT(g.layout.lines.size(), 3u);
  for (std::size_t i = 0; i < g.layout.lines.size(); ++i) {
    EXPECT_FLOAT_EQ(g.layout.lines[i].baseline, 15.0f * static_cast<float>(i + 1));
  }
}

TEST_F(ParagraphTest, DropCapIndentsItsLines) {
  TextStyle style = make_style("Lorem " + words(40));
  style.drop_cap = true;
  style.drop_cap_lines = 3;
  style.drop_cap_chars = 1;
  const FontInstanceRef font = select_font(registry, style.spans[0]);
  ASSERT_TRUE(font);
  const float cap = font->cap_height / font->units_per_em * 10.0f;
  const float enlarged = 10.0f * (cap + 12.0f * 2.0f) / cap;

  const Laid r = lay(style, {column(0, 200, 0, kInf, 0)});
  ASSERT_EQ(r.outcome.kind, Outcome::Done);
  const std::vector<LayoutLine>& lines = r.layout.lines;
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines[0].text_start, 1u);  // the capital is not part of the broken text
  ASSERT_FALSE(lines[0].runs.empty());
  const GlyphRun& capital = lines[0].runs.front();
  EXPECT_NEAR(capital.size, enlarged, 1e-3f);
  ASSERT_EQ(capital.glyphs.size(), 1u);
  float width = capital.glyphs[0].advance + 0.15f * 10.0f;
  // Lines beside the capital start after it and are shortened by it; the line below is not.
  for (std::size_t i = 0; i < 4; ++i) {
    float left = kInf;
    for (std::size_t k = i == 0 ? 1 : 0; k < lines[i].runs.size(); ++k) {
      for (const PositionedGlyph& g : lines[i].runs[k].glyphs) left = std::min(left, g.x);
    }
    EXPECT_NEAR(left, i < 3 ? width : 0.0f, 0.01f) << i;
    EXPECT_LE(glyph_right(lines[i]), 200.01f);
  }
  // Two lines of text keep the capital as tall as three.
  TextStyle two = style;
  two.text = "Lorem ipsum";
  two.spans[0].end = two.text.size();
  const Laid s = lay(two, {column(0, 200, 0, kInf, 0)});
  ASSERT_FALSE(s.layout.lines.empty());
  EXPECT_NEAR(s.layout.lines[0].runs.front().size, enlarged, 1e-3f);
}

// A paragraph of many spans and runs (a span per word, sizes changing, Latin and Hebrew words
// taking turns, some spans that must not break): every line's metrics, glyphs and breaks are
// checked against the spans and runs by brute force.
TEST_F(ParagraphTest, ManySpansAndRunsLineByLine) {
  TextStyle style;
  std::vector<bool> no_break;
  for (std::size_t w = 0; w < 400; ++w) {
    const bool hebrew = w % 2 == 1;
    const bool kept = w % 7 == 3;
    style.text += hebrew ? "\u05D0\u05D1\u05D2" : kept ? "pair word" : "word";
    style.text += ' ';
    TextSpan span;
    span.family = "DejaVu Sans";
    span.size = 8.0f + static_cast<float>((w * 5) % 11);
    span.no_break = kept;
    span.end = style.text.size();
    style.spans.push_back(span);
  }
  style.text.pop_back();
  style.spans.back().end = style.text.size();
  const ShapedText shaped = itemize_text(style, registry);
  ASSERT_GT(shaped.runs.size(), 300u);

  const Laid r = lay(style, {column(0, 150, 0, kInf, 0)});
  ASSERT_EQ(r.outcome.kind, Outcome::Done);
  const std::vector<LayoutLine>& lines = r.layout.lines;
  ASSERT_GT(lines.size(), 30u);
  EXPECT_EQ(lines.front().text_start, 0u);
  EXPECT_EQ(lines.back().next_start, style.text.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const LayoutLine& line = lines[i];
    if (i + 1 < lines.size()) {
      EXPECT_EQ(line.next_start, lines[i + 1].text_start);
    }
    // No break inside a no-break span: a line ends at one of its ends or outside it.
    std::uint64_t span_start = 0;
    for (const TextSpan& s : style.spans) {
      if (s.no_break) {
        EXPECT_FALSE(span_start < line.text_end && line.text_end + 1 < s.end) << line.text_end;
      }
      span_start = s.end;
    }
    // Ascent and line height from the runs and spans of this line alone.
    float ascent = 0.0f, largest = 0.0f;
    std::size_t glyphs_in_range = 0;
    for (const ShapedRun& run : shaped.runs) {
      if (run.end <= line.text_start || run.start >= line.text_end) continue;
      ascent = std::max(ascent,
                        run.size / run.font->units_per_em * run.font->ascent - run.baseline_offset);
      for (const ShapedGlyph& g : run.glyphs) {
        glyphs_in_range += g.text_position >= line.text_start && g.text_position < line.text_end;
      }
    }
    span_start = 0;
    for (const TextSpan& s : style.spans) {
      if (span_start < line.text_end && s.end > line.text_start)
        largest = std::max(largest, s.size);
      span_start = s.end;
    }
    EXPECT_FLOAT_EQ(line.ascent, ascent);
    if (i > 0) {
      EXPECT_NEAR(line.baseline - lines[i - 1].baseline, 1.2f * largest, 1e-3f);
    }
    std::size_t glyphs = 0;
    for (const GlyphRun& run : line.runs) glyphs += run.glyphs.size();
    EXPECT_EQ(glyphs, glyphs_in_range);
  }
}

TEST_F(ParagraphTest, MeasuredLinesBreakAgainWhereTheyLand) {
  // A 30 pt word makes the estimate tall: estimated, line 1 lands in the narrow second column;
  // measured (10 pt), it fits the wide first one and must be broken for that width.
  TextStyle style = make_style("Big " + words(40));
  style.spans[0].end = 4;
  style.spans[0].size = 30.0f;
  TextSpan small = style.spans[0];
  small.size = 10.0f;
  small.end = style.text.size();
  style.spans.push_back(small);
  const std::vector<ColumnSlot> slots = {column(0, 300, 0, 50, 0), column(400, 500, 0, kInf, 1)};
  const Laid r = lay(style, slots);
  ASSERT_EQ(r.outcome.kind, Outcome::Done);
  const std::vector<LayoutLine>& lines = r.layout.lines;
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines[0].column, 0u);
  EXPECT_EQ(lines[1].column, 0u);
  EXPECT_GT(glyph_right(lines[1]) - glyph_left(lines[1]), 150.0f);
  EXPECT_GT(lines[0].ascent, 25.0f);
  EXPECT_LT(lines[1].ascent, 10.0f);
  EXPECT_FLOAT_EQ(lines[1].baseline - lines[0].baseline, 12.0f);
  for (const LayoutLine& line : lines) {
    EXPECT_LE(glyph_right(line), line.slot_x + line.slot_width + 0.01f);
  }
}

}  // namespace
}  // namespace text
