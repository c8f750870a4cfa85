/*
 * Places a paragraph's lines one after another, each at the first baseline tried where its column
 * slot leaves a wide enough stretch of x. A line starts from the cursor of the line before it; the
 * baseline then moves down in steps, and at each step the slot's width is cut by its outline and
 * exclusions. Found slots and cursors are appended in step, so line n rests on the earlier lines.
 * Edges must form closed subpaths, because the inside test needs the winding to return to 0.
 */
#include "text/line_slot.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "geometry/flatten.h"

namespace text {

namespace {

constexpr int max_steps_per_slot = 20000;
constexpr float open_bottom_reach = 1000000.0f;
// Scanlines count an edge on [min y, max y), so a probe exactly on an outline's bottom edge meets
// nothing. With an outline from 0 to 100 and a band of 88 to 100, the last probe at 99.99 still
// crosses the sides.
constexpr double probe_inset = 0.01;

// IEEE total order as a signed integer: −NaN < −inf < … < −0 < +0 < … < +inf < +NaN.
std::int64_t total_order_key(double v) {
  std::int64_t bits = std::bit_cast<std::int64_t>(v);
  // Flips the lower 63 bits of negative values only, so −0 becomes −1, just below +0 at 0.
  return bits ^ ((bits >> 63) & std::numeric_limits<std::int64_t>::max());
}

// Each interval cut to the parts it shares with some span; empty parts dropped.
std::vector<ScanSpan> intersect(const std::vector<ScanSpan>& intervals,
                                const std::vector<ScanSpan>& spans) {
  std::vector<ScanSpan> out;
  for (const ScanSpan& i : intervals) {
    for (const ScanSpan& s : spans) {
      const double a = std::max(i.a, s.a);
      const double b = std::min(i.b, s.b);
      if (a < b) out.push_back({a, b});
    }
  }
  return out;
}

// The smallest and largest x an exclusion reaches inside the band [t, b], from its edges and
// from its inside spans at the probes.
std::pair<double, double> exclusion_extent(const std::vector<Edge>& edges, double t, double b,
                                           const double (&probes)[3]) {
  // The result is one interval, so gaps close: parts at 10 to 20 and 60 to 70 give 10 to 70. With
  // nothing in the band it stays inverted, which the caller skips.
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  auto reach = [&](double x) {
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  };
  for (const Edge& e : edges) {
    const double ylo = std::min(e.y0, e.y1);
    const double yhi = std::max(e.y0, e.y1);
    if (yhi < t || ylo > b) continue;
    if (std::fabs(e.y1 - e.y0) < 1e-9) {
      reach(e.x0);
      reach(e.x1);
      continue;
    }
    const auto x_at = [&](double y) { return e.x0 + (e.x1 - e.x0) * (y - e.y0) / (e.y1 - e.y0); };
    reach(x_at(std::min(b, yhi)));
    reach(x_at(std::max(t, ylo)));
  }
  for (double y : probes) {
    for (const ScanSpan& s : scanline_spans(edges, y)) {
      reach(s.a);
      reach(s.b);
    }
  }
  return {lo, hi};
}

// The widest interval a line in the band [t, b] may take in the slot; none when nothing is left.
std::optional<ScanSpan> widest_interval(const ColumnSlot& slot, double t, double b) {
  const double probes[3] = {t + probe_inset, (t + b) / 2, b - probe_inset};
  std::vector<ScanSpan> intervals{{slot.left, slot.right}};
  if (slot.outline_edges) {
    for (double y : probes)
      intervals = intersect(intervals, scanline_spans(*slot.outline_edges, y));
  }
  for (const std::vector<Edge>& exclusion : slot.exclusion_edges) {
    const auto [lo, hi] = exclusion_extent(exclusion, t, b, probes);
    if (!(hi > lo)) continue;
    std::vector<ScanSpan> kept;
    for (const ScanSpan& i : intervals) {
      // Cutting 100 to 180 out of 0 to 300 leaves 0 to 100 and 180 to 300; the second wins with
      // 120.
      if (!(i.a < hi && i.b > lo)) {
        kept.push_back(i);
        continue;
      }
      if (i.a < lo) kept.push_back({i.a, lo});
      if (i.b > hi) kept.push_back({hi, i.b});
    }
    intervals = std::move(kept);
  }
  if (intervals.empty()) return std::nullopt;
  std::size_t best = 0;
  for (std::size_t i = 1; i < intervals.size(); ++i) {
    // On equal widths the later (right) interval wins.
    if (total_order_key(intervals[i].b - intervals[i].a) >=
        total_order_key(intervals[best].b - intervals[best].a)) {
      best = i;
    }
  }
  return intervals[best];
}

}  // namespace

LineSlot find_line_slot(SlotSearch& s, std::uint64_t n) {
  while (s.slots_found.size() <= n) {
    const std::uint64_t k = s.slots_found.size();
    const FlowCursor previous = k == 0 ? s.start : s.cursors.back();
    bool placed = previous.started != 0;
    std::uint64_t first_slot = previous.slot;
    // A requested break moves on only when the flow has started; otherwise the line opens the
    // cursor's slot itself.
    if (s.break_before_set && k == s.break_before_line) {
      if (placed) ++first_slot;
      placed = false;
    }
    const LineMetrics m = k < s.metrics.size() ? s.metrics[k] : s.default_metrics;
    const float line_step = std::fmax(m.height * 0.25f, 1.0f);
    const float continuing = previous.y + m.height + (k == 0 ? s.first_space : 0.0f);

    std::optional<LineSlot> found;
    bool gave_up = false;
    for (std::uint64_t i = first_slot; i < s.column_slots.size() && !found && !gave_up; ++i) {
      const ColumnSlot& slot = s.column_slots[i];
      if (i != first_slot) placed = false;
      float g = placed ? continuing : slot.top + m.ascent;
      float step = line_step;
      if (s.snap_to_grid && slot.baseline_grid) {
        const float o = slot.baseline_grid->origin;
        const float p = slot.baseline_grid->pitch;
        if (p >= 1.0f && std::isfinite(o) && std::isfinite(p)) {
          // The 0.001 allowance keeps a baseline a rounding error past a grid line on it.
          g = std::fmax(std::ceil((g - o) / p - 0.001f), 0.0f) * p + o;
          step = p;
        }
      }
      for (int tries = 0; tries < max_steps_per_slot; ++tries) {
        // The first test ends the slot once g is so large that a step no longer changes it as a
        // float.
        if (!(g + step != g) || !std::isfinite(g + m.descent) ||
            !(g + m.descent <= slot.bottom + 0.01f)) {
          break;
        }
        const double t = static_cast<double>(g) - m.ascent;
        const double b = static_cast<double>(g) + m.descent;
        if (const std::optional<ScanSpan> w = widest_interval(slot, t, b);
            w && static_cast<float>(w->b - w->a) >= s.min_width) {
          found = LineSlot{true, i, static_cast<float>(w->a), static_cast<float>(w->b), g};
          break;
        }
        // A slot without a bottom has no end to run into; past this reach the search drops the
        // later slots too.
        if (std::isinf(slot.bottom) && g > slot.top + open_bottom_reach) {
          gave_up = true;
          break;
        }
        g += step;
      }
    }
    if (!found) {
      // Nothing after this line can be placed either: the cursor stands past the last slot.
      s.slots_found.push_back(LineSlot{});
      s.cursors.push_back(FlowCursor{0, previous.y, s.column_slots.size()});
      // Returns before reaching n, so a later call for a line past this one caches one more failed
      // entry.
      return LineSlot{};
    }
    s.slots_found.push_back(*found);
    s.cursors.push_back(FlowCursor{1, found->baseline, found->slot});
  }
  return s.slots_found[n];
}

std::vector<ScanSpan> scanline_spans(const std::vector<Edge>& edges, double y) {
  struct Crossing {
    double x;
    int direction;
  };
  std::vector<Crossing> crossings;
  for (const Edge& e : edges) {
    int direction = 0;
    // The half-open range counts a vertex between two edges running the same way once. Level edges
    // get no direction and are skipped, which keeps the division below from a zero height.
    if (e.y0 <= y && y < e.y1)
      direction = 1;
    else if (e.y1 <= y && y < e.y0)
      direction = -1;
    if (direction == 0) continue;
    crossings.push_back({e.x0 + (e.x1 - e.x0) * (y - e.y0) / (e.y1 - e.y0), direction});
  }
  std::stable_sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
    return total_order_key(a.x) < total_order_key(b.x);
  });
  std::vector<ScanSpan> spans;
  int winding = 0;
  double start = 0.0;
  for (const Crossing& c : crossings) {
    const int before = winding;
    winding += c.direction;
    // Nested squares drawn the same way count 1, 2, 1, 0 and give one span; drawn opposite ways
    // they count 1, 0, 1, 0 and leave a hole.
    if (before == 0 && winding != 0) start = c.x;
    if (before != 0 && winding == 0) spans.push_back({start, c.x});
  }
  return spans;
}

std::vector<Edge> flatten_to_segments(const geometry::Path& path) {
  using Kind = geometry::PathElement::Kind;
  const geometry::Path flat = geometry::flatten(path, 0.25);
  std::vector<Edge> edges;
  geometry::Point start{}, current{};
  const auto edge_to = [&](geometry::Point p) {
    edges.push_back({current.x, current.y, p.x, p.y});
    current = p;
  };
  // Leaves the pen at the start, so segments after a Close continue from there, and adds no
  // zero-length edge when it already stands there.
  const auto close = [&] {
    if (!(current == start)) edge_to(start);
    current = start;
  };
  for (const geometry::PathElement& e : flat.elements()) {
    switch (e.kind) {
      case Kind::MoveTo:
        close();
        start = current = e.p[0];
        break;
      case Kind::Close:
        close();
        break;
      default:
        // Flattening leaves only lines; a curve that slipped through counts by its end.
        edge_to(e.end());
        break;
    }
  }
  close();
  return edges;
}

}  // namespace text
