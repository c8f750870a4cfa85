#include "render/passes/masks.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "render/pass.h"

namespace render::passes {

namespace {

// Brush strokes are painted into a grid of coverage cells. A stroke is a list of items: one per
// pair of consecutive points (the dabs S + (E − S)·j/n, j = 0 .. n − 1) and a last one, the dab at
// the last point. A dab paints the cells of its bounding box, clipped to the grid, whose centres
// lie within its radius. Each task paints one band of grid rows and walks every dab that reaches
// the band in list order; the dabs of a segment that reach a rectangle are a run of consecutive j
// (the dab centre moves monotonically along the segment), found by clipping the segment instead of
// walking all its dabs.

struct StrokeParams {
  double radius = 0;  // in cells
  double step = 0.5;  // between dab centres along a segment
  // The cell arithmetic, in single precision: a cell is painted when dx² + dy² < reach², with
  // a = (1 − smoothstep((sqrt(dx² + dy²) / reach − inner) / (1 − inner))) × strength.
  float reach2 = 0;  // max(radius, 1e-6)²
  float inv_reach = 0;
  float inner = 0;     // (1 − feather / 100) × 0.999: full strength inside it
  float inv_ramp = 1;  // 1 / (1 − inner)
  float strength = 1;  // flow / 100
  bool erase = false;
  double min_y = 0;  // extent of the stroke's points, in cells
  double max_y = 0;
  // The budget's charge for a dab: an upper bound of its clipped bounding box, plus the cost of
  // placing it (kBrushDabOverhead).
  std::uint64_t cells_per_dab = 0;
};

struct Grid {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  double fx = 1;  // frame width × scale: a point's x fraction to cells
  double fy = 1;
  double scale = 1;
};

struct CellPoint {
  double x;
  double y;
};

inline CellPoint cell_point(const Grid& g, const settings::Point& p) {
  return {static_cast<double>(p.x) * g.fx, static_cast<double>(p.y) * g.fy};
}

// The dabs of one segment.
struct Segment {
  CellPoint start;
  double dx;
  double dy;
  std::uint32_t n;
};

inline Segment segment_of(CellPoint s, CellPoint e, double step) {
  const double dx = e.x - s.x;
  const double dy = e.y - s.y;
  const double n = std::max(std::ceil(std::hypot(dx, dy) / step), 1.0);
  // Points lie within −1..2 of the frame and a step is at least half a cell, so n stays below
  // 8000; the cap only keeps the conversion defined.
  return {s, dx, dy, static_cast<std::uint32_t>(std::min(n, 1e9))};
}

inline CellPoint dab_at(const Segment& s, std::uint32_t j) {
  const double t = static_cast<double>(j) / static_cast<double>(s.n);
  return {s.start.x + s.dx * t, s.start.y + s.dy * t};
}

// An open rectangle of dab centres: a dab whose centre lies inside has a bounding box that
// meets the rows and columns the rectangle stands for.
struct Reach {
  double x0, x1, y0, y1;
  bool holds(CellPoint p) const { return x0 < p.x && p.x < x1 && y0 < p.y && p.y < y1; }
};

// The rectangle of dabs of radius r whose clipped bounding box meets columns [0, width) and
// rows [row0, row1): max(floor(p − r), lo) < min(ceil(p + r), hi) holds exactly when
// lo − r < p < hi + r.
inline Reach reach_of(double r, std::uint32_t width, std::uint32_t row0, std::uint32_t row1) {
  return {-r, static_cast<double>(width) + r, static_cast<double>(row0) - r,
          static_cast<double>(row1) + r};
}

// [j0, j1): the dabs of the segment whose centres lie in the rectangle. The clip in real
// numbers gives a range a little wider than the answer; the exact test then trims its ends.
std::pair<std::uint32_t, std::uint32_t> dab_range(const Segment& s, const Reach& r) {
  double lo = 0;
  double hi = 1;
  const auto clip = [&](double p, double d, double a, double b) {
    if (d == 0) {
      if (!(a < p && p < b)) hi = -1;
      return;
    }
    double ta = (a - p) / d;
    double tb = (b - p) / d;
    if (ta > tb) std::swap(ta, tb);
    lo = std::max(lo, ta);
    hi = std::min(hi, tb);
  };
  clip(s.start.x, s.dx, r.x0, r.x1);
  clip(s.start.y, s.dy, r.y0, r.y1);
  if (hi < lo - 1e-6) return {0, 0};
  const double n = s.n;
  const double a = std::clamp(std::floor(lo * n) - 2, 0.0, n);
  const double b = std::clamp(std::ceil(hi * n) + 2, 0.0, n);
  auto j0 = static_cast<std::uint32_t>(a);
  auto j1 = static_cast<std::uint32_t>(b);
  while (j0 < j1 && !r.holds(dab_at(s, j0))) ++j0;
  while (j1 > j0 && !r.holds(dab_at(s, j1 - 1))) --j1;
  return {j0, j1};
}

// floor and ceil for the dab arithmetic, whose values stay within a few thousand cells: inline,
// where the library's would be calls (the baseline instruction set has no rounding instruction).
inline double floor_of(double v) {
  const auto t = static_cast<double>(static_cast<std::int64_t>(v));
  return t > v ? t - 1 : t;
}

inline double ceil_of(double v) {
  const auto t = static_cast<double>(static_cast<std::int64_t>(v));
  return t < v ? t + 1 : t;
}

// One run of cells [i0, i1) of a row of a dab centred at px, dy2 = dy² for the row: the cell
// arithmetic of StrokeParams four cells at a time (SSE: each lane rounds as the scalar form).
template <bool Erase>
void paint_run(float* row, std::int64_t i0, std::int64_t i1, double px, float dy2,
               const StrokeParams& sp) {
  const __m128d half = _mm_set1_pd(0.5);
  const __m128d centre = _mm_set1_pd(px);
  const __m128 dy2v = _mm_set1_ps(dy2);
  const __m128 reach2 = _mm_set1_ps(sp.reach2);
  const __m128 inv_reach = _mm_set1_ps(sp.inv_reach);
  const __m128 inner = _mm_set1_ps(sp.inner);
  const __m128 inv_ramp = _mm_set1_ps(sp.inv_ramp);
  const __m128 strength = _mm_set1_ps(sp.strength);
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 two = _mm_set1_ps(2.0f);
  const __m128 three = _mm_set1_ps(3.0f);
  std::int64_t i = i0;
  for (; i + 4 <= i1; i += 4) {
    const auto x = static_cast<double>(i);
    const __m128d d01 = _mm_sub_pd(_mm_add_pd(_mm_set_pd(x + 1, x), half), centre);
    const __m128d d23 = _mm_sub_pd(_mm_add_pd(_mm_set_pd(x + 3, x + 2), half), centre);
    const __m128 dx = _mm_movelh_ps(_mm_cvtpd_ps(d01), _mm_cvtpd_ps(d23));
    const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), dy2v);
    const __m128 inside = _mm_cmplt_ps(d2, reach2);
    if (_mm_movemask_ps(inside) == 0) continue;
    const __m128 d = _mm_mul_ps(_mm_sqrt_ps(d2), inv_reach);
    __m128 t = _mm_mul_ps(_mm_sub_ps(d, inner), inv_ramp);
    t = _mm_min_ps(_mm_max_ps(t, zero), one);
    const __m128 ss = _mm_mul_ps(_mm_mul_ps(t, t), _mm_sub_ps(three, _mm_mul_ps(two, t)));
    const __m128 a = _mm_mul_ps(_mm_sub_ps(one, ss), strength);
    const __m128 c = _mm_loadu_ps(row + i);
    const __m128 painted = Erase ? _mm_mul_ps(c, _mm_sub_ps(one, a))
                                 : _mm_add_ps(c, _mm_mul_ps(_mm_sub_ps(one, c), a));
    _mm_storeu_ps(row + i, _mm_or_ps(_mm_and_ps(inside, painted), _mm_andnot_ps(inside, c)));
  }
  for (; i < i1; ++i) {
    const auto dx = static_cast<float>(static_cast<double>(i) + 0.5 - px);
    const float d2 = dx * dx + dy2;
    if (!(d2 < sp.reach2)) continue;
    const float d = std::sqrt(d2) * sp.inv_reach;
    float t = (d - sp.inner) * sp.inv_ramp;
    t = std::min(std::max(t, 0.0f), 1.0f);
    const float a = (1.0f - t * t * (3.0f - 2.0f * t)) * sp.strength;
    float& c = row[i];
    c = Erase ? c * (1.0f - a) : c + (1.0f - c) * a;
  }
}

// One dab at p on the rows [row0, row1) of the grid: the cells of its bounding box, clipped to
// the grid and the rows, that pass the cell test.
void paint_dab(float* cells, const Grid& g, const StrokeParams& sp, CellPoint p, std::uint32_t row0,
               std::uint32_t row1) {
  const double r = sp.radius;
  const double bx0 = std::max(floor_of(p.x - r), 0.0);
  const double bx1 = std::min(ceil_of(p.x + r), static_cast<double>(g.width));
  const double by0 = std::max(floor_of(p.y - r), static_cast<double>(row0));
  const double by1 = std::min(ceil_of(p.y + r), static_cast<double>(row1));
  if (!(bx0 < bx1) || !(by0 < by1)) return;
  const auto i_begin = static_cast<std::int64_t>(bx0);
  const auto i_end = static_cast<std::int64_t>(bx1);
  const auto j_end = static_cast<std::uint32_t>(by1);
  for (auto j = static_cast<std::uint32_t>(by0); j < j_end; ++j) {
    const auto dy = static_cast<float>(static_cast<double>(j) + 0.5 - p.y);
    const float dy2 = dy * dy;
    // No cell of the row passes: dx² + dy² is at least dy² in any rounding.
    if (!(dy2 < sp.reach2)) continue;
    // Only the chord of the row can hold cells that pass; widened by a cell on each side, it
    // spares the corners of the box and leaves the decision to the cell test.
    const double half = std::sqrt(std::max(static_cast<double>(sp.reach2) - dy2, 0.0));
    const auto c0 = static_cast<std::int64_t>(floor_of(p.x - 0.5 - half)) - 1;
    const auto c1 = static_cast<std::int64_t>(floor_of(p.x - 0.5 + half)) + 2;
    const std::int64_t i0 = std::max(i_begin, c0);
    const std::int64_t i1 = std::min(i_end, c1);
    float* row = cells + std::size_t{j} * g.width;
    if (sp.erase) {
      paint_run<true>(row, i0, i1, p.x, dy2, sp);
    } else {
      paint_run<false>(row, i0, i1, p.x, dy2, sp);
    }
  }
}

// Where painting stops: strokes before `stroke` are painted whole, stroke `stroke` up to (not
// including) item `item`.
struct Cut {
  std::size_t stroke = 0;
  std::size_t item = 0;
  std::uint64_t spent = 0;  // the budget taken by what is painted
};

// The budget's share of one item: its dabs that reach the grid times the bound of a dab's box.
std::uint64_t item_work(const Grid& g, const StrokeParams& sp, const settings::Stroke& st,
                        std::size_t item, const Reach& whole) {
  const std::size_t last = st.points.size() - 1;
  if (item == last) return whole.holds(cell_point(g, st.points[last])) ? sp.cells_per_dab : 0;
  const Segment seg =
      segment_of(cell_point(g, st.points[item]), cell_point(g, st.points[item + 1]), sp.step);
  const auto [j0, j1] = dab_range(seg, whole);
  return std::uint64_t{j1 - j0} * sp.cells_per_dab;
}

Cut find_cut(const Grid& g, std::span<const settings::Stroke> strokes,
             std::span<const StrokeParams> params, std::uint64_t budget) {
  // The work of each stroke, a batch of strokes in parallel (integer sums: the same at any
  // thread count); batch by batch, so that strokes far past the budget are never measured.
  constexpr std::size_t kBatch = 32;
  std::vector<std::uint64_t> work(std::min(kBatch, strokes.size()), 0);
  std::uint64_t spent = 0;
  for (std::size_t first = 0; first < strokes.size(); first += kBatch) {
    const std::size_t count = std::min(kBatch, strokes.size() - first);
    run_chunks(count, kWholeChunk, [&](std::size_t begin, std::size_t end) {
      for (std::size_t b = begin; b < end; ++b) {
        const std::size_t k = first + b;
        const Reach whole = reach_of(params[k].radius, g.width, 0, g.height);
        std::uint64_t sum = 0;
        for (std::size_t m = 0; m < strokes[k].points.size(); ++m) {
          sum += item_work(g, params[k], strokes[k], m, whole);
        }
        work[b] = sum;
      }
    });
    for (std::size_t b = 0; b < count; ++b) {
      if (work[b] <= budget - spent) {
        spent += work[b];
        continue;
      }
      const std::size_t k = first + b;
      const Reach whole = reach_of(params[k].radius, g.width, 0, g.height);
      std::size_t m = 0;
      for (; m < strokes[k].points.size(); ++m) {
        const std::uint64_t w = item_work(g, params[k], strokes[k], m, whole);
        if (w > budget - spent) break;
        spent += w;
      }
      return {k, m, spent};
    }
  }
  return {strokes.size(), 0, spent};
}

StrokeParams stroke_params(const Grid& g, const settings::Stroke& st, double long_side) {
  StrokeParams sp;
  sp.radius = static_cast<double>(st.size) * long_side * 0.5 * g.scale;
  const auto reach = static_cast<float>(std::max(sp.radius, 1e-6));
  sp.reach2 = reach * reach;
  sp.inv_reach = 1.0f / reach;
  sp.step = std::max(0.25 * sp.radius, 0.5);
  sp.strength = st.flow / 100.0f;
  sp.inner = (1.0f - st.feather / 100.0f) * 0.999f;
  sp.inv_ramp = 1.0f / (1.0f - sp.inner);
  sp.erase = st.erase;
  sp.min_y = std::numeric_limits<double>::infinity();
  sp.max_y = -sp.min_y;
  for (const settings::Point& p : st.points) {
    const double y = cell_point(g, p).y;
    sp.min_y = std::min(sp.min_y, y);
    sp.max_y = std::max(sp.max_y, y);
  }
  const double side = std::ceil(2 * sp.radius) + 1;
  sp.cells_per_dab = static_cast<std::uint64_t>(std::min(side, static_cast<double>(g.width))) *
                         static_cast<std::uint64_t>(std::min(side, static_cast<double>(g.height))) +
                     kBrushDabOverhead;
  return sp;
}

// Grid rows per painting task.
constexpr std::uint32_t kBandRows = 8;
constexpr double kSlack = 1e-6;

void paint_band(float* cells, const Grid& g, std::span<const settings::Stroke> strokes,
                std::span<const StrokeParams> params, Cut cut, std::uint32_t row0,
                std::uint32_t row1) {
  const std::size_t stroke_end = std::min(cut.stroke + 1, strokes.size());
  for (std::size_t k = 0; k < stroke_end; ++k) {
    const settings::Stroke& st = strokes[k];
    const StrokeParams& sp = params[k];
    const Reach band = reach_of(sp.radius, g.width, row0, row1);
    // The quick tests are a little wide, so that no rounding of a dab's position can hide it
    // from them; dab_range then decides exactly.
    if (!(sp.min_y - kSlack < band.y1) || !(sp.max_y + kSlack > band.y0)) continue;
    const std::size_t items = k < cut.stroke ? st.points.size() : cut.item;
    const std::size_t last = st.points.size() - 1;
    for (std::size_t m = 0; m < items; ++m) {
      if (m == last) {
        const CellPoint p = cell_point(g, st.points[last]);
        if (band.holds(p)) paint_dab(cells, g, sp, p, row0, row1);
        continue;
      }
      const CellPoint s = cell_point(g, st.points[m]);
      const CellPoint e = cell_point(g, st.points[m + 1]);
      if (!(std::min(s.y, e.y) - kSlack < band.y1) || !(std::max(s.y, e.y) + kSlack > band.y0)) {
        continue;
      }
      const Segment seg = segment_of(s, e, sp.step);
      const auto [j0, j1] = dab_range(seg, band);
      for (std::uint32_t j = j0; j < j1; ++j) paint_dab(cells, g, sp, dab_at(seg, j), row0, row1);
    }
  }
}

// The box of frame pixels outside which a brush grid reads 0: beyond the painted cells by more
// than the bilinear taps reach (a side whose painted cells touch the grid's edge is unbounded,
// since points past the frame read the edge cells).
void brush_support(PreparedMask& m) {
  std::uint32_t i0 = m.grid_width;
  std::uint32_t i1 = 0;
  std::uint32_t j0 = m.grid_height;
  std::uint32_t j1 = 0;
  for (std::uint32_t j = 0; j < m.grid_height; ++j) {
    const float* row = m.brush_cells.data() + std::size_t{j} * m.grid_width;
    std::uint32_t first = m.grid_width;
    std::uint32_t last = 0;
    for (std::uint32_t i = 0; i < m.grid_width; ++i) {
      if (row[i] != 0.0f) {
        first = std::min(first, i);
        last = i;
      }
    }
    if (first == m.grid_width) continue;
    i0 = std::min(i0, first);
    i1 = std::max(i1, last);
    j0 = std::min(j0, j);
    j1 = j;
  }
  constexpr double inf = std::numeric_limits<double>::infinity();
  if (i0 > i1) {  // nothing painted
    m.support_x0 = m.support_y0 = inf;
    m.support_x1 = m.support_y1 = -inf;
    return;
  }
  const auto low = [](std::uint32_t c, double scale) {
    return c <= 1 ? -inf : (static_cast<double>(c) - 1) / scale;
  };
  const auto high = [](std::uint32_t c, std::uint32_t size, double scale) {
    return c + 2 >= size ? inf : (static_cast<double>(c) + 2) / scale;
  };
  m.support_x0 = low(i0, m.scale_x);
  m.support_x1 = high(i1, m.grid_width, m.scale_x);
  m.support_y0 = low(j0, m.scale_y);
  m.support_y1 = high(j1, m.grid_height, m.scale_y);
}

}  // namespace

PreparedMask prepare_brush(std::span<const settings::Stroke> strokes, double width, double height,
                           std::uint64_t budget) {
  PreparedMask m;
  m.kind = settings::AreaKind::Brush;
  const double long_side = std::max(width, height);
  const double unit = std::max(long_side, 1.0);
  Grid g;
  g.scale = kBrushGridCells / unit;
  // W · 768 / long rather than W · (768 / long): the long side comes out at exactly 768 cells and
  // a short side that divides evenly is not pushed one cell up by the rounding of the scale.
  const auto side = [&](double v) {
    const double cells = std::ceil(v * kBrushGridCells / unit);
    return static_cast<std::uint32_t>(std::clamp(cells, 1.0, double{kBrushGridCells}));
  };
  g.width = side(width);
  g.height = side(height);
  g.fx = width * g.scale;
  g.fy = height * g.scale;
  m.grid_width = g.width;
  m.grid_height = g.height;
  m.scale_x = g.scale;
  m.scale_y = g.scale;
  m.brush_cells.assign(std::size_t{g.width} * g.height, 0.0f);

  // Sanitised settings hold no stroke without points and no value that is not finite; a stroke
  // that slips through loses such points (the dab count of a NaN segment has no integer), and
  // is left out when none remain or its size, feather or flow is not finite.
  const auto finite = [](const settings::Point& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
  };
  const auto unusable = [](const settings::Stroke& s) {
    return !std::isfinite(s.size) || !std::isfinite(s.feather) || !std::isfinite(s.flow);
  };
  const auto unfit = [&](const settings::Stroke& s) {
    return s.points.empty() || unusable(s) ||
           !std::all_of(s.points.begin(), s.points.end(), finite);
  };
  std::vector<settings::Stroke> kept;
  std::span<const settings::Stroke> list = strokes;
  if (std::any_of(strokes.begin(), strokes.end(), unfit)) {
    for (const settings::Stroke& s : strokes) {
      if (!unfit(s)) {
        kept.push_back(s);
        continue;
      }
      if (unusable(s)) continue;
      settings::Stroke k = s;
      std::erase_if(k.points, [&](const settings::Point& p) { return !finite(p); });
      if (!k.points.empty()) kept.push_back(std::move(k));
    }
    list = kept;
  }
  // With no budget left nothing is painted: every dab that reaches the grid costs something.
  if (list.empty() || budget == 0) {
    brush_support(m);
    return m;
  }

  std::vector<StrokeParams> params;
  params.reserve(list.size());
  for (const settings::Stroke& s : list) params.push_back(stroke_params(g, s, long_side));
  const Cut cut = find_cut(g, list, params, budget);
  m.brush_work = cut.spent;

  float* cells = m.brush_cells.data();
  const std::uint32_t bands = (g.height + kBandRows - 1) / kBandRows;
  run_chunks(bands, kWholeChunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t b = begin; b < end; ++b) {
      const auto row0 = static_cast<std::uint32_t>(b * kBandRows);
      const std::uint32_t row1 = std::min(row0 + kBandRows, g.height);
      paint_band(cells, g, list, params, cut, row0, row1);
    }
  });
  brush_support(m);
  return m;
}

}  // namespace render::passes
