// Line slots: baselines down a column, the baseline grid, exclusions and outlines, slot changes,
// and the edge geometry (flattening, scanline spans by the nonzero rule).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "text/line_slot.h"

namespace text {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();

ColumnSlot rect_slot(float left, float right, float top, float bottom) {
  ColumnSlot s;
  s.left = left, s.right = right, s.top = top, s.bottom = bottom;
  return s;
}

SlotSearch search_over(std::vector<ColumnSlot> slots, LineMetrics m = {10.0f, 3.0f, 14.4f}) {
  SlotSearch s;
  s.column_slots = std::move(slots);
  s.default_metrics = m;
  s.min_width = 1.0f;
  return s;
}

std::vector<Edge> rectangle(double x0, double y0, double x1, double y1) {
  // Clockwise in y-down coordinates.
  return {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
}

TEST(LineSlot, LinesGoDownAnOpenColumn) {
  SlotSearch s = search_over({rect_slot(0, 1000000, 7.2f, inf)});
  const LineSlot l0 = find_line_slot(s, 0);
  ASSERT_TRUE(l0.found);
  EXPECT_EQ(l0.slot, 0u);
  EXPECT_FLOAT_EQ(l0.baseline, 7.2f + 10.0f);
  EXPECT_FLOAT_EQ(l0.x0, 0.0f);
  EXPECT_FLOAT_EQ(l0.x1, 1000000.0f);
  const LineSlot l1 = find_line_slot(s, 1);
  EXPECT_FLOAT_EQ(l1.baseline, l0.baseline + 14.4f);
  // Asking for line 3 fills the cache up to it, in order.
  const LineSlot l3 = find_line_slot(s, 3);
  EXPECT_EQ(s.slots_found.size(), 4u);
  EXPECT_EQ(s.cursors.size(), 4u);
  EXPECT_FLOAT_EQ(l3.baseline, l0.baseline + 3 * 14.4f);
  EXPECT_EQ(s.cursors[3].started, 1u);
  EXPECT_FLOAT_EQ(s.cursors[3].y, l3.baseline);
  // Measured metrics of a line take over from the default.
  SlotSearch m = search_over({rect_slot(0, 100, 0, inf)});
  m.metrics = {{20.0f, 5.0f, 30.0f}};
  EXPECT_FLOAT_EQ(find_line_slot(m, 0).baseline, 20.0f);
  EXPECT_FLOAT_EQ(find_line_slot(m, 1).baseline, 20.0f + 14.4f);  // line 1 uses the default
}

TEST(LineSlot, ContinuingFlowAddsTheFirstSpace) {
  SlotSearch s = search_over({rect_slot(0, 100, 0, inf)});
  s.start = FlowCursor{1, 50.0f, 0};
  s.first_space = 6.0f;
  EXPECT_FLOAT_EQ(find_line_slot(s, 0).baseline, 50.0f + 14.4f + 6.0f);
  EXPECT_FLOAT_EQ(find_line_slot(s, 1).baseline, 50.0f + 2 * 14.4f + 6.0f);
}

TEST(LineSlot, BaselineGridSnaps) {
  struct Case {
    float top;
    float want0, want1;
  };
  // Candidate = top + ascent 10: 12.0005 lies within the allowance of 12; 12.5 goes to 24. The
  // next line (14.4 further) snaps up to the next grid line.
  const Case cases[] = {{2.0005f, 12.0f, 36.0f}, {2.5f, 24.0f, 48.0f}, {-20.0f, 0.0f, 24.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    ColumnSlot slot = rect_slot(0, 100, c.top, inf);
    slot.baseline_grid = BaselineGrid{0.0f, 12.0f};
    SlotSearch s = search_over({slot});
    s.snap_to_grid = true;
    EXPECT_FLOAT_EQ(find_line_slot(s, 0).baseline, c.want0);
    EXPECT_FLOAT_EQ(find_line_slot(s, 1).baseline, c.want1);
  }
  // Without the style's switch, or with a pitch below 1, the grid is ignored.
  ColumnSlot slot = rect_slot(0, 100, 2.5f, inf);
  slot.baseline_grid = BaselineGrid{0.0f, 12.0f};
  SlotSearch off = search_over({slot});
  EXPECT_FLOAT_EQ(find_line_slot(off, 0).baseline, 12.5f);
  slot.baseline_grid = BaselineGrid{0.0f, 0.5f};
  SlotSearch small = search_over({slot});
  small.snap_to_grid = true;
  EXPECT_FLOAT_EQ(find_line_slot(small, 0).baseline, 12.5f);
}

TEST(LineSlot, ExclusionsCutTheLine) {
  struct Case {
    const char* name;
    std::vector<Edge> exclusion;
    float want_x0, want_x1;
  };
  const Case cases[] = {
      {"a horizontal edge blocks its x range", {{20, 5, 60, 5}}, 60, 100},
      {"two equal intervals: the right one", {{40, 5, 60, 5}}, 60, 100},
      {"a box on the right leaves the left", rectangle(70, 0, 120, 30), 0, 70},
      {"a box below the band changes nothing", rectangle(10, 50, 90, 60), 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColumnSlot slot = rect_slot(0, 100, 0, inf);
    slot.exclusion_edges = {c.exclusion};
    SlotSearch s = search_over({slot});
    const LineSlot l = find_line_slot(s, 0);  // band 0 .. 13 around baseline 10
    ASSERT_TRUE(l.found);
    EXPECT_FLOAT_EQ(l.x0, c.want_x0);
    EXPECT_FLOAT_EQ(l.x1, c.want_x1);
    EXPECT_FLOAT_EQ(l.baseline, 10.0f);
  }
}

TEST(LineSlot, TooNarrowMovesDownInQuarterLines) {
  // A box over the whole width down to y 30: the line moves in steps of 14 / 4 until its band
  // (ascent 10) starts below the box.
  ColumnSlot slot = rect_slot(0, 100, 0, inf);
  slot.exclusion_edges = {rectangle(-10, -10, 110, 30)};
  SlotSearch s = search_over({slot}, {10.0f, 4.0f, 14.0f});
  s.min_width = 20.0f;
  const LineSlot l = find_line_slot(s, 0);
  ASSERT_TRUE(l.found);
  EXPECT_FLOAT_EQ(l.baseline, 10.0f + 9 * 3.5f);
  EXPECT_FLOAT_EQ(l.x1 - l.x0, 100.0f);
  // min_width decides what is wide enough: a 30-point gap beside a box passes 20, not 40.
  ColumnSlot side = rect_slot(0, 100, 0, inf);
  side.exclusion_edges = {rectangle(30, -10, 110, 30)};
  SlotSearch narrow = search_over({side}, {10.0f, 4.0f, 14.0f});
  narrow.min_width = 20.0f;
  EXPECT_FLOAT_EQ(find_line_slot(narrow, 0).baseline, 10.0f);
  narrow = search_over({side}, {10.0f, 4.0f, 14.0f});
  narrow.min_width = 40.0f;
  EXPECT_FLOAT_EQ(find_line_slot(narrow, 0).baseline, 41.5f);
}

TEST(LineSlot, DescentPastABoundedBottomMovesToTheNextSlot) {
  SlotSearch s =
      search_over({rect_slot(0, 100, 0, 20), rect_slot(200, 300, 0, 100)}, {10.0f, 5.0f, 14.0f});
  const LineSlot l0 = find_line_slot(s, 0);
  EXPECT_EQ(l0.slot, 0u);
  EXPECT_FLOAT_EQ(l0.baseline, 10.0f);
  const LineSlot l1 = find_line_slot(s, 1);  // 24 + 5 > 20.01
  ASSERT_TRUE(l1.found);
  EXPECT_EQ(l1.slot, 1u);
  EXPECT_FLOAT_EQ(l1.baseline, 10.0f);
  EXPECT_FLOAT_EQ(l1.x0, 200.0f);
  // A descent within 0.01 of the bottom still fits.
  SlotSearch edge = search_over({rect_slot(0, 100, 0, 14.995f)}, {10.0f, 5.0f, 14.0f});
  EXPECT_TRUE(find_line_slot(edge, 0).found);
  // Past the last slot nothing is found, and the lines after it are not either.
  SlotSearch full = search_over({rect_slot(0, 100, 0, 20)}, {10.0f, 5.0f, 14.0f});
  EXPECT_TRUE(find_line_slot(full, 0).found);
  EXPECT_FALSE(find_line_slot(full, 1).found);
  EXPECT_EQ(full.cursors.back().slot, 1u);
  EXPECT_FALSE(find_line_slot(full, 2).found);
}

TEST(LineSlot, BreakBeforeALineMovesOnASlot) {
  SlotSearch s = search_over({rect_slot(0, 100, 0, inf), rect_slot(200, 300, 0, inf)});
  s.break_before_set = true;
  s.break_before_line = 1;
  EXPECT_EQ(find_line_slot(s, 0).slot, 0u);
  const LineSlot l1 = find_line_slot(s, 1);
  EXPECT_EQ(l1.slot, 1u);
  EXPECT_FLOAT_EQ(l1.baseline, 10.0f);  // at the top of the new slot
  EXPECT_EQ(find_line_slot(s, 2).slot, 1u);
}

TEST(LineSlot, AnOpenSlotThatNeverFitsGivesUp) {
  // Steps of a quarter line: 20000 of them stop the walk down this slot, and the next slot
  // takes the line.
  const std::vector<ColumnSlot> slots = {rect_slot(0, 100, 0, inf), rect_slot(200, 800, 0, inf)};
  SlotSearch s = search_over(slots);
  s.min_width = 500.0f;
  const LineSlot l = find_line_slot(s, 0);
  ASSERT_TRUE(l.found);
  EXPECT_EQ(l.slot, 1u);
  // Steps of 100000: past 1000000 below the top of an open slot the line is given up, and the
  // next slot is not tried.
  SlotSearch far = search_over(slots, {10.0f, 3.0f, 400000.0f});
  far.min_width = 500.0f;
  EXPECT_FALSE(find_line_slot(far, 0).found);
}

TEST(LineSlot, OutlineLimitsTheLine) {
  // A diamond: at the band 0 .. 13 of line 0 (baseline 10) the narrowest probe is its top.
  const std::vector<Edge> diamond = {
      {50, 0, 100, 50}, {100, 50, 50, 100}, {50, 100, 0, 50}, {0, 50, 50, 0}};
  ColumnSlot slot = rect_slot(0, 100, 0, 100);
  slot.outline_edges = diamond;
  SlotSearch s = search_over({slot});
  s.min_width = 30.0f;
  const LineSlot l = find_line_slot(s, 0);
  ASSERT_TRUE(l.found);
  // The band's top probe t + 0.01 must be at least 15 wide: half-width = probe y.
  const float t = l.baseline - 10.0f + 0.01f;
  EXPECT_NEAR(l.x0, 50.0f - t, 1e-3);
  EXPECT_NEAR(l.x1, 50.0f + t, 1e-3);
  EXPECT_GE(l.x1 - l.x0, 30.0f);
  EXPECT_LT(l.x1 - l.x0, 30.0f + 2 * 3.6f + 0.01f);  // the step before was too narrow
}

TEST(ScanlineSpans, NonzeroWinding) {
  // A square from 0 to 100 with a square hole from 40 to 60 running the other way.
  geometry::Path p;
  p.move_to({0, 0}), p.line_to({100, 0}), p.line_to({100, 100}), p.line_to({0, 100}), p.close();
  p.move_to({40, 40}), p.line_to({40, 60}), p.line_to({60, 60}), p.line_to({60, 40}), p.close();
  const std::vector<Edge> edges = flatten_to_segments(p);
  EXPECT_EQ(scanline_spans(edges, 50), (std::vector<ScanSpan>{{0, 40}, {60, 100}}));
  EXPECT_EQ(scanline_spans(edges, 20), (std::vector<ScanSpan>{{0, 100}}));
  EXPECT_TRUE(scanline_spans(edges, 100).empty());  // an edge counts on [min y, max y)
  EXPECT_EQ(scanline_spans(edges, 0), (std::vector<ScanSpan>{{0, 100}}));
  // A hole running the same way adds to the winding and leaves one span.
  geometry::Path same;
  same.move_to({0, 0}), same.line_to({100, 0}), same.line_to({100, 100}), same.line_to({0, 100});
  same.move_to({40, 40}), same.line_to({60, 40}), same.line_to({60, 60}), same.line_to({40, 60});
  EXPECT_EQ(scanline_spans(flatten_to_segments(same), 50), (std::vector<ScanSpan>{{0, 100}}));
}

TEST(FlattenToSegments, ClosesSubpathsAndStaysNearCurves) {
  geometry::Path open;
  open.move_to({0, 0}), open.line_to({10, 0}), open.line_to({10, 10});
  open.move_to({20, 20}), open.line_to({30, 20}), open.close();
  const std::vector<Edge> e = flatten_to_segments(open);
  const std::vector<Edge> want = {
      {0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 0}, {20, 20, 30, 20}, {30, 20, 20, 20}};
  ASSERT_EQ(e.size(), want.size());
  for (std::size_t i = 0; i < e.size(); ++i) {
    EXPECT_EQ(e[i].x0, want[i].x0);
    EXPECT_EQ(e[i].y0, want[i].y0);
    EXPECT_EQ(e[i].x1, want[i].x1);
    EXPECT_EQ(e[i].y1, want[i].y1);
  }
  // A circle of radius 100 from four cubics: every edge end within 0.25 of it, the middle of
  // every edge too, and the outline closed.
  const double k = 0.5522847498 * 100;
  geometry::Path circle;
  circle.move_to({100, 0});
  circle.cubic_to({100, k}, {k, 100}, {0, 100});
  circle.cubic_to({-k, 100}, {-100, k}, {-100, 0});
  circle.cubic_to({-100, -k}, {-k, -100}, {0, -100});
  circle.cubic_to({k, -100}, {100, -k}, {100, 0});
  circle.close();
  const std::vector<Edge> c = flatten_to_segments(circle);
  ASSERT_GT(c.size(), 16u);
  for (const Edge& x : c) {
    EXPECT_NEAR(std::hypot(x.x1, x.y1), 100.0, 0.25);
    EXPECT_NEAR(std::hypot((x.x0 + x.x1) / 2, (x.y0 + x.y1) / 2), 100.0, 0.25 + 0.03);
  }
  EXPECT_EQ(c.front().x0, c.back().x1);
  EXPECT_EQ(c.front().y0, c.back().y1);
  EXPECT_TRUE(flatten_to_segments(geometry::Path{}).empty());
}

}  // namespace
}  // namespace text
