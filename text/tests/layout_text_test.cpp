// The layout entry: the retry of a paragraph that failed a keep rule, and layout_text's forced
// switches, its first baseline at the top, the anchoring of Start and Center lines, the empty
// text, and what the result records about the flow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "text/itemize.h"
#include "text/layout_entry.h"
#include "text/paragraph.h"
#include "text/tests/layout_fonts.h"

namespace text {
namespace {

using Outcome = ParagraphOutcome::Kind;
constexpr float kInf = std::numeric_limits<float>::infinity();

// The callers' style in DejaVu Sans, a family of the test fonts.
TextStyle caption_style(std::string t, float size = 9.0f) {
  TextStyle style = plain_text_style(std::move(t), size);
  style.spans[0].family = "DejaVu Sans";
  return style;
}

std::pair<float, float> box_extent(const LayoutLine& line) {
  float left = kInf, right = -kInf;
  for (const GraphemeBox& b : line.graphemes) {
    left = std::min(left, b.x0);
    right = std::max(right, b.x1);
  }
  return {left, right};
}

LayoutLine line_at(std::uint64_t start) {
  LayoutLine line;
  line.text_start = start;
  return line;
}

TEST(FlowParagraph, RetryDropsTheLinesOfTheFailedTry) {
  TextLayout layout;
  layout.lines = {line_at(100)};  // an earlier paragraph's line stays
  FlowCursor cursor{1, 40.0f, 0};
  std::vector<RestartState> tries;
  std::vector<FlowCursor> cursors;
  const ParagraphOutcome outcome = flow_paragraph(
      layout, cursor, 2.5f,
      [&](FlowCursor& c, float carried, const RestartState& restart, TextLayout& into) {
        EXPECT_EQ(carried, 2.5f);
        tries.push_back(restart);
        cursors.push_back(c);
        into.lines.push_back(line_at(tries.size() * 10));
        into.lines.push_back(line_at(tries.size() * 10 + 1));
        c = {1, 99.0f, 1};
        if (tries.size() == 1) return ParagraphOutcome{Outcome::Restart, 1};
        return ParagraphOutcome{};
      });
  EXPECT_EQ(outcome.kind, Outcome::Done);
  ASSERT_EQ(tries.size(), 2u);
  EXPECT_TRUE(tries[0].checks);
  EXPECT_FALSE(tries[0].keep_count_set);
  EXPECT_TRUE(tries[1].keep_count_set);
  EXPECT_EQ(tries[1].keep_count, 1u);
  EXPECT_FALSE(tries[1].checks);
  // The retry starts from the cursor the paragraph started with.
  EXPECT_EQ(cursors[1].y, 40.0f);
  EXPECT_EQ(cursors[1].slot, 0u);
  ASSERT_EQ(layout.lines.size(), 3u);
  EXPECT_EQ(layout.lines[0].text_start, 100u);
  EXPECT_EQ(layout.lines[1].text_start, 20u);
  EXPECT_EQ(layout.lines[2].text_start, 21u);
  EXPECT_EQ(cursor.y, 99.0f);
}

class LayoutTextTest : public ::testing::Test {
 protected:
  FontRegistry registry = testing::layout_registry();
  HyphenationContext hyphenation{{}, "en"};
};

TEST_F(LayoutTextTest, FirstBaselineAtTopAndLinesFromZero) {
  const TextLayout layout = layout_text(caption_style("First line\nsecond, longer line\nthird"),
                                        7.2, registry, hyphenation);
  ASSERT_EQ(layout.lines.size(), 3u);
  EXPECT_FALSE(layout.overflow);
  EXPECT_NEAR(layout.lines[0].baseline, 7.2f, 1e-4f);
  for (const LayoutLine& line : layout.lines) {
    EXPECT_NEAR(box_extent(line).first, 0.0f, 1e-4f);
    ASSERT_FALSE(line.runs.empty());
    ASSERT_FALSE(line.runs[0].glyphs.empty());
    EXPECT_NEAR(line.runs[0].glyphs[0].y, line.baseline, 1e-4f);
  }
  EXPECT_NEAR(layout.lines[1].baseline - layout.lines[0].baseline, 9.0f * 1.2f, 1e-4f);
  ASSERT_EQ(layout.frames.size(), 1u);
  EXPECT_EQ(layout.frames[0].first_line, 0u);
  EXPECT_EQ(layout.frames[0].end_line, 3u);
  EXPECT_EQ(layout.end_cursor.started, 1u);
  ASSERT_EQ(layout.start_cursors.size(), 1u);
  EXPECT_EQ(layout.start_cursors[0].first.started, 0u);
}

TEST_F(LayoutTextTest, CenterLinesAreCentredOneByOne) {
  TextStyle style = caption_style("a\nmuch wider line\nmid line");
  style.align = TextAlign::Center;
  const TextLayout layout = layout_text(style, 0.0, registry, hyphenation);
  ASSERT_EQ(layout.lines.size(), 3u);
  float widest = 0.0f;
  for (const LayoutLine& line : layout.lines) {
    const auto [left, right] = box_extent(line);
    // The slot is 1,000,000 wide: its middle is only known to float precision there.
    EXPECT_NEAR(left, -right, 0.07f);
    widest = std::max(widest, right - left);
  }
  EXPECT_GT(widest,
            2.0f * (box_extent(layout.lines[0]).second - box_extent(layout.lines[0]).first));
}

TEST_F(LayoutTextTest, HyphenationAndOptimalBreakingAreForcedOff) {
  // At 10000 pt even a 1,000,000 pt wide frame wraps.
  std::string t;
  for (int i = 0; i < 14; ++i) t += "hyphenation consideration ";
  t.pop_back();
  TextStyle style = caption_style(t, 10000.0f);
  style.align = TextAlign::JustifyStart;
  const TextLayout layout = layout_text(style, 0.0, registry, hyphenation);
  const TextStyle clamped = clamp_layout_style(style);
  const std::vector<BreakItem> items =
      paragraph_break_items(clamped, itemize_text(clamped, registry), 0, hyphenation);
  ASSERT_GT(layout.lines.size(), 1u);
  for (std::size_t i = 0; i + 1 < layout.lines.size(); ++i) {
    const LayoutLine& line = layout.lines[i];
    EXPECT_FALSE(line.hyphenated);
    EXPECT_EQ(t[line.text_end], ' ');
    // First fit: the line with the next line's first word, its spaces shrunk as far as they
    // go, would not have fitted.
    const std::size_t word_end = std::min(t.find(' ', layout.lines[i + 1].text_start), t.size());
    float natural = 0.0f, shrink = 0.0f;
    for (const BreakItem& it : items) {
      if (it.start < line.text_start || it.end > word_end || it.kind == BreakItem::Kind::Penalty) {
        continue;
      }
      natural += it.width;
      shrink += it.shrink;
    }
    EXPECT_GT(natural - shrink, 1000000.0f) << i;
  }

  // The same style through the core with hyphenation left on hyphenates.
  const TextStyle direct = [&] {
    TextStyle s = clamp_layout_style(style);
    s.hyphenate = true;
    return s;
  }();
  const TextFrame frame = layout_frame(0.0);
  const std::vector<ColumnSlot> slots = prepare_column_slots(std::span(&frame, 1));
  TextLayout core;
  FlowCursor cursor;
  layout_paragraph(direct, slots, cursor, 0.0f, {}, registry, hyphenation, core);
  EXPECT_TRUE(std::any_of(core.lines.begin(), core.lines.end(),
                          [](const LayoutLine& l) { return l.hyphenated; }));
}

TEST_F(LayoutTextTest, EmptyTextAndFlowRecords) {
  TextStyle style = caption_style("");
  style.space_after = 6.0f;
  const TextLayout empty = layout_text(style, 7.2, registry, hyphenation);
  ASSERT_EQ(empty.lines.size(), 1u);
  EXPECT_TRUE(empty.lines[0].runs.empty());
  EXPECT_EQ(empty.lines[0].text_start, 0u);
  EXPECT_NEAR(box_extent(empty.lines[0]).first, 0.0f, 1e-4f);
  EXPECT_NEAR(empty.lines[0].baseline, 7.2f, 1e-4f);
  EXPECT_FALSE(empty.overflow);
  EXPECT_EQ(empty.pending_space, 6.0f);

  // The clamps reach the layout: a NaN size is laid out at 12.
  TextStyle nan = caption_style("x");
  nan.spans[0].size = std::numeric_limits<float>::quiet_NaN();
  const TextLayout twelve = layout_text(nan, 0.0, registry, hyphenation);
  ASSERT_EQ(twelve.lines.size(), 1u);
  ASSERT_FALSE(twelve.lines[0].runs.empty());
  EXPECT_EQ(twelve.lines[0].runs[0].size, 12.0f);
}

// Text no caller should send still lays out inside its bounds: malformed UTF-8, line and
// paragraph separators, soft hyphens at odd places, spans past the end or of size 0, a drop
// capital wider than the text, tab stops at NaN, and an exception map with points outside
// its word; by the core with hyphenation on and through layout_text.
TEST_F(LayoutTextTest, OddTextStaysInsideItsBounds) {
  const HyphenationContext odd{{{{"en", "hyphenation"}, {0, 1, 5, 100, 4000000000u}}}, "en"};
  const std::string texts[] = {
      "\xff",
      "ab\xe2\x82 cd\xff\xfe ef\n\xc0\x80gh",
      "\xad\xad\xc2",
      "\xc2\xad"
      "abc a\xc2\xad",
      "\t\t\r\n\u2028\u2029\u0085x",
      "hyphenation \xed\xa0\x80 hyphen\xc2\xad\xc2\xad"
      "ation",
      std::string("a\0b c", 5),
      "\u05D0\u05D1 abc \u05D2\t\u05D3 e\u0301\u0301\u0301 x\u200d\u200dy",
  };
  std::vector<ColumnSlot> slots(2);
  slots[0].left = 0, slots[0].right = 40, slots[0].top = 0, slots[0].bottom = 30;
  slots[1].left = 50, slots[1].right = 90, slots[1].top = 0, slots[1].bottom = kInf;
  slots[1].column = 1;
  for (const std::string& t : texts) {
    for (int variant = 0; variant < 4; ++variant) {
      SCOPED_TRACE(::testing::Message() << variant << " " << t);
      TextStyle style = caption_style(t, 10.0f);
      style.hyphen_min_word = 2;
      style.align = static_cast<TextAlign>(variant * 2);
      style.drop_cap = variant != 0;
      style.drop_cap_lines = 3;
      style.drop_cap_chars = variant == 1 ? 255 : 1;
      style.keep_lines_at_end = 2;
      style.keep_lines_at_start = 2;
      style.letter_spacing_max = 1.0f;
      style.tab_stops = {{'.', 'x', 10.0f},
                         {0x10FFFF, TabStop::align_right, 5.0f},
                         {'.', TabStop::align_center, std::numeric_limits<float>::quiet_NaN()}};
      if (variant == 2) {
        style.spans[0].end = t.size() + 100;
        TextSpan extra = style.spans[0];
        extra.end = 2;
        extra.no_break = true;
        extra.size = 0.0f;
        style.spans.push_back(extra);
      }
      if (variant == 3) style.spans.clear();
      const auto within = [&](const TextLayout& layout) {
        for (const LayoutLine& line : layout.lines) {
          EXPECT_LE(line.text_start, line.next_start);
          EXPECT_LE(line.next_start, t.size());
          for (const GlyphRun& run : line.runs) {
            for (const PositionedGlyph& g : run.glyphs) EXPECT_LE(g.cluster, t.size());
          }
          for (const GraphemeBox& b : line.graphemes) EXPECT_LE(b.end, t.size());
        }
      };
      TextLayout core;
      FlowCursor cursor;
      layout_paragraph(style, slots, cursor, 0.0f, {}, registry, odd, core);
      within(core);
      within(layout_text(style, 0.0, registry, odd));
    }
  }
}

}  // namespace
}  // namespace text
