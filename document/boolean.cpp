/*
 * Turns curved outlines into polygons on an integer grid, combines the polygons, and traces the
 * result's edges back to the curves they came from, so that curves come out as cubics and not as
 * chains of short lines. combine_paths cleans the inputs, sizes the tolerances and the grid from
 * their joint bounds, flattens and simplifies each input, applies the operation and hands the
 * result contours to the Tracer. Flattener numbers segments and pieces across all inputs, and
 * Tracer uses those numbers, so flattening must be finished before the Tracer is built.
 * union_shapes works on the same kind of grid without tracing.
 */
#include "document/boolean.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <boost/function_output_iterator.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "document/polygon_engine.h"
#include "geometry/flatten.h"

namespace document {
namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

using detail::GridShapes;
using detail::PolygonGrid;
using geometry::Path;
using geometry::PathElement;
using geometry::Point;
using geometry::Rect;
using geometry::Segment;

using IndexPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using IndexBox = bg::model::box<IndexPoint>;
using IndexEntry = std::pair<IndexBox, std::uint32_t>;
using PieceIndex = bgi::rtree<IndexEntry, bgi::rstar<16>>;

constexpr double kMaxCoordinate = 1e9;
// 2^-22: the matching distance as a fraction of the drawing's size.
constexpr double kMatchFraction = 2.384185791015625e-7;
// The grid is this much finer than the matching distance, so rounding never decides a match.
constexpr double kGridPerMatch = 1024.0;

// One straight edge of the flattening of an input segment, with the segment's parameters at
// its ends.
struct Piece {
  Point a, b;
  double t0 = 0.0, t1 = 0.0;
  std::uint32_t segment = 0;
};

// One edge of a result contour, traced to a piece when one lies along it.
struct Edge {
  Point a, b;
  bool matched = false;
  // ta, tb and segment mean something only when matched is true. ta is greater than tb when the
  // result runs against the input segment's direction.
  double ta = 0.0, tb = 0.0;
  std::uint32_t segment = 0;
};

// A maximal chain of edges along one segment with continuous parameters.
struct Run {
  bool matched = false;
  std::uint32_t segment = 0;
  double ta = 0.0, tb = 0.0;
  Point start, end;
};

bool usable(Point p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) <= kMaxCoordinate &&
         std::abs(p.y) <= kMaxCoordinate;
}

// The flattening tolerance is a ten-thousandth of the size within fixed limits: size 100 gives
// 0.01, size 5000 would give 0.5 and is held at 0.05, size 0.1 is raised to 0.0001.
double tolerance_for(double size) {
  if (!(size > 0.0) || !std::isfinite(size)) return 0.01;
  return std::clamp(size * 1e-4, 1e-4, 0.05);
}

// Where along the chord a→b the point projects, clamped to the chord (0 for a chord of no
// length), and how far the point is from that place.
struct Projection {
  double s = 0.0;
  double distance = 0.0;
};

Projection project(Point x, const Piece& piece) {
  const Point v = piece.b - piece.a;
  const double vv = geometry::length_squared(v);
  if (vv > 0.0) {
    const double s = std::clamp(geometry::dot(x - piece.a, v) / vv, 0.0, 1.0);
    return {s, geometry::distance(x, piece.a + v * s)};
  }
  return {0.0, geometry::distance(x, piece.a)};
}

// Flattens every input into pieces and grid contours, and simplifies each input's contours
// under its fill rule.
class Flattener {
 public:
  Flattener(double tol, const PolygonGrid& grid) : tol_(tol), grid_(grid) {}

  GridShapes flatten_input(const Path& path, FillRule rule) {
    ClipperLib::Paths contours;
    for (const Path& subpath : split_subpaths(path)) {
      subpath_segments_.clear();
      geometry::for_each_segment(subpath,
                                 [&](const Segment& s) { subpath_segments_.push_back(s); });
      if (subpath_segments_.empty()) continue;
      // Every subpath is treated as closed.
      const Point first = subpath_segments_.front().start(), last = subpath_segments_.back().end();
      // The closing line becomes a segment of its own, so result edges along it can be traced like
      // any other.
      if (first != last) subpath_segments_.push_back(Segment::line(last, first));
      contour_.clear();
      for (const Segment& s : subpath_segments_) flatten_segment(s);
      if (ClipperLib::Path grid_contour = clean_contour(); !grid_contour.empty())
        contours.push_back(std::move(grid_contour));
    }
    return detail::simplify_contours(contours, rule);
  }

  std::vector<Segment> segments;
  std::vector<Piece> pieces;

 private:
  void flatten_segment(const Segment& s) {
    const auto id = static_cast<std::uint32_t>(segments.size());
    segments.push_back(s);
    // Only the start and inner points go into the contour; the end is left to the next segment's
    // start, or for the last segment to the contour's first point.
    contour_.push_back(s.start());
    const int n = geometry::subdivision_count(s, tol_);
    Point previous = s.start();
    double previous_t = 0.0;
    for (int k = 1; k <= n; ++k) {
      const double t = static_cast<double>(k) / n;
      // The last step takes the exact end point, since eval(1) could round differently and leave a
      // gap before the next segment.
      const Point p = k == n ? s.end() : s.eval(t);
      if (p != previous) {
        pieces.push_back({previous, p, previous_t, t, id});
        if (k < n) contour_.push_back(p);
        previous = p;
      }
      // The parameter moves on even when the point did not: with n = 4 and equal points at 0.25
      // and 0.5, the next piece covers 0.5 to 0.75.
      previous_t = t;
    }
  }

  // Consecutive repeats reduced to one and the closing repeat of the first point dropped; a
  // contour of fewer than three points is no contour.
  ClipperLib::Path clean_contour() {
    std::vector<Point>& c = contour_;
    c.erase(std::unique(c.begin(), c.end()), c.end());
    while (c.size() >= 2 && c.back() == c.front()) c.pop_back();
    if (c.size() < 3) return {};
    ClipperLib::Path out;
    out.reserve(c.size());
    for (Point p : c) out.push_back(grid_.to_grid(p));
    return out;
  }

  double tol_;
  const PolygonGrid& grid_;
  std::vector<Segment> subpath_segments_;
  std::vector<Point> contour_;
};

// Traces result contours back to the input pieces and writes them as path elements.
class Tracer {
 public:
  // Keeps references to both vectors, and the index holds positions in pieces, so neither may be
  // changed or freed while the tracer is in use.
  Tracer(const std::vector<Segment>& segments, const std::vector<Piece>& pieces, double tol,
         double eps)
      : segments_(segments), pieces_(pieces), tol_(tol), eps_(eps) {
    std::vector<IndexEntry> entries;
    entries.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Rect box = Rect::from_corners(pieces[i].a, pieces[i].b);
      entries.emplace_back(IndexBox({box.x0, box.y0}, {box.x1, box.y1}),
                           static_cast<std::uint32_t>(i));
    }
    // Built from the whole range at once: the packing loader.
    index_ = PieceIndex(entries.begin(), entries.end());
  }

  void trace(const std::vector<Point>& points, Path& out) {
    const std::size_t k = points.size();
    if (k < 2) return;
    edges_.resize(k);
    for (std::size_t i = 0; i < k; ++i) edges_[i] = match(points[i], points[(i + 1) % k]);
    form_runs();
    for (std::size_t r = 0; r < runs_.size(); ++r)
      refine_junction(runs_[r], runs_[(r + 1) % runs_.size()]);
    write(out);
  }

 private:
  // The midpoint picks the candidates, since an end point also lies on the neighbouring edges'
  // pieces. A candidate counts only if the midpoint and both ends are within eps_ of it, which
  // rules out curves that merely cross the edge.
  Edge match(Point pa, Point pb) const {
    const Point m = geometry::midpoint(pa, pb);
    const IndexBox query({m.x - eps_, m.y - eps_}, {m.x + eps_, m.y + eps_});
    const Piece* best = nullptr;
    std::uint32_t best_index = 0;
    double best_distance = 0.0;
    // Candidates are met in piece order, whatever order the index returns them in, so that
    // copies of one curve (a path united with itself) always give the first copy's pieces.
    index_.query(
        bgi::intersects(query), boost::make_function_output_iterator([&](const IndexEntry& e) {
          const Piece& piece = pieces_[e.second];
          const double d = std::max({project(m, piece).distance, project(pa, piece).distance,
                                     project(pb, piece).distance});
          if (d <= eps_ &&
              (!best || d < best_distance || (d == best_distance && e.second < best_index))) {
            best = &piece;
            best_index = e.second;
            best_distance = d;
          }
        }));
    Edge edge{pa, pb, false, 0.0, 0.0, 0};
    if (best) {
      const Piece& p = *best;
      edge.matched = true;
      edge.segment = p.segment;
      // The place along the chord is carried over linearly to the segment's parameter: on a piece
      // from 0.25 to 0.5, s = 0.4 gives 0.25 + 0.4 × 0.25 = 0.35.
      edge.ta = p.t0 + project(pa, p).s * (p.t1 - p.t0);
      edge.tb = p.t0 + project(pb, p).s * (p.t1 - p.t0);
    }
    return edge;
  }

  // The parameters must meet within 1e-7 and keep their direction; an edge that doubles back has a
  // negative product and starts a new run, while an edge with no parameter change has product zero
  // and may join.
  static bool continues(const Edge& before, const Edge& e) {
    return before.matched && e.matched && before.segment == e.segment &&
           std::abs(before.tb - e.ta) < 1e-7 && (e.tb - e.ta) * (before.tb - before.ta) >= 0.0;
  }

  // Starts at an edge that does not continue the one before it, so that a run passing over point 0
  // stays whole. With five edges and breaks at 1 and 3, the order is 1, 2, 3, 4, 0 and the runs
  // are {1, 2} and {3, 4, 0}.
  void form_runs() {
    const std::size_t k = edges_.size();
    std::size_t start = 0;
    for (std::size_t j = 0; j < k; ++j) {
      if (!continues(edges_[(j + k - 1) % k], edges_[j])) {
        start = j;
        break;
      }
    }
    runs_.clear();
    for (std::size_t m = 0; m < k; ++m) {
      const std::size_t j = (start + m) % k;
      const Edge& e = edges_[j];
      // The first edge opens a run in any case: when all edges continue each other, start stays 0
      // and runs_ is still empty here.
      if (m > 0 && continues(edges_[(j + k - 1) % k], e)) {
        runs_.back().tb = e.tb;
        runs_.back().end = e.b;
      } else {
        runs_.push_back({e.matched, e.segment, e.ta, e.tb, e.a, e.b});
      }
    }
  }

  // Moves the vertex between two runs on different curves onto the curves' intersection when
  // Newton's method finds one close by.
  void refine_junction(Run& r, Run& next) const {
    if (!r.matched || !next.matched || r.segment == next.segment) return;
    const Segment& a = segments_[r.segment];
    const Segment& b = segments_[next.segment];
    double t = r.tb, u = next.ta;
    for (int step = 0; step < 12; ++step) {
      const Point gap = a.eval(t) - b.eval(u);
      if (geometry::length(gap) < 1e-12) break;
      const Point da = a.derivative(t), db = b.derivative(u);
      const double cross = geometry::cross(da, db);
      if (std::abs(cross) <
          std::max(geometry::length(db), 1e-12) * std::max(geometry::length(da), 1e-12) * 1e-12)
        return;  // parallel: leave the junction as it is
      // A′·Δt − B′·Δu = −(A − B), by Cramer's rule.
      const Point rhs = -gap;
      // This is the negative of cross, so the parallel test above also keeps the two divisions
      // below from dividing by zero.
      const double det = da.y * db.x - da.x * db.y;
      const double dt = (db.x * rhs.y - rhs.x * db.y) / det;
      const double du = (da.x * rhs.y - da.y * rhs.x) / det;
      // Clamping keeps the step on both segments. If they do not meet within their ends, the loop
      // stops with a gap left and the test below leaves the vertex alone.
      t = std::clamp(t + dt, 0.0, 1.0);
      u = std::clamp(u + du, 0.0, 1.0);
    }
    const Point p = a.eval(t);
    // Two conditions: the curves really meet at t and u, and the meeting point is near the
    // polygon's vertex, so a jump to a distant crossing is not accepted. With tol_ = 0.05 the
    // limits are 0.00005 and 0.2.
    if (geometry::distance(p, b.eval(u)) < 0.001 * tol_ &&
        geometry::distance(p, r.end) < 4.0 * tol_) {
      r.tb = t;
      r.end = p;
      next.ta = u;
      next.start = p;
    }
  }

  void write(Path& out) const {
    // The last junction joins the final run to the first and may move this start, so write must
    // come after all junctions are refined.
    out.move_to(runs_.front().start);
    for (const Run& run : runs_) {
      const Segment* s = run.matched ? &segments_[run.segment] : nullptr;
      if (s && s->kind != Segment::Kind::Line && std::abs(run.tb - run.ta) > 1e-9) {
        const Segment c = s->to_cubic();
        // A cubic's stretch from ta to tb has its control points a third of the parameter span
        // along the end tangents. From 0.8 down to 0.2 the factor is -0.2, which turns the
        // tangents round for a reversed run.
        const double third = (run.tb - run.ta) / 3.0;
        out.cubic_to(run.start + c.derivative(run.ta) * third,
                     run.end - c.derivative(run.tb) * third, run.end);
      } else {
        out.line_to(run.end);
      }
    }
    out.close();
  }

  const std::vector<Segment>& segments_;
  const std::vector<Piece>& pieces_;
  double tol_, eps_;
  PieceIndex index_;
  std::vector<Edge> edges_;
  std::vector<Run> runs_;
};

double match_distance(double size) {
  // For size 1024 this is 2^-12, about 0.000244, and the grid step is 1024 times finer, 2^-22. The
  // floor of 1e-9 keeps the step above zero for drawings of no size.
  return std::max(std::max(size, 1e-9) * kMatchFraction, 1e-9);
}

GridShapes apply_op(PathOp op, const std::vector<GridShapes>& shapes) {
  std::vector<const GridShapes*> refs;
  switch (op) {
    case PathOp::Union:
      for (const GridShapes& s : shapes) refs.push_back(&s);
      return detail::union_grid_shapes(refs);
    case PathOp::FirstMinusRest: {
      if (shapes.size() == 1) return shapes.front();
      // The others are united first, so the subtraction is a single overlay however many inputs
      // there are.
      for (std::size_t i = 1; i < shapes.size(); ++i) refs.push_back(&shapes[i]);
      return detail::overlay_shapes(shapes.front(), detail::union_grid_shapes(refs),
                                    detail::Overlay::Difference);
    }
    case PathOp::Intersect: {
      GridShapes current = shapes.front();
      for (std::size_t i = 1; i < shapes.size(); ++i)
        current = detail::overlay_shapes(current, shapes[i], detail::Overlay::Intersection);
      return current;
    }
  }
  return {};
}

}  // namespace

std::optional<Path> sanitize_path(const Path& path) {
  Path out;
  out.reserve(path.size());
  bool open = false;
  Point current{}, start{};
  for (const PathElement& e : path.elements()) {
    for (int i = 0, n = e.point_count(); i < n; ++i)
      if (!usable(e.p[i])) return std::nullopt;
    switch (e.kind) {
      case PathElement::Kind::MoveTo:
        out.push(e);
        open = true;
        current = start = e.p[0];
        break;
      case PathElement::Kind::LineTo:
      case PathElement::Kind::QuadTo:
      case PathElement::Kind::CubicTo:
        // After a close the pen is at that subpath's start: move (1, 1), line (5, 1), close, line
        // (3, 3) gets a move to (1, 1) before the last line.
        if (!open) {
          out.move_to(current);
          start = current;
        }
        out.push(e);
        open = true;
        current = e.end();
        break;
      case PathElement::Kind::Close:
        if (open) {
          out.push(e);
          open = false;
          current = start;
        }
        break;
    }
  }
  return out;
}

// Splits at move-tos alone, so drawing that follows a close without one stays in the same subpath;
// sanitize_path must have run first for it to be separate.
std::vector<Path> split_subpaths(const Path& path) {
  std::vector<Path> out;
  if (path.empty()) return out;
  out.emplace_back();
  for (const PathElement& e : path.elements()) {
    if (e.kind == PathElement::Kind::MoveTo && !out.back().empty()) out.emplace_back();
    out.back().push(e);
  }
  return out;
}

Path combine_paths(PathOp op, std::span<const FilledPath> inputs) {
  if (inputs.empty()) return {};
  inputs = inputs.first(std::min(inputs.size(), kMaxBooleanInputs));

  std::vector<Path> paths;
  paths.reserve(inputs.size());
  bool any = false;
  Rect bounds{};
  for (const FilledPath& input : inputs) {
    // An unusable path becomes an empty one but keeps its place, so paths[i] still pairs with
    // inputs[i] and the first input of FirstMinusRest stays first.
    paths.push_back(sanitize_path(input.path).value_or(Path{}));
    if (paths.back().empty()) continue;
    const Rect box = geometry::bounding_box(paths.back());
    bounds = any ? bounds.united(box) : box;
    any = true;
  }
  const double size = std::max(bounds.width(), bounds.height());
  const double tol = tolerance_for(size);
  const double eps = match_distance(size);
  const PolygonGrid grid(bounds, eps / kGridPerMatch);

  Flattener flattener(tol, grid);
  std::vector<GridShapes> shapes;
  shapes.reserve(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i)
    shapes.push_back(flattener.flatten_input(paths[i], inputs[i].fill_rule));

  const GridShapes result = apply_op(op, shapes);
  Tracer tracer(flattener.segments, flattener.pieces, tol, eps);
  Path out;
  std::vector<Point> points;
  for (const detail::GridShape& shape : result) {
    for (const ClipperLib::Path& contour : shape) {
      points.clear();
      for (const ClipperLib::IntPoint& p : contour) points.push_back(grid.from_grid(p));
      tracer.trace(points, out);
    }
  }
  return out;
}

ShapeList union_shapes(std::span<const ShapeList> lists) {
  // A contour with a point that is not finite is left out: no grid can hold it.
  const auto finite_contour = [](const Contour& c) {
    return std::all_of(c.begin(), c.end(), geometry::is_finite);
  };
  bool any = false;
  Rect bounds{};
  for (const ShapeList& list : lists)
    for (const PolygonShape& shape : list)
      for (const Contour& contour : shape) {
        if (!finite_contour(contour)) continue;
        for (Point p : contour) {
          if (any) {
            bounds.include(p);
          } else {
            bounds = Rect::at(p);
            any = true;
          }
        }
      }
  // Finite corners can still be too far apart: from -1e308 to 1e308 the width overflows to
  // infinity.
  if (!any || !std::isfinite(bounds.width()) || !std::isfinite(bounds.height())) return {};
  const double size = std::max(bounds.width(), bounds.height());
  const PolygonGrid grid(bounds, match_distance(size) / kGridPerMatch);

  std::vector<GridShapes> grid_lists;
  grid_lists.reserve(lists.size());
  for (const ShapeList& list : lists) {
    GridShapes& g = grid_lists.emplace_back();
    for (const PolygonShape& shape : list) {
      detail::GridShape& gs = g.emplace_back();
      for (const Contour& contour : shape) {
        if (!finite_contour(contour)) continue;
        ClipperLib::Path& c = gs.emplace_back();
        for (Point p : contour) c.push_back(grid.to_grid(p));
      }
    }
  }
  // The pointers are taken after grid_lists is complete, so no later growth can move what they
  // point to.
  std::vector<const GridShapes*> refs;
  for (const GridShapes& g : grid_lists) refs.push_back(&g);

  ShapeList out;
  for (const detail::GridShape& shape : detail::union_grid_shapes(refs)) {
    PolygonShape& s = out.emplace_back();
    for (const ClipperLib::Path& contour : shape) {
      Contour& c = s.emplace_back();
      for (const ClipperLib::IntPoint& p : contour) c.push_back(grid.from_grid(p));
    }
  }
  return out;
}

}  // namespace document
