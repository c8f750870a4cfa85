// Where the lines of a paragraph go: the slot search that walks a paragraph's lines down the
// column slots (baseline grid, a path frame's outline, exclusion paths), and the geometry it
// needs: a path as straight edges and the inside intervals of edges on a horizontal line.
// Plain values and pure functions; the search state belongs to one paragraph's layout.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/path.h"
#include "text/records.h"

namespace text {

// A line's vertical measures in points: ascent above and descent below the baseline, and the
// distance to the next baseline.
struct LineMetrics {
  float ascent = 0.0f;
  float descent = 0.0f;
  float height = 0.0f;
};

struct LineSlot {
  bool found = false;      // when false nothing else is meaningful
  std::uint64_t slot = 0;  // index of the column slot
  float x0 = 0.0f, x1 = 0.0f;
  float baseline = 0.0f;
};

// The search state of one paragraph. The cache (slots_found, cursors) only grows; whoever
// replaces `metrics` empties it.
struct SlotSearch {
  bool break_before_set = false;        // move to the next column slot before line ...
  std::uint64_t break_before_line = 0;  // ... this one
  std::vector<LineMetrics> metrics;     // measured lines 0, 1, ...
  std::vector<LineSlot> slots_found;    // the slots of lines 0 .. k − 1
  std::vector<FlowCursor> cursors;      // the flow after each of them (y: its baseline)
  FlowCursor start;                     // the flow before the first line
  std::vector<ColumnSlot> column_slots;
  LineMetrics default_metrics;  // for lines past `metrics`
  float first_space = 0.0f;     // above the first line once the flow has started
  float min_width = 0.0f;       // narrowest interval a line takes
  bool snap_to_grid = false;
};

// The slot of line n (0-based), computing and caching every line up to it in order. A line no
// slot takes is cached as not found, and so is every line after it.
LineSlot find_line_slot(SlotSearch& search, std::uint64_t n);

// An interval [a, b] of x.
struct ScanSpan {
  double a = 0.0, b = 0.0;
  friend bool operator==(const ScanSpan&, const ScanSpan&) = default;
};

// The intervals of x where the horizontal line at y is inside the edges by the nonzero winding
// rule, left to right. An edge counts on [min y, max y).
std::vector<ScanSpan> scanline_spans(const std::vector<Edge>& edges, double y);

// The path's outline as straight edges (curves flattened to within 0.25), every subpath closed.
std::vector<Edge> flatten_to_segments(const geometry::Path& path);

}  // namespace text
