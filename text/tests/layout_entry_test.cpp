/*
 * Checks the layout entry's helpers one at a time, with no fonts loaded: the clamping of a style's
 * numbers, the turning of frames into column slots, and the passes that move or index finished
 * lines. The clamp and slot tests compare returned values, while anchor_lines and align_vertically
 * change their lines in place. Those lines are made by line_at, whose fixed ascent of 8 and
 * descent of 2 enter the expected numbers, so changing either one there changes results in several
 * tests.
 */
#include "text/layout_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "geometry/path.h"

namespace text {
namespace {

// NaN has no nearest bound, so the clamp tests expect a fallback value for it, or the loss of its
// entry in a variations list. An infinity ends at the bound on its own side.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TextStyle one_span(float size) {
  TextStyle style;
  style.text = "abc";
  TextSpan span;
  span.size = size;
  // The end equals the length of "abc", so the one span covers the whole text.
  span.end = 3;
  style.spans.push_back(span);
  return style;
}

// Sizes are held to 0.1 through 10000: zero and negative sizes rise to the lower bound, and NaN
// becomes 12 rather than either bound.
TEST(ClampLayoutStyle, SpanSizes) {
  const struct {
    float given, used;
  } cases[] = {{kNaN, 12.0f},        {0.0f, 0.1f},     {-5.0f, 0.1f},
               {20000.0f, 10000.0f}, {kInf, 10000.0f}, {9.0f, 9.0f}};
  for (const auto& c : cases) {
    EXPECT_EQ(clamp_layout_style(one_span(c.given)).spans[0].size, c.used) << c.given;
  }
}

TEST(ClampLayoutStyle, SpanNumbersAndVariations) {
  TextStyle style = one_span(12.0f);
  TextSpan& span = style.spans[0];
  span.tracking = -kInf;
  span.baseline_shift = kNaN;
  span.horizontal_scale = 0.0f;
  span.variations = {{0x77676874, kNaN}, {0x77647468, 1e9f}};
  // The result is a separate style, which lets the end of the test compare it with the untouched
  // input.
  const TextStyle out = clamp_layout_style(style);
  EXPECT_EQ(out.spans[0].tracking, -10000.0f);
  EXPECT_EQ(out.spans[0].baseline_shift, 0.0f);
  EXPECT_EQ(out.spans[0].horizontal_scale, 0.01f);
  // The NaN entry goes; a huge value stays for the shaper to clamp to its axis.
  ASSERT_EQ(out.spans[0].variations.size(), 1u);
  EXPECT_EQ(out.spans[0].variations[0].tag, 0x77647468u);
  EXPECT_EQ(out.spans[0].variations[0].value, 1e9f);
  // The caller's style is left as it was.
  EXPECT_EQ(style.spans[0].variations.size(), 2u);
}

// The bounds depend on the kind: 500 is cut to 100 as a Relative height but stays 500 as an
// Absolute one. The NaN fallback differs too, 1.2 against 12.
TEST(ClampLayoutStyle, LineHeightByKind) {
  const struct {
    LineHeight::Kind kind;
    float given, used;
  } cases[] = {
      {LineHeight::Kind::Relative, 500.0f, 100.0f}, {LineHeight::Kind::Relative, kNaN, 1.2f},
      {LineHeight::Kind::Relative, -1.0f, 0.0f},    {LineHeight::Kind::Absolute, 500.0f, 500.0f},
      {LineHeight::Kind::Absolute, kNaN, 12.0f},    {LineHeight::Kind::Absolute, 1e9f, 100000.0f},
  };
  for (const auto& c : cases) {
    TextStyle style;
    style.line_height = {c.kind, c.given};
    const TextStyle out = clamp_layout_style(style);
    // Clamping the value must not turn one kind into the other, since the same number means a
    // different height under each.
    EXPECT_EQ(out.line_height.kind, c.kind);
    EXPECT_EQ(out.line_height.value, c.used) << c.given;
  }
}

// Both flags are set to the opposite of what is expected back, so the test fails if the clamp
// merely passes them through.
TEST(ClampLayoutStyle, ParagraphNumbersAndForcedFlags) {
  TextStyle style;
  style.tab_interval = 0.0f;
  style.tab_stops = {{TabStop::no_leader, TabStop::align_left, 1e9f},
                     {TabStop::no_leader, TabStop::align_left, kNaN}};
  style.hyphen_penalty = kNaN;
  style.start_indent = -kInf;
  style.space_after = 1e9f;
  style.word_spacing_min = -1.0f;
  style.word_spacing = kNaN;
  style.word_spacing_max = 1000.0f;
  style.letter_spacing_max = 50.0f;
  style.hyphenate = true;
  style.single_line_breaking = false;
  const TextStyle out = clamp_layout_style(style);
  EXPECT_EQ(out.tab_interval, 1.0f);
  EXPECT_EQ(out.tab_stops[0].position, 100000.0f);
  // A tab stop at NaN moves to 0 and keeps its place in the list, unlike a NaN variation, which is
  // removed.
  EXPECT_EQ(out.tab_stops[1].position, 0.0f);
  EXPECT_EQ(out.hyphen_penalty, 50.0f);
  EXPECT_EQ(out.start_indent, -100000.0f);
  EXPECT_EQ(out.space_after, 100000.0f);
  EXPECT_EQ(out.word_spacing_min, 0.0f);
  EXPECT_EQ(out.word_spacing, 1.0f);
  EXPECT_EQ(out.word_spacing_max, 100.0f);
  EXPECT_EQ(out.letter_spacing_max, 10.0f);
  EXPECT_FALSE(out.hyphenate);
  EXPECT_TRUE(out.single_line_breaking);
  // An untouched style yields 36, so the 1 above is the lower bound for a given interval and not
  // the default.
  EXPECT_EQ(clamp_layout_style(TextStyle{}).tab_interval, 36.0f);
}

TEST(PrepareColumnSlots, TheLayoutFrameIsOneOpenColumn) {
  const TextFrame frame = layout_frame(7.2);
  const auto slots = prepare_column_slots(std::span(&frame, 1));
  ASSERT_EQ(slots.size(), 1u);
  EXPECT_EQ(slots[0].left, 0.0f);
  EXPECT_EQ(slots[0].right, 1000000.0f);
  EXPECT_EQ(slots[0].top, 7.2f);
  // An infinite bottom is how a slot shows that it is open; the missing outline edges mark a plain
  // rectangle.
  EXPECT_EQ(slots[0].bottom, kInf);
  EXPECT_FALSE(slots[0].outline_edges.has_value());
}

TEST(PrepareColumnSlots, ColumnsInsideTheInset) {
  TextFrame frame;
  frame.shape = FrameRect{300, 100, 0, 0};  // corners in either order
  frame.columns = 3;
  frame.column_gap = 12.0f;
  frame.inset = 10.0f;
  frame.baseline_grid = BaselineGrid{2.0f, 14.0f};
  const auto slots = prepare_column_slots(std::span(&frame, 1));
  ASSERT_EQ(slots.size(), 3u);
  // The inset leaves 300 - 20 = 280, and two gaps of 12 take 24, so each column is 256 / 3, about
  // 85.33 wide. They start near 10, 107.33 and 204.67, and the last ends at 290, the inset's right
  // edge.
  const double w = (280.0 - 24.0) / 3.0;
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(slots[i].column, i);
    // Thirds are not exact in binary, so the sides are compared with a small tolerance; top and
    // bottom are whole numbers and can be compared exactly.
    EXPECT_FLOAT_EQ(slots[i].left, float(10.0 + i * (w + 12.0)));
    EXPECT_FLOAT_EQ(slots[i].right, float(10.0 + i * (w + 12.0) + w));
    EXPECT_EQ(slots[i].top, 10.0f);
    EXPECT_EQ(slots[i].bottom, 90.0f);
    ASSERT_TRUE(slots[i].baseline_grid.has_value());
    EXPECT_EQ(slots[i].baseline_grid->pitch, 14.0f);
  }
}

TEST(PrepareColumnSlots, FramesThatHoldNoTextAreSkipped) {
  const auto rect = [](double x0, double y0, double x1, double y1, bool open = false) {
    TextFrame f;
    f.shape = FrameRect{x0, y0, x1, y1};
    f.open_bottom = open;
    return f;
  };
  const struct {
    TextFrame frame;
    std::size_t slots;
  } cases[] = {
      {rect(0, 0, 2e8, 10), 0},      // beyond the limit
      {rect(5, 0, 5, 10), 0},        // no width
      {rect(0, 5, 10, 5), 0},        // no height
      {rect(0, 5, 10, 5, true), 1},  // no height, but open at the bottom
      {rect(0, 0, 10, 10), 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prepare_column_slots(std::span(&c.frame, 1)).size(), c.slots);
  }
  // Columns never get narrower than 1; 0 columns count as one.
  TextFrame narrow = rect(0, 0, 10, 10);
  narrow.columns = 5;
  const auto slots = prepare_column_slots(std::span(&narrow, 1));
  // The column count is not cut to fit the frame: all five slots come back, each at the minimum
  // width. The assertion also guards the index 4 below.
  ASSERT_EQ(slots.size(), 5u);
  EXPECT_EQ(slots[4].right - slots[4].left, 1.0f);
  narrow.columns = 0;
  EXPECT_EQ(prepare_column_slots(std::span(&narrow, 1)).size(), 1u);
}

TEST(PrepareColumnSlots, PathFramesAndExclusions) {
  geometry::Path triangle;
  triangle.move_to({0, 0});
  triangle.line_to({100, 0});
  triangle.line_to({0, 80});
  triangle.close();
  // One corner lies beyond the coordinate limit. As an exclusion this path is dropped by itself,
  // and the frame that carries it still gets its slot.
  geometry::Path far_away;
  far_away.move_to({0, 0});
  far_away.line_to({3e8, 0});
  far_away.line_to({0, 10});
  far_away.close();
  TextFrame frame;
  frame.shape = triangle;
  frame.open_bottom = true;  // only a rectangle is open at the bottom
  frame.exclusions = {triangle, far_away};
  const TextFrame frames[] = {layout_frame(0.0), frame};
  const auto slots = prepare_column_slots(frames);
  ASSERT_EQ(slots.size(), 2u);
  // A slot records the index of its frame in the input, here 1 because the layout frame comes
  // first.
  EXPECT_EQ(slots[1].frame, 1u);
  EXPECT_EQ(slots[1].right, 100.0f);
  EXPECT_EQ(slots[1].bottom, 80.0f);
  ASSERT_TRUE(slots[1].outline_edges.has_value());
  // Two drawn lines and the closing one make three edges. The slot's right and bottom are those of
  // the triangle's bounding box.
  EXPECT_EQ(slots[1].outline_edges->size(), 3u);
  ASSERT_EQ(slots[1].exclusion_edges.size(), 1u);
  EXPECT_EQ(slots[1].exclusion_edges[0].size(), 3u);
}

// A line with one glyph at each box's start, boxes [x0, x1) given, and an underline across.
LayoutLine line_at(float baseline, std::vector<std::pair<float, float>> boxes, float slot_x = 0) {
  LayoutLine line;
  line.baseline = baseline;
  line.ascent = 8.0f;
  line.descent = 2.0f;
  line.slot_x = slot_x;
  GlyphRun run;
  for (const auto& [x0, x1] : boxes) {
    line.graphemes.push_back({0, 1, x0, x1, false});
    run.glyphs.push_back({0, 1, x0, baseline, x1 - x0});
  }
  // The run is added even without boxes, so such a line has one run with no glyphs.
  line.runs.push_back(run);
  // front() and back() are undefined on an empty vector, so a line without boxes gets no
  // underline.
  if (!boxes.empty()) {
    line.decorations.push_back({boxes.front().first, boxes.back().second, baseline + 1, 0.5f, 0,
                                LineDecoration::Kind::Underline});
  }
  return line;
}

TEST(AnchorLines, StartLinesBeginAtZeroAndTheFirstBaselineAtTheTop) {
  std::vector<LayoutLine> lines{line_at(18.0f, {{30, 40}, {40, 70}}, 30.0f),
                                line_at(30.0f, {{55, 60}}, 30.0f)};
  anchor_lines(lines, TextAlign::Start);
  EXPECT_EQ(lines[0].graphemes[0].x0, 0.0f);
  EXPECT_EQ(lines[0].runs[0].glyphs[1].x, 10.0f);
  EXPECT_EQ(lines[0].decorations[0].x0, 0.0f);
  EXPECT_EQ(lines[0].decorations[0].x1, 40.0f);
  EXPECT_EQ(lines[0].slot_x, 0.0f);
  EXPECT_EQ(lines[1].graphemes[0].x0, 0.0f);  // line by line
  // The slot position moves with its line: the box at 55 goes to 0, and 30 - 55 = -25.
  EXPECT_EQ(lines[1].slot_x, -25.0f);
  // A first line whose baseline was its slot top (10) plus its ascent (8) ends at 10.
  EXPECT_EQ(lines[0].baseline, 10.0f);
  EXPECT_EQ(lines[0].runs[0].glyphs[0].y, 10.0f);
  EXPECT_EQ(lines[0].decorations[0].y, 11.0f);
  // All lines move up by the first line's ascent, 30 - 8 = 22, which keeps the distance of 12
  // between them.
  EXPECT_EQ(lines[1].baseline, 22.0f);
}

TEST(AnchorLines, CentredAndEndLinesAndLinesWithoutBoxes) {
  std::vector<LayoutLine> lines{line_at(8.0f, {{30, 70}}), line_at(20.0f, {{100, 110}}),
                                line_at(32.0f, {}, 12.0f)};
  // anchor_lines works in place, so each alignment gets its own copy of the lines.
  auto centred = lines;
  anchor_lines(centred, TextAlign::Center);
  // The box from 30 to 70 has its middle at 50, so it moves to -20 through 20. The next line has
  // its middle at 105 and moves by that instead.
  EXPECT_EQ(centred[0].graphemes[0].x0, -20.0f);
  EXPECT_EQ(centred[0].graphemes[0].x1, 20.0f);
  EXPECT_EQ(centred[1].graphemes[0].x0, -5.0f);
  EXPECT_EQ(centred[2].slot_x, 0.0f);  // anchored by its slot
  auto ended = lines;
  anchor_lines(ended, TextAlign::End);
  EXPECT_EQ(ended[0].graphemes[0].x1, 0.0f);
  EXPECT_EQ(ended[1].graphemes[0].x1, 0.0f);
  // Only Center and End move the anchor; a justified line starts at 0.
  auto justified = lines;
  anchor_lines(justified, TextAlign::JustifyCenter);
  EXPECT_EQ(justified[1].graphemes[0].x0, 0.0f);
  std::vector<LayoutLine> none;
  // With no lines there is no first ascent to shift by, and the call must cope with that.
  anchor_lines(none, TextAlign::Center);
}

TEST(AlignVertically, MiddleBottomAndJustifyInABoundedSlot) {
  TextFrame frame;
  frame.shape = FrameRect{0, 0, 100, 100};
  ColumnSlot slot;
  slot.bottom = 100.0f;
  // The frame and slot are captured by reference, so the later change of slot.bottom reaches the
  // calls after it.
  const auto lay = [&](VerticalAlign align, std::size_t count, bool overflow = false) {
    frame.vertical_align = align;
    TextLayout layout;
    if (overflow) layout.overflow = 3;
    for (std::size_t k = 0; k < count; ++k) {
      layout.lines.push_back(line_at(10.0f + 12.0f * k, {{0, 5}}));
    }
    align_vertically(layout, std::span(&frame, 1), std::span(&slot, 1));
    std::vector<float> baselines;
    for (const auto& l : layout.lines) {
      baselines.push_back(l.baseline);
      // Glyphs and underline hold their own y, so they have to move together with the baseline.
      EXPECT_EQ(l.runs[0].glyphs[0].y, l.baseline);
      EXPECT_EQ(l.decorations[0].y, l.baseline + 1);
    }
    return baselines;
  };
  // Three lines end at 34 + 2: 64 free.
  EXPECT_EQ(lay(VerticalAlign::Top, 3), (std::vector<float>{10, 22, 34}));
  // Middle adds half of the free 64 to each line and Bottom adds all of it. Justify shares it over
  // the two gaps, 32 each: 22 + 32 = 54 and 34 + 64 = 98. A single line has no gap to widen, and a
  // layout that overflowed stays put.
  EXPECT_EQ(lay(VerticalAlign::Middle, 3), (std::vector<float>{42, 54, 66}));
  EXPECT_EQ(lay(VerticalAlign::Bottom, 3), (std::vector<float>{74, 86, 98}));
  EXPECT_EQ(lay(VerticalAlign::Justify, 3), (std::vector<float>{10, 54, 98}));
  EXPECT_EQ(lay(VerticalAlign::Justify, 1), (std::vector<float>{10}));
  EXPECT_EQ(lay(VerticalAlign::Justify, 3, true), (std::vector<float>{10, 22, 34}));
  // An open slot has no bottom to align to.
  slot.bottom = kInf;
  EXPECT_EQ(lay(VerticalAlign::Bottom, 2), (std::vector<float>{10, 22}));
}

TEST(FrameLines, RangesAndBottoms) {
  std::vector<LayoutLine> lines{line_at(10, {}), line_at(22, {}), line_at(-20, {})};
  lines[2].frame = 1;
  const auto frames = frame_lines(lines, 3);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].first_line, 0u);
  EXPECT_EQ(frames[0].end_line, 2u);
  // The last baseline plus its descent, 22 + 2. For the next frame -20 + 2 = -18 is raised to 0.
  EXPECT_EQ(frames[0].bottom, 24.0f);
  EXPECT_EQ(frames[1].first_line, 2u);
  EXPECT_EQ(frames[1].end_line, 3u);
  EXPECT_EQ(frames[1].bottom, 0.0f);  // never above 0
  // A frame that received no lines still has an entry, with an empty range.
  EXPECT_EQ(frames[2].end_line, frames[2].first_line);
}

}  // namespace
}  // namespace text
