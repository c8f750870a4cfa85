#include "geometry/simplify.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "geometry/flatten.h"

namespace geometry {
namespace {

// Directions that turn by more than this (about 20 degrees) meet at a corner.
constexpr double kCornerCos = 0.94;

Point unit_or(Point v, Point fallback) {
  const double len = length(v);
  return len > 1e-300 ? v / len : fallback;
}

Point start_tangent(const Segment& s) {
  return unit_or(s.derivative(0.0), unit_or(s.end() - s.start(), {1, 0}));
}
Point end_tangent(const Segment& s) {
  return unit_or(s.derivative(1.0), unit_or(s.end() - s.start(), {1, 0}));
}

double distance_to_chord(Point p, Point a, Point b) {
  const Point v = b - a;
  const double vv = length_squared(v);
  if (vv == 0.0) return distance(p, a);
  const double s = std::clamp(dot(p - a, v) / vv, 0.0, 1.0);
  return distance(p, a + v * s);
}

struct Fitter {
  double accuracy;
  Path& out;
  // The run as a polyline; whole[j] is the source segment when chord j..j+1 is one whole
  // line segment of the source, so that it can be written back unchanged.
  std::vector<Point> pts;
  std::vector<int> whole;
  std::vector<Segment> run;
  std::vector<double> u;

  void add_run(Point t_start, Point t_end) {
    if (run.size() == 1) {
      out.push_segment(run.front(), false);
      return;
    }
    pts.assign(1, run.front().start());
    whole.clear();
    std::vector<Point> scratch;
    for (std::size_t i = 0; i < run.size(); ++i) {
      const Segment& s = run[i];
      if (s.kind == Segment::Kind::Line) {
        pts.push_back(s.p[1]);
        whole.push_back(static_cast<int>(i));
        continue;
      }
      scratch.clear();
      flatten_segment(s, accuracy * 0.05, scratch);
      for (Point p : scratch) {
        pts.push_back(p);
        whole.push_back(-1);
      }
    }
    fit(0, pts.size() - 1, t_start, t_end);
  }

  void emit_chord(std::size_t j) {
    if (whole[j] >= 0) {
      out.push_segment(run[static_cast<std::size_t>(whole[j])], false);
    } else {
      out.line_to(pts[j + 1]);
    }
  }

  // Fits one cubic to pts[i0..i1] with the given end tangents (t0 leaving pts[i0], t1
  // arriving at pts[i1]); a range that does not fit is split at its worst point. Ranges wait on
  // a stack (right half below left) so that the pieces come out in order without recursion.
  void fit(std::size_t i0, std::size_t i1, Point t0, Point t1) {
    struct Range {
      std::size_t i0, i1;
      Point t0, t1;
    };
    std::vector<Range> todo{{i0, i1, t0, t1}};
    while (!todo.empty()) {
      const Range r = todo.back();
      todo.pop_back();
      if (const auto k = fit_one(r.i0, r.i1, r.t0, r.t1)) {
        const Point tk = unit_or(pts[*k + 1] - pts[*k - 1], unit_or(pts[*k + 1] - pts[*k], {1, 0}));
        todo.push_back({*k, r.i1, tk, r.t1});
        todo.push_back({r.i0, *k, r.t0, tk});
      }
    }
  }

  // Writes the range as one cubic (or its chord) and returns nothing, or returns where to split.
  std::optional<std::size_t> fit_one(std::size_t i0, std::size_t i1, Point t0, Point t1) {
    if (i1 - i0 == 1) {
      emit_chord(i0);
      return std::nullopt;
    }
    const Point p3 = pts[i1];
    u.assign(i1 - i0 + 1, 0.0);
    for (std::size_t j = i0 + 1; j <= i1; ++j)
      u[j - i0] = u[j - i0 - 1] + distance(pts[j - 1], pts[j]);
    const double total = u.back();
    if (!(total > 0.0)) {
      out.line_to(p3);
      return std::nullopt;
    }
    for (double& v : u) v /= total;

    Segment c = least_squares(i0, i1, t0, t1, total);
    for (int iter = 0; iter < 4; ++iter) {
      reparameterize(c, i0, i1);
      c = least_squares(i0, i1, t0, t1, total);
    }
    reparameterize(c, i0, i1);

    double worst = 0.0;
    std::size_t worst_at = i0 + (i1 - i0) / 2;
    for (std::size_t j = i0 + 1; j < i1; ++j) {
      const double e = distance(c.eval(u[j - i0]), pts[j]);
      if (e > worst) {
        worst = e;
        worst_at = j;
      }
    }
    for (std::size_t j = i0; j < i1; ++j) {
      // The curve between two neighbouring points must stay by their chord.
      const double e =
          distance_to_chord(c.eval(0.5 * (u[j - i0] + u[j + 1 - i0])), pts[j], pts[j + 1]);
      if (e > worst) {
        worst = e;
        worst_at = j == i0 ? i0 + 1 : j;
      }
    }
    if (worst <= accuracy) {
      out.cubic_to(c.p[1], c.p[2], p3);
      return std::nullopt;
    }
    return std::clamp(worst_at, i0 + 1, i1 - 1);
  }

  Segment least_squares(std::size_t i0, std::size_t i1, Point t0, Point t1, double chord) const {
    const Point p0 = pts[i0], p3 = pts[i1];
    double c00 = 0, c01 = 0, c11 = 0, x0 = 0, x1 = 0;
    for (std::size_t j = i0; j <= i1; ++j) {
      const double t = u[j - i0], mt = 1.0 - t;
      const double b0 = mt * mt * mt, b1 = 3 * mt * mt * t, b2 = 3 * mt * t * t, b3 = t * t * t;
      const Point v1 = t0 * b1, v2 = t1 * -b2;
      const Point r = pts[j] - p0 * (b0 + b1) - p3 * (b2 + b3);
      c00 += dot(v1, v1);
      c01 += dot(v1, v2);
      c11 += dot(v2, v2);
      x0 += dot(v1, r);
      x1 += dot(v2, r);
    }
    const double det = c00 * c11 - c01 * c01;
    double a1 = chord / 3.0, a2 = chord / 3.0;
    if (std::abs(det) > 1e-12 * (c00 * c11 + 1e-300)) {
      const double s1 = (x0 * c11 - x1 * c01) / det, s2 = (c00 * x1 - c01 * x0) / det;
      // Handles that vanish, reverse or run far past the chord make loops; fall back to thirds.
      if (s1 > 1e-6 * chord && s2 > 1e-6 * chord && s1 < 3.0 * chord && s2 < 3.0 * chord) {
        a1 = s1;
        a2 = s2;
      }
    }
    return Segment::cubic(p0, p0 + t0 * a1, p3 - t1 * a2, p3);
  }

  // Newton steps moving each parameter towards its point's nearest place on the curve.
  void reparameterize(const Segment& c, std::size_t i0, std::size_t i1) {
    for (std::size_t j = i0 + 1; j < i1; ++j) {
      double& t = u[j - i0];
      const Point d = c.eval(t) - pts[j];
      const Point d1 = c.derivative(t), d2 = c.second_derivative(t);
      const double den = dot(d1, d1) + dot(d, d2);
      if (den > 0.0) t = std::clamp(t - dot(d, d1) / den, 0.0, 1.0);
    }
  }
};

}  // namespace

Path simplify(const Path& path, double accuracy) {
  accuracy = accuracy > 0.0 ? accuracy : 1e-9;
  Path out;
  Fitter fitter{accuracy, out, {}, {}, {}, {}};
  std::vector<Segment> segs;
  auto emit_subpath = [&](bool closed) {
    if (segs.empty()) return;
    const std::size_t n = segs.size();
    auto corner_between = [&](const Segment& a, const Segment& b) {
      return dot(end_tangent(a), start_tangent(b)) < kCornerCos;
    };
    // A closed subpath whose start is smooth gets one tangent there for both of its ends.
    Point start_t = start_tangent(segs.front()), end_t = end_tangent(segs.back());
    if (closed && n > 1 && !corner_between(segs.back(), segs.front())) {
      start_t = end_t = unit_or(start_t + end_t, start_t);
    }
    out.move_to(segs.front().start());
    fitter.run.clear();
    Point run_start = start_t;
    for (std::size_t i = 0; i < n; ++i) {
      fitter.run.push_back(segs[i]);
      if (i + 1 == n || corner_between(segs[i], segs[i + 1])) {
        fitter.add_run(run_start, i + 1 == n ? end_t : end_tangent(segs[i]));
        fitter.run.clear();
        if (i + 1 < n) run_start = start_tangent(segs[i + 1]);
      }
    }
    if (closed) out.close();
    segs.clear();
  };

  Point start{}, current{};
  bool pending_move = false;
  for (const PathElement& e : path.elements()) {
    switch (e.kind) {
      case PathElement::Kind::MoveTo:
        emit_subpath(false);
        if (pending_move) out.move_to(start);  // a lone move-to stays
        start = current = e.p[0];
        pending_move = true;
        break;
      case PathElement::Kind::LineTo:
        segs.push_back(Segment::line(current, e.p[0]));
        current = e.p[0];
        pending_move = false;
        break;
      case PathElement::Kind::QuadTo:
        segs.push_back(Segment::quadratic(current, e.p[0], e.p[1]));
        current = e.p[1];
        pending_move = false;
        break;
      case PathElement::Kind::CubicTo:
        segs.push_back(Segment::cubic(current, e.p[0], e.p[1], e.p[2]));
        current = e.p[2];
        pending_move = false;
        break;
      case PathElement::Kind::Close:
        if (current != start) segs.push_back(Segment::line(current, start));
        if (segs.empty()) {
          out.move_to(start);
          out.close();
        } else {
          emit_subpath(true);
        }
        current = start;
        pending_move = false;
        break;
    }
  }
  emit_subpath(false);
  if (pending_move) out.move_to(start);
  return out;
}

}  // namespace geometry
