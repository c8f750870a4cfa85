// Line assembly from hand-made lines and slots over texts shaped with the DejaVu fonts: the
// alignment and justification table, letter spacing and its cap, offsets, tabs and leaders,
// visual order of mixed directions, the hyphen, caret boxes of empty lines, the drop capital,
// decorations and the stop at a line without slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "text/itemize.h"
#include "text/line_assembly.h"
#include "text/tests/layout_fixture.h"

namespace text {
namespace {

constexpr float slot_x0 = 10.0f;
constexpr float slot_x1 = 110.0f;
constexpr float first_baseline = 20.0f;
constexpr float line_height = 12.0f;

using testing::span_of;

TextStyle mono_style(std::string text) {
  return testing::one_span_style(std::move(text), "DejaVu Sans Mono");
}

LineRange line_of(std::uint64_t start, std::uint64_t end, std::uint64_t next, float ratio = 0.0f,
                  bool forced = false, bool hyphenated = false) {
  LineRange l;
  l.start = start;
  l.end = end;
  l.next = next;
  l.ratio = ratio;
  l.forced = forced ? 1 : 0;
  l.hyphenated = hyphenated ? 1 : 0;
  return l;
}

// The glyph's right edge of the line's last glyph in visual order (leaders excluded).
float right_edge(const LayoutLine& line) {
  float x = -1e9f;
  for (const GlyphRun& r : line.runs) {
    for (const PositionedGlyph& g : r.glyphs) x = std::max(x, g.x + g.advance);
  }
  return x;
}

float left_edge(const LayoutLine& line) {
  float x = 1e9f;
  for (const GlyphRun& r : line.runs) {
    for (const PositionedGlyph& g : r.glyphs) x = std::min(x, g.x);
  }
  return x;
}

const PositionedGlyph* glyph_at(const LayoutLine& line, std::uint64_t cluster) {
  for (const GlyphRun& r : line.runs) {
    for (const PositionedGlyph& g : r.glyphs) {
      if (g.cluster == cluster) return &g;
    }
  }
  return nullptr;
}

class Assembly : public testing::SharedLayoutRegistry {
 protected:
  ShapedText shape(const TextStyle& style) { return itemize_text(style, registry()); }

  // One column slot; every line found in it, one line height apart.
  static SlotSearch search_of() {
    SlotSearch s;
    ColumnSlot c;
    c.frame = 2;
    c.column = 1;
    c.left = slot_x0;
    c.right = slot_x1;
    s.column_slots = {c};
    s.default_metrics = {8.0f, 2.0f, line_height};
    return s;
  }
  static std::vector<LineSlot> slots_of(std::size_t n) {
    std::vector<LineSlot> out;
    for (std::size_t i = 0; i < n; ++i) {
      out.push_back(
          {true, 0, slot_x0, slot_x1, first_baseline + line_height * static_cast<float>(i)});
    }
    return out;
  }

  struct Run {
    TextLayout layout;
    std::optional<std::uint64_t> stopped;
  };
  Run assemble(const TextStyle& style, const ShapedText& shaped,
               const std::vector<LineRange>& lines,
               std::optional<std::vector<LineSlot>> slots = std::nullopt,
               std::uint64_t drop_cap_end = 0, std::uint64_t drop_cap_lines = 0,
               float drop_cap_width = 0.0f) {
    const SlotSearch search = search_of();
    const std::vector<LineSlot> s = slots ? *slots : slots_of(lines.size());
    float largest = 1.0f;
    for (const TextSpan& sp : shaped.spans) largest = std::max(largest, sp.size);
    const AssemblyInput in{style,        shaped,         lines,         s, search, largest,
                           drop_cap_end, drop_cap_lines, drop_cap_width};
    Run r;
    r.stopped = assemble_lines(in, r.layout);
    return r;
  }
};

// The alignment table: which lines are justified and where the unjustified ones sit. The ratio
// given with every line is the one that fills the slot, as the breaker computes it.
TEST_F(Assembly, AlignmentTable) {
  const std::string text = "aaaa bbbb cccc";
  TextStyle st = mono_style(text);
  const ShapedText shaped = shape(st);
  ASSERT_FALSE(shaped.runs.empty());
  const float adv = shaped.runs[0].glyphs[0].advance;
  const float natural = adv * 14.0f;
  const float stretch = 2.0f * adv * (st.word_spacing_max - st.word_spacing);
  const float fill = (100.0f - natural) / stretch;
  const float available = 100.0f;

  enum Want { Justified, Left, Centred, Right };
  struct Case {
    const char* name;
    TextAlign align;
    bool last;
    bool forced;
    Want want;
  };
  const Case cases[] = {
      {"JustifyStart, ordinary line", TextAlign::JustifyStart, false, false, Justified},
      {"JustifyStart, last line", TextAlign::JustifyStart, true, true, Left},
      {"JustifyStart, hard break", TextAlign::JustifyStart, false, true, Left},
      {"JustifyCenter, last line", TextAlign::JustifyCenter, true, true, Centred},
      {"JustifyEnd, last line", TextAlign::JustifyEnd, true, true, Right},
      {"JustifyEnd, ordinary line", TextAlign::JustifyEnd, false, false, Justified},
      {"JustifyAll, last line", TextAlign::JustifyAll, true, true, Justified},
      {"JustifyAll, hard break", TextAlign::JustifyAll, false, true, Justified},
      {"Start", TextAlign::Start, false, false, Left},
      {"Center", TextAlign::Center, false, false, Centred},
      {"End", TextAlign::End, true, true, Right},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    st.align = c.align;
    // The line under test is line 0 or line 1 of two identical lines.
    std::vector<LineRange> lines = {line_of(0, 14, 14, fill, c.forced),
                                    line_of(0, 14, 14, fill, c.forced)};
    if (!c.last) lines[1].forced = 1;
    const Run r = assemble(st, shaped, lines);
    ASSERT_EQ(r.layout.lines.size(), 2u);
    const LayoutLine& line = r.layout.lines[c.last ? 1 : 0];
    const float left = left_edge(line);
    const float right = right_edge(line);
    switch (c.want) {
      case Justified:
        EXPECT_FLOAT_EQ(line.justify_ratio, fill);
        EXPECT_NEAR(left, slot_x0, 1e-3);
        EXPECT_NEAR(right, slot_x0 + available, 1e-3);
        break;
      case Left:
        EXPECT_EQ(line.justify_ratio, 0.0f);
        EXPECT_NEAR(left, slot_x0, 1e-3);
        EXPECT_NEAR(right - left, natural, 1e-3);
        break;
      case Centred:
        EXPECT_EQ(line.justify_ratio, 0.0f);
        EXPECT_NEAR(left, slot_x0 + (available - natural) / 2.0f, 1e-3);
        break;
      case Right:
        EXPECT_EQ(line.justify_ratio, 0.0f);
        EXPECT_NEAR(right, slot_x0 + available, 1e-3);
        break;
    }
  }
}

// A negative ratio shrinks spaces towards word_spacing_min; figure and narrow no-break spaces
// keep their width while the no-break space stretches.
TEST_F(Assembly, WhichSpacesStretch) {
  const std::string text = "a b\u00A0c\u2007d\u202Fe";
  TextStyle st = mono_style(text);
  st.align = TextAlign::JustifyStart;
  const ShapedText shaped = shape(st);
  const float adv = shaped.runs[0].glyphs[0].advance;
  for (const float ratio : {1.0f, -1.0f}) {
    SCOPED_TRACE(ratio);
    const Run r =
        assemble(st, shaped, {line_of(0, text.size(), text.size(), ratio), line_of(0, 1, 1)});
    const LayoutLine& line = r.layout.lines[0];
    const float factor = ratio > 0 ? st.word_spacing_max : st.word_spacing_min;
    const auto advance_at = [&](std::uint64_t p) { return glyph_at(line, p)->advance; };
    EXPECT_NEAR(advance_at(1), adv * factor, 1e-4);  // U+0020
    EXPECT_NEAR(advance_at(3), adv * factor, 1e-4);  // U+00A0
    EXPECT_NEAR(advance_at(6), adv, 1e-4);           // U+2007
    EXPECT_NEAR(advance_at(10), adv, 1e-4);          // U+202F
  }
}

// One word on a justified line: letter spacing fills the slot, up to letter_spacing_max of the
// largest size per gap; without it the line stays short. The last cluster carries no spacing.
TEST_F(Assembly, LetterSpacingJustifiesOneWord) {
  const std::string text = "abcdef";
  TextStyle st = mono_style(text);
  st.align = TextAlign::JustifyStart;
  const ShapedText shaped = shape(st);
  const float adv = shaped.runs[0].glyphs[0].advance;
  const float slack = 100.0f - 6.0f * adv;
  struct Case {
    float max;
    float extra;
  };
  const Case cases[] = {
      {10.0f, slack / 5.0f}, {0.5f, std::min(slack / 5.0f, 5.0f)}, {0.1f, 1.0f}, {0.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    st.letter_spacing_max = c.max;
    const Run r = assemble(st, shaped, {line_of(0, 6, 6, 0.0f), line_of(0, 1, 1)});
    const LayoutLine& line = r.layout.lines[0];
    const std::vector<PositionedGlyph>& g = line.runs.at(0).glyphs;
    ASSERT_EQ(g.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(g[i].advance, adv + c.extra, 1e-4) << i;
    EXPECT_NEAR(g[5].advance, adv, 1e-4);
    EXPECT_NEAR(right_edge(line), slot_x0 + 6.0f * adv + 5.0f * c.extra, 1e-3);
  }
  // The last line of JustifyStart is not justified at all: no letter spacing either.
  st.letter_spacing_max = 10.0f;
  const Run r = assemble(st, shaped, {line_of(0, 6, 6, 0.0f, true)});
  EXPECT_NEAR(r.layout.lines[0].runs[0].glyphs[0].advance, adv, 1e-4);
}

// Whatever the cut, a line's glyphs are those reshape_range gives for its range: left to right,
// right to left, and joined Arabic, whose cuts fall between glyphs that must be shaped again.
TEST_F(Assembly, LineGlyphsAreTheCutRuns) {
  const std::string texts[] = {"office affluent flow",
                               "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD",
                               "\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    TextStyle st;
    st.text = text;
    st.spans = {span_of("DejaVu Sans", text.size())};
    const ShapedText shaped = shape(st);
    ASSERT_EQ(shaped.runs.size(), 1u);
    if (text == texts[2]) {
      // The shaping must give cuts that need shaping again, or the case shows nothing.
      EXPECT_TRUE(std::any_of(shaped.runs[0].glyphs.begin(), shaped.runs[0].glyphs.end(),
                              [](const ShapedGlyph& g) { return g.unsafe_to_break; }));
    }
    for (std::uint64_t p = 1; p < text.size(); ++p) {
      if ((static_cast<unsigned char>(text[p]) & 0xC0) == 0x80) continue;
      SCOPED_TRACE(p);
      const Run r =
          assemble(st, shaped, {line_of(0, p, p), line_of(p, text.size(), text.size(), 0, true)});
      ASSERT_EQ(r.layout.lines.size(), 2u);
      for (std::size_t i = 0; i < 2; ++i) {
        const LayoutLine& line = r.layout.lines[i];
        const std::vector<ShapedGlyph> want =
            reshape_range(text, shaped.runs[0], line.text_start, line.text_end);
        ASSERT_EQ(line.runs.size(), 1u);
        const std::vector<PositionedGlyph>& got = line.runs[0].glyphs;
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
          EXPECT_EQ(got[k].cluster, want[k].text_position);
          EXPECT_EQ(got[k].glyph_id, want[k].glyph_id);
          EXPECT_FLOAT_EQ(got[k].advance, want[k].advance);
        }
      }
    }
  }
}

// Too long for its slot: a centred or right line starts left of the slot, a left one never.
TEST_F(Assembly, OverwideLineOffsets) {
  const std::string text = "aaaaaaaaaaaaaaaaaaaaaaaaa";  // 25 cells of about 6 pt
  TextStyle st = mono_style(text);
  st.start_indent = 4.0f;
  const ShapedText shaped = shape(st);
  const float width = shaped.runs[0].glyphs[0].advance * 25.0f;
  const float available = 100.0f - 4.0f;
  ASSERT_GT(width, available);
  const std::vector<LineRange> lines = {line_of(0, 25, 25, 0.0f, true)};
  st.align = TextAlign::Center;
  EXPECT_NEAR(left_edge(assemble(st, shaped, lines).layout.lines[0]),
              slot_x0 + 4.0f + (available - width) / 2.0f, 1e-3);
  st.align = TextAlign::End;
  EXPECT_NEAR(left_edge(assemble(st, shaped, lines).layout.lines[0]),
              slot_x0 + 4.0f + available - width, 1e-3);
  st.align = TextAlign::Start;
  EXPECT_NEAR(left_edge(assemble(st, shaped, lines).layout.lines[0]), slot_x0 + 4.0f, 1e-4);
  st.align = TextAlign::JustifyStart;
  EXPECT_NEAR(left_edge(assemble(st, shaped, lines).layout.lines[0]), slot_x0 + 4.0f, 1e-4);
}

// Tab stops: where the text after a tab starts (or ends) for each kind of stop.
TEST_F(Assembly, Tabs) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<TabStop> stops;
    std::uint64_t cluster;  // the glyph whose position is checked
    float cells_before;     // ... sits at the stop minus this many cells
    float stop;
  };
  const auto left = [](float p) { return TabStop{TabStop::no_leader, TabStop::align_left, p}; };
  const Case cases[] = {
      {"left stop", "ab\tc", {left(50.0f)}, 3, 0.0f, 50.0f},
      {"the first stop past the pen wins",
       "abcdefghi\tc",
       {left(70.0f), left(30.0f)},
       10,
       0.0f,
       70.0f},
      // Nine cells (about 54 pt) are past the stop at 50: the next multiple of 36 after 54.
      {"past the last stop", "abcdefghi\tc", {left(50.0f)}, 10, 0.0f, 72.0f},
      {"no stops", "ab\tc", {}, 3, 0.0f, 36.0f},
      {"right stop", "a\tbcd", {{TabStop::no_leader, TabStop::align_right, 60.0f}}, 2, 3.0f, 60.0f},
      {"centre stop",
       "a\tbcd",
       {{TabStop::no_leader, TabStop::align_center, 60.0f}},
       2,
       1.5f,
       60.0f},
      {"decimal stop", "a\t12.50", {{TabStop::no_leader, '.', 60.0f}}, 2, 2.0f, 60.0f},
      {"decimal character missing", "a\t1250", {{TabStop::no_leader, '.', 60.0f}}, 2, 4.0f, 60.0f},
      {"decimal measured up to the next tab",
       "a\t12\t5.0",
       {{TabStop::no_leader, '.', 40.0f}, left(80.0f)},
       2,
       2.0f,
       40.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextStyle st = mono_style(c.text);
    st.tab_stops = c.stops;
    st.first_line_indent = 5.0f;
    const ShapedText shaped = shape(st);
    const float adv = shaped.runs[0].glyphs[0].advance;
    const Run r = assemble(st, shaped, {line_of(0, c.text.size(), c.text.size(), 0.0f, true)});
    const PositionedGlyph* g = glyph_at(r.layout.lines[0], c.cluster);
    ASSERT_NE(g, nullptr);
    // Stops count from the line's content start, after the indent.
    EXPECT_NEAR(g->x, slot_x0 + 5.0f + c.stop - c.cells_before * adv, 1e-3);
  }
}

// A right stop that the following text overruns: the tab gets no advance.
TEST_F(Assembly, TabWithoutRoomGetsNoAdvance) {
  const std::string text = "abc\tdefghij";
  TextStyle st = mono_style(text);
  st.tab_stops = {{TabStop::no_leader, TabStop::align_right, 30.0f}};
  const ShapedText shaped = shape(st);
  const Run r = assemble(st, shaped, {line_of(0, text.size(), text.size(), 0.0f, true)});
  EXPECT_EQ(glyph_at(r.layout.lines[0], 3)->advance, 0.0f);
  EXPECT_NEAR(glyph_at(r.layout.lines[0], 4)->x, glyph_at(r.layout.lines[0], 3)->x, 1e-4);
}

// A dot leader fills the tab's gap with whole dots, half a dot clear of each end, in a run of
// its own after the text.
TEST_F(Assembly, Leader) {
  const std::string text = "ab\tc";
  TextStyle st = mono_style(text);
  st.tab_stops = {{'.', TabStop::align_left, 80.0f}};
  st.spans[0].color = 0x112233FF;
  const ShapedText shaped = shape(st);
  const float adv = shaped.runs[0].glyphs[0].advance;
  const Run r = assemble(st, shaped, {line_of(0, 4, 4, 0.0f, true)});
  const LayoutLine& line = r.layout.lines[0];
  ASSERT_EQ(line.runs.size(), 2u);
  const GlyphRun& leader = line.runs[1];
  const float gap0 = slot_x0 + 2.0f * adv;
  const float gap1 = slot_x0 + 80.0f;
  // Mono: a dot is one cell wide.
  const std::size_t want = static_cast<std::size_t>(std::floor((gap1 - gap0 - adv) / adv));
  ASSERT_EQ(leader.glyphs.size(), want);
  EXPECT_FALSE(leader.rtl);
  EXPECT_EQ(leader.color, 0x112233FFu);
  EXPECT_EQ(leader.font, shaped.runs[0].font);
  for (std::size_t i = 0; i < leader.glyphs.size(); ++i) {
    const PositionedGlyph& g = leader.glyphs[i];
    EXPECT_EQ(g.glyph_id, shaped.runs[0].font->face->face().glyph_for_char('.'));
    EXPECT_EQ(g.cluster, 0u);
    EXPECT_NEAR(g.x, gap0 + adv * 0.5f + adv * static_cast<float>(i), 1e-3);
    EXPECT_LE(g.x + g.advance, gap1 - adv * 0.5f + 1e-3);
    EXPECT_FLOAT_EQ(g.y, first_baseline);
  }
  // On a later line the leader's glyphs belong to the line's own text.
  const std::string two_lines = "xy ab\tc";
  TextStyle st2 = mono_style(two_lines);
  st2.tab_stops = st.tab_stops;
  const ShapedText shaped2 = shape(st2);
  const Run second = assemble(st2, shaped2, {line_of(0, 2, 3), line_of(3, 7, 7, 0.0f, true)});
  ASSERT_EQ(second.layout.lines[1].runs.size(), 2u);
  EXPECT_EQ(second.layout.lines[1].runs[1].glyphs.size(), want);
  for (const PositionedGlyph& g : second.layout.lines[1].runs[1].glyphs) EXPECT_EQ(g.cluster, 3u);

  // A leader the font cannot draw is dropped; the tab keeps its advance.
  st.tab_stops = {{0x10FFFD, TabStop::align_left, 80.0f}};
  const Run none = assemble(st, shaped, {line_of(0, 4, 4, 0.0f, true)});
  EXPECT_EQ(none.layout.lines[0].runs.size(), 1u);
  EXPECT_NEAR(glyph_at(none.layout.lines[0], 3)->x, gap1, 1e-3);
}

// A left-to-right paragraph "abc אבג 123 דהו def": the Hebrew words (level 1) swap, while the
// number between them (level 2) keeps its reading order; boxes stay in visual order.
TEST_F(Assembly, MixedDirections) {
  const std::string text = "abc \u05D0\u05D1\u05D2 123 \u05D3\u05D4\u05D5 def";
  TextStyle st;
  st.text = text;
  st.spans = {span_of("DejaVu Sans", text.size())};
  st.direction = BaseDirection::LeftToRight;
  const ShapedText shaped = shape(st);
  const Run r = assemble(st, shaped, {line_of(0, text.size(), text.size(), 0.0f, true)});
  const LayoutLine& line = r.layout.lines[0];
  EXPECT_FALSE(line.rtl);
  const std::uint64_t alef = 4, gimel = 8, one = 11, three = 13, dalet = 15, vav = 19, d = 22;
  const auto x_of = [&](std::uint64_t p) {
    const PositionedGlyph* g = glyph_at(line, p);
    EXPECT_NE(g, nullptr) << p;
    return g ? g->x : 0.0f;
  };
  EXPECT_LT(x_of(0), x_of(vav));
  EXPECT_LT(x_of(vav), x_of(dalet));
  EXPECT_LT(x_of(dalet), x_of(one));
  EXPECT_LT(x_of(one), x_of(three));  // level 2: in reading order
  EXPECT_LT(x_of(three), x_of(gimel));
  EXPECT_LT(x_of(gimel), x_of(alef));
  EXPECT_LT(x_of(alef), x_of(d));
  bool saw_level2 = false;
  for (const GlyphRun& run : line.runs) {
    if (run.glyphs.front().cluster >= one && run.glyphs.front().cluster <= three) {
      saw_level2 = true;
      EXPECT_FALSE(run.rtl);
    }
  }
  EXPECT_TRUE(saw_level2);
  // Glyph runs and grapheme boxes both read left to right.
  for (std::size_t i = 1; i < line.runs.size(); ++i) {
    EXPECT_LE(line.runs[i - 1].glyphs.front().x, line.runs[i].glyphs.front().x + 1e-3);
  }
  ASSERT_FALSE(line.graphemes.empty());
  for (std::size_t i = 1; i < line.graphemes.size(); ++i) {
    EXPECT_LE(line.graphemes[i - 1].x1, line.graphemes[i].x0 + 1e-3) << i;
  }
  // Every character has its box; the Hebrew words and the spaces beside the number (level 1)
  // are marked right to left, the number (level 2) is not.
  EXPECT_EQ(line.graphemes.size(), 19u);
  for (const GraphemeBox& b : line.graphemes) {
    EXPECT_EQ(b.rtl,
              (b.start >= alef && b.start <= gimel + 2) || (b.start >= three + 1 && b.start <= vav))
        << b.start;
  }
}

// Grapheme boxes of clusters of several characters: a base with its mark is one box; the
// lam-alef ligature of Arabic is split into two equal boxes, lam on the right.
TEST_F(Assembly, ClusterGraphemes) {
  {
    const std::string text = "ae\u0301b";
    TextStyle st;
    st.text = text;
    st.spans = {span_of("DejaVu Sans", text.size())};
    const ShapedText shaped = shape(st);
    const Run r = assemble(st, shaped, {line_of(0, text.size(), text.size(), 0.0f, true)});
    const std::vector<GraphemeBox>& g = r.layout.lines[0].graphemes;
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[1].start, 1u);
    EXPECT_EQ(g[1].end, 4u);
    EXPECT_FLOAT_EQ(g[1].x0, g[0].x1);
    EXPECT_FLOAT_EQ(g[2].x0, g[1].x1);
  }
  const std::string text = "\u0633\u0644\u0627\u0645";  // seen, lam, alef, meem
  TextStyle st;
  st.text = text;
  st.spans = {span_of("DejaVu Sans", text.size())};
  const ShapedText shaped = shape(st);
  ASSERT_EQ(shaped.runs.size(), 1u);
  const auto lam_alef = std::count_if(shaped.runs[0].glyphs.begin(), shaped.runs[0].glyphs.end(),
                                      [](const ShapedGlyph& g) { return g.text_position == 2; });
  ASSERT_EQ(shaped.runs[0].glyphs.size(), 3u) << "no lam-alef ligature in this font";
  ASSERT_EQ(lam_alef, 1);
  const Run r = assemble(st, shaped, {line_of(0, text.size(), text.size(), 0.0f, true)});
  const std::vector<GraphemeBox>& g = r.layout.lines[0].graphemes;
  ASSERT_EQ(g.size(), 4u);
  // Visual order: meem, alef, lam, seen.
  const std::uint64_t starts[] = {6, 4, 2, 0};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(g[i].start, starts[i]) << i;
    EXPECT_EQ(g[i].end, starts[i] + 2) << i;
    EXPECT_TRUE(g[i].rtl);
    if (i > 0) {
      EXPECT_FLOAT_EQ(g[i].x0, g[i - 1].x1) << i;
    }
  }
  EXPECT_FLOAT_EQ(g[1].x1 - g[1].x0, g[2].x1 - g[2].x0);
}

// A line broken by hyphenation shows the hyphen at the end of the word: the left end right to
// left, the right end left to right. The hyphen has no box.
TEST_F(Assembly, Hyphen) {
  struct Case {
    const char* name;
    std::string text;
    BaseDirection direction;
    std::uint64_t break_at;
  };
  const Case cases[] = {
      {"right to left", "\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5", BaseDirection::RightToLeft, 6},
      {"left to right", "abcdef", BaseDirection::LeftToRight, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextStyle st;
    st.text = c.text;
    st.spans = {span_of("DejaVu Sans", c.text.size())};
    st.direction = c.direction;
    const ShapedText shaped = shape(st);
    const Run r = assemble(st, shaped,
                           {line_of(0, c.break_at, c.break_at, 0.0f, false, true),
                            line_of(c.break_at, c.text.size(), c.text.size(), 0.0f, true)});
    const LayoutLine& line = r.layout.lines[0];
    EXPECT_TRUE(line.hyphenated);
    ASSERT_EQ(line.runs.size(), 1u);
    const std::vector<PositionedGlyph>& g = line.runs[0].glyphs;
    const bool rtl = c.direction == BaseDirection::RightToLeft;
    const PositionedGlyph& hyphen = rtl ? g.front() : g.back();
    EXPECT_EQ(hyphen.cluster, c.break_at);
    EXPECT_EQ(hyphen.glyph_id, shaped.runs[0].font->face->face().glyph_for_char(U'\u2010'));
    EXPECT_FLOAT_EQ(hyphen.x, rtl ? left_edge(line) : right_edge(line) - hyphen.advance);
    for (const GraphemeBox& b : line.graphemes) EXPECT_LT(b.start, c.break_at);
    EXPECT_EQ(line.graphemes.size(), 3u);
    // The next line has no hyphen.
    EXPECT_EQ(r.layout.lines[1].runs[0].glyphs.size(), 3u);
  }
}

// The caret box of a line without text: at the content start, centred, or at the right edge
// for right alignment and for a right-to-left paragraph. An empty line inside a run counts too.
TEST_F(Assembly, EmptyLineCaret) {
  struct Case {
    const char* name;
    std::string text;
    BaseDirection direction;
    TextAlign align;
    LineRange line;
    float x;  // from the slot's left, indent 5 and end indent 3 (available 92)
  };
  const Case cases[] = {
      {"empty text, left to right", "", BaseDirection::LeftToRight, TextAlign::Start,
       line_of(0, 0, 0, 0, true), 5.0f},
      {"empty text, right to left", "", BaseDirection::RightToLeft, TextAlign::Start,
       line_of(0, 0, 0, 0, true), 97.0f},
      {"centred", "", BaseDirection::RightToLeft, TextAlign::Center, line_of(0, 0, 0, 0, true),
       51.0f},
      {"right", "", BaseDirection::LeftToRight, TextAlign::End, line_of(0, 0, 0, 0, true), 97.0f},
      {"a blank line between two others", "ab\n\ncd", BaseDirection::LeftToRight, TextAlign::Start,
       line_of(3, 3, 4, 0, true), 5.0f},
      {"a blank right-to-left line", "\u05D0\n\n\u05D1", BaseDirection::RightToLeft,
       TextAlign::Start, line_of(3, 3, 4, 0, true), 97.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextStyle st = mono_style(c.text);
    st.direction = c.direction;
    st.align = c.align;
    st.start_indent = 5.0f;
    st.end_indent = 3.0f;
    const ShapedText shaped = shape(st);
    const Run r = assemble(st, shaped, {c.line});
    const LayoutLine& line = r.layout.lines[0];
    EXPECT_TRUE(line.runs.empty());
    ASSERT_EQ(line.graphemes.size(), 1u);
    const GraphemeBox& b = line.graphemes[0];
    EXPECT_EQ(b.start, c.line.start);
    EXPECT_EQ(b.end, c.line.start);
    EXPECT_FLOAT_EQ(b.x0, slot_x0 + c.x);
    EXPECT_FLOAT_EQ(b.x1, slot_x0 + c.x);
    EXPECT_EQ(b.rtl, c.direction == BaseDirection::RightToLeft);
    EXPECT_EQ(line.rtl, c.direction == BaseDirection::RightToLeft);
  }
}

// A three-line drop capital: beside the first lines, on the third line's baseline (or where it
// would be), at the start indent whatever the first-line indent.
TEST_F(Assembly, DropCap) {
  const std::string text = "Dabc def";
  TextStyle st;
  st.text = text;
  // As the paragraph's breaking hands it over: the capital in a span of its own, enlarged.
  st.spans = {span_of("DejaVu Sans Mono", 1, 40.0f), span_of("DejaVu Sans Mono", text.size())};
  st.start_indent = 4.0f;
  st.first_line_indent = 15.0f;
  const ShapedText shaped = shape(st);
  ASSERT_GE(shaped.runs.size(), 2u);
  const float width = shaped.runs[0].glyphs[0].advance + 1.5f;

  struct Case {
    const char* name;
    std::vector<LineRange> lines;
    std::vector<LineSlot> slots;
    float baseline;
  };
  const std::vector<LineRange> two = {line_of(1, 4, 5), line_of(5, 8, 8, 0, true)};
  const std::vector<LineRange> three = {line_of(1, 3, 3), line_of(3, 4, 5),
                                        line_of(5, 8, 8, 0, true)};
  std::vector<LineSlot> far = slots_of(3);
  far[2].baseline = 70.0f;
  std::vector<LineSlot> other_column = far;
  other_column[2].slot = 1;
  const Case cases[] = {
      {"over two lines", two, slots_of(2), first_baseline + 2.0f * line_height},
      {"on the third line", three, far, 70.0f},
      {"the third line in another column", three, other_column,
       first_baseline + 2.0f * line_height},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Run r = assemble(st, shaped, c.lines, c.slots, 1, 3, width);
    ASSERT_EQ(r.layout.lines.size(), c.lines.size());
    const LayoutLine& first = r.layout.lines[0];
    ASSERT_GE(first.runs.size(), 2u);
    const GlyphRun& cap = first.runs[0];
    ASSERT_EQ(cap.glyphs.size(), 1u);
    EXPECT_EQ(cap.glyphs[0].cluster, 0u);
    EXPECT_FLOAT_EQ(cap.size, 40.0f);
    EXPECT_FLOAT_EQ(cap.glyphs[0].x, slot_x0 + 4.0f);
    EXPECT_FLOAT_EQ(cap.glyphs[0].y, c.baseline);
    ASSERT_FALSE(first.graphemes.empty());
    EXPECT_EQ(first.graphemes[0].start, 0u);
    EXPECT_EQ(first.graphemes[0].end, 1u);
    EXPECT_FLOAT_EQ(first.graphemes[0].x0, slot_x0 + 4.0f);
    EXPECT_FLOAT_EQ(first.graphemes[0].x1, slot_x0 + 4.0f + shaped.runs[0].glyphs[0].advance);
    // The text beside it is indented by the capital's width; the first line also by its own
    // indent. Lines past the capital are not.
    EXPECT_FLOAT_EQ(glyph_at(first, 1)->x, slot_x0 + 4.0f + 15.0f + width);
    EXPECT_FLOAT_EQ(left_edge(r.layout.lines[1]), slot_x0 + 4.0f + width);
    if (c.lines.size() == 3) {
      EXPECT_FLOAT_EQ(left_edge(r.layout.lines[2]), slot_x0 + 4.0f + width);
    }
    for (std::size_t i = 1; i < r.layout.lines.size(); ++i) {
      for (const GlyphRun& run : r.layout.lines[i].runs) EXPECT_FLOAT_EQ(run.size, 10.0f);
    }
  }
}

// Underline and strike-through from the font's own positions and thicknesses, per run, with the
// run's baseline shift; a run whose span is unknown gets neither and colour 0.
TEST_F(Assembly, Decorations) {
  const std::string text = "ab cd";
  TextStyle st;
  st.text = text;
  TextSpan plain = span_of("DejaVu Sans", 3, 10.0f);
  plain.underline = true;
  plain.strikethrough = true;
  plain.color = 0xAA0000FF;
  TextSpan raised = span_of("DejaVu Sans", text.size(), 20.0f);
  raised.underline = true;
  raised.baseline_shift = 3.0f;
  raised.color = 0x00BB00FF;
  st.spans = {plain, raised};
  const ShapedText shaped = shape(st);
  ASSERT_EQ(shaped.runs.size(), 2u);
  const Run r = assemble(st, shaped, {line_of(0, 5, 5, 0.0f, true)});
  const LayoutLine& line = r.layout.lines[0];
  ASSERT_EQ(line.decorations.size(), 3u);
  const FontInstance& font = *shaped.runs[0].font;
  const auto expect = [&](const LineDecoration& d, const GlyphRun& run, const ShapedRun& shaped_run,
                          LineDecoration::Kind kind) {
    const float scale = shaped_run.size / font.units_per_em;
    const bool under = kind == LineDecoration::Kind::Underline;
    const float t = scale * (under ? font.underline_thickness : font.strikeout_thickness);
    const float p = scale * (under ? font.underline_position : font.strikeout_position);
    EXPECT_EQ(d.kind, kind);
    EXPECT_FLOAT_EQ(d.thickness, t);
    EXPECT_FLOAT_EQ(d.y, first_baseline + t / 2.0f - p + shaped_run.baseline_offset);
    EXPECT_FLOAT_EQ(d.x0, run.glyphs.front().x);
    EXPECT_FLOAT_EQ(d.x1, run.glyphs.back().x + run.glyphs.back().advance);
    EXPECT_EQ(d.color, run.color);
  };
  expect(line.decorations[0], line.runs[0], shaped.runs[0], LineDecoration::Kind::Underline);
  expect(line.decorations[1], line.runs[0], shaped.runs[0], LineDecoration::Kind::Strikethrough);
  expect(line.decorations[2], line.runs[1], shaped.runs[1], LineDecoration::Kind::Underline);
  EXPECT_LT(shaped.runs[1].baseline_offset, 0.0f);   // raised: y is downwards
  EXPECT_GT(line.decorations[0].y, first_baseline);  // underline below the baseline
  EXPECT_LT(line.decorations[1].y, first_baseline);  // strike-through above it
  EXPECT_EQ(line.runs[0].color, 0xAA0000FFu);
  EXPECT_FLOAT_EQ(line.runs[1].glyphs[0].y, first_baseline + shaped.runs[1].baseline_offset);

  ShapedText unknown = shaped;
  unknown.runs[1].span_index = 7;
  const Run u = assemble(st, unknown, {line_of(0, 5, 5, 0.0f, true)});
  EXPECT_EQ(u.layout.lines[0].decorations.size(), 2u);
  EXPECT_EQ(u.layout.lines[0].runs[1].color, 0u);
}

// The line records take the range, the slot, the measured metrics where there are any, and
// assembly stops at the first line without slot, keeping the lines before it.
TEST_F(Assembly, LineRecordsAndStop) {
  const std::string text = "ab cd ef";
  TextStyle st = mono_style(text);
  const ShapedText shaped = shape(st);
  const std::vector<LineRange> lines = {line_of(0, 2, 3), line_of(3, 5, 6),
                                        line_of(6, 8, 8, 0, true)};
  std::vector<LineSlot> slots = slots_of(3);
  slots[1].x0 = 20.0f;
  slots[1].x1 = 60.0f;
  SlotSearch search = search_of();
  search.metrics = {{9.0f, 3.0f, 14.0f}};
  TextLayout layout;
  const AssemblyInput in{st, shaped, lines, slots, search, 10.0f, 0, 0, 0.0f};
  EXPECT_EQ(assemble_lines(in, layout), std::nullopt);
  ASSERT_EQ(layout.lines.size(), 3u);
  const LayoutLine& l1 = layout.lines[1];
  EXPECT_EQ(l1.text_start, 3u);
  EXPECT_EQ(l1.text_end, 5u);
  EXPECT_EQ(l1.next_start, 6u);
  EXPECT_EQ(l1.frame, 2u);
  EXPECT_EQ(l1.column, 1u);
  EXPECT_FLOAT_EQ(l1.slot_x, 20.0f);
  EXPECT_FLOAT_EQ(l1.slot_width, 40.0f);
  EXPECT_FLOAT_EQ(l1.baseline, first_baseline + line_height);
  EXPECT_FLOAT_EQ(layout.lines[0].ascent, 9.0f);
  EXPECT_FLOAT_EQ(layout.lines[0].descent, 3.0f);
  EXPECT_FLOAT_EQ(l1.ascent, 8.0f);  // past the measured ones: the defaults
  EXPECT_FLOAT_EQ(l1.runs[0].glyphs[0].x, 20.0f);
  EXPECT_FLOAT_EQ(l1.runs[0].glyphs[0].y, first_baseline + line_height);

  slots[1].found = false;
  TextLayout stopped;
  const AssemblyInput in2{st, shaped, lines, slots, search, 10.0f, 0, 0, 0.0f};
  EXPECT_EQ(assemble_lines(in2, stopped), std::optional<std::uint64_t>(1));
  EXPECT_EQ(stopped.lines.size(), 1u);
}

}  // namespace
}  // namespace text
