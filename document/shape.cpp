/*
 * Turns a shape into a path of straight lines and cubic curves in the shape's own coordinates.
 * shape_to_path picks the builder for the alternative held, and the builders share no state, only
 * small helpers and limits. They bring loose input into range before using it: swapped corners,
 * negative or oversized radii, and counts that are too small or too large.
 */
#include "document/shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "geometry/arc.h"

namespace document {
namespace {

using geometry::Path;
using geometry::Point;

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPiLessEpsilon = 6.283185306179586;  // 2π − 1e-9
constexpr std::uint32_t kMaxCount = 1000;

double non_negative(double v) {
  return v > 0.0 ? v : 0.0;
}  // NaN takes the default 0

// v must not have length 0, as that would divide by zero; polygon_path checks its edges before
// calling.
Point unit(Point v) {
  return v / geometry::length(v);
}

Path rectangle_path(const Shape::Rectangle& r) {
  // p0 and p1 may be any two opposite corners. After sorting, c[0] has the smaller x and y, and
  // corners[i] belongs to c[i].
  const double x0 = std::min(r.p0.x, r.p1.x), y0 = std::min(r.p0.y, r.p1.y);
  const double x1 = std::max(r.p0.x, r.p1.x), y1 = std::max(r.p0.y, r.p1.y);
  const double w = x1 - x0, h = y1 - y0;
  const Point c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  Path path;
  bool any = false;
  for (const Corner& k : r.corners) any |= non_negative(k.radius) > 0.0;
  if (!any) {
    path.move_to(c[0]);
    for (int i = 1; i < 4; ++i) path.line_to(c[i]);
    path.close();
    return path;
  }
  // Unit vectors from each corner towards the previous and the next corner, cyclically.
  const Point up[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  const Point un[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  // Half the shorter side, so that the roundings of neighbouring corners cannot overlap: a 100 ×
  // 40 rectangle holds a radius of 30 down to 20.
  const double limit = std::max(std::min(w, h) / 2.0, 0.0);
  for (int i = 0; i < 4; ++i) {
    const double rad = std::min(non_negative(r.corners[i].radius), limit);
    // The outline enters the corner at a and leaves it at b; with radius 0 both are the corner
    // itself, and one line to it is enough.
    const Point a = c[i] + up[i] * rad, b = c[i] + un[i] * rad;
    if (i == 0)
      path.move_to(a);
    else
      path.line_to(a);
    if (!(rad > 0.0)) continue;
    switch (r.corners[i].style) {
      case CornerStyle::Round:
        path.cubic_to(a - up[i] * (kKappa * rad), b - un[i] * (kKappa * rad), b);
        break;
      case CornerStyle::Concave:
        // For a corner at (0, 0) with radius 10, a is (0, 10) and b is (10, 0). This curve is
        // centred on the corner itself, where Round is centred on (10, 10).
        path.cubic_to(a + un[i] * (kKappa * rad), b + up[i] * (kKappa * rad), b);
        break;
      case CornerStyle::Chamfer:
        path.line_to(b);
        break;
    }
  }
  path.close();
  return path;
}

Path ellipse_path(const Shape::Ellipse& e) {
  const double x0 = std::min(e.p0.x, e.p1.x), y0 = std::min(e.p0.y, e.p1.y);
  const double x1 = std::max(e.p0.x, e.p1.x), y1 = std::max(e.p0.y, e.p1.y);
  const double w = x1 - x0, h = y1 - y0;
  const Point c{(x0 + x1) / 2.0, (y0 + y1) / 2.0};
  const double rx = w / 2.0, ry = h / 2.0;
  const double size = std::max(w, h);
  // The tolerance is 0.01 up to a size of 10,000 and then grows with it, to 0.02 at 20,000. An
  // infinite or NaN size gets the largest finite value instead.
  const double tol =
      std::isfinite(size) ? std::max(1e-6 * size, 0.01) : std::numeric_limits<double>::max();
  const geometry::Arc measure{c, {rx, ry}, 0.0, 0.0, 0.0};
  auto steps = [&](double sweep) {
    geometry::Arc a = measure;
    a.sweep_angle = sweep;
    return geometry::arc_cubic_count(a, tol);
  };
  auto p = [&](double phi) { return Point{c.x + rx * std::cos(phi), c.y + ry * std::sin(phi)}; };
  auto dp = [&](double phi) { return Point{-rx * std::sin(phi), ry * std::cos(phi)}; };
  Path path;
  if (e.arc) {
    const auto [a, b] = *e.arc;
    const double diff = std::abs(b - a);
    // Equal angles, a full turn or more, and NaN angles fail this test and fall through to the
    // whole ellipse.
    if (diff > 1e-9 && diff < kTwoPiLessEpsilon) {
      double sweep = b - a;
      // Slices run towards increasing angles: from 3π/2 to π/2 the difference is −π and the sweep
      // becomes π.
      if (sweep < 0.0) sweep += 2.0 * kPi;
      path.move_to(c);
      path.line_to(p(a));
      geometry::append_arc_steps(path, p, dp, a, sweep, steps(sweep));
      path.close();
      return path;
    }
  }
  const int n = steps(2.0 * kPi);
  if (rx >= ry) {
    path.move_to(p(0.0));
    geometry::append_arc_steps(path, p, dp, 0.0, 2.0 * kPi, n);
  } else {
    // A taller ellipse is measured from its longer axis.
    auto pt = [&](double phi) { return Point{c.x - rx * std::sin(phi), c.y + ry * std::cos(phi)}; };
    auto dpt = [&](double phi) { return Point{-rx * std::cos(phi), -ry * std::sin(phi)}; };
    path.move_to(pt(0.0));
    geometry::append_arc_steps(path, pt, dpt, 0.0, 2.0 * kPi, n);
  }
  return path;
}

std::uint32_t clamp_count(std::uint32_t n) {
  return std::clamp<std::uint32_t>(n < 4 ? 3 : n, 3, kMaxCount);
}

Path polygon_path(const Shape::Polygon& g) {
  const std::uint32_t n = clamp_count(g.sides);
  std::vector<Point> v(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    // Without rotation the first vertex lies at center.y − radius.
    const double phi = 2.0 * kPi * i / n + g.rotation - kPi / 2.0;
    v[i] = g.center + Point{std::cos(phi), std::sin(phi)} * g.radius;
  }
  const double corner = non_negative(g.corner_radius);
  Path path;
  if (!(corner > 0.0)) {
    path.move_to(v[0]);
    for (std::uint32_t i = 1; i < n; ++i) path.line_to(v[i]);
    path.close();
    return path;
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    const Point prev = v[(i + n - 1) % n], next = v[(i + 1) % n];
    const double lp = geometry::distance(prev, v[i]), ln = geometry::distance(next, v[i]);
    // Coinciding vertices, as with radius 0, give no edge direction, so the corner stays a plain
    // point.
    if (lp < 1e-12 || ln < 1e-12) {
      if (i == 0)
        path.move_to(v[i]);
      else
        path.line_to(v[i]);
      continue;
    }
    const Point up = unit(prev - v[i]), un = unit(next - v[i]);
    const double s = std::acos(std::clamp(geometry::dot(up, un), -1.0, 1.0));
    const double th = std::tan(s / 2.0);
    // d is the distance from the vertex to where the rounding meets each edge: corner / tan(s /
    // 2), which is 10 for a radius of 10 at a right angle. It takes at most half of an edge,
    // leaving the other half to the neighbouring corner.
    const double d = std::abs(th) < 1e-9 ? 0.0 : std::min({corner / th, lp / 2.0, ln / 2.0});
    const Point a = v[i] + up * d, b = v[i] + un * d;
    // d * th is the radius that remains after that cap, and π − s the angle the arc turns through.
    // At a right angle with radius 10, k is about 5.52.
    const double k = 4.0 / 3.0 * std::tan((kPi - s) / 4.0) * d * th;
    if (i == 0)
      path.move_to(a);
    else
      path.line_to(a);
    path.cubic_to(a - up * k, b - un * k, b);
  }
  path.close();
  return path;
}

Path star_path(const Shape::Star& s) {
  const std::uint32_t n = clamp_count(s.points);
  Path path;
  for (std::uint32_t k = 0; k < 2 * n; ++k) {
    const double phi = k * kPi / n + s.rotation - kPi / 2.0;
    const double r = k % 2 == 0 ? s.outer_radius : s.inner_radius;
    const Point p = s.center + Point{std::cos(phi), std::sin(phi)} * r;
    if (k == 0)
      path.move_to(p);
    else
      path.line_to(p);
  }
  path.close();
  return path;
}

Path quarter_arc_path(const Shape::QuarterArc& q) {
  // k is where the two end tangents meet. From (0, 0) to (10, 5) with the horizontal first it is
  // (10, 0), and a closed shape goes back through (0, 5), the centre of the quarter ellipse.
  const Point k = q.horizontal_first ? Point{q.to.x, q.from.y} : Point{q.from.x, q.to.y};
  Path path;
  path.move_to(q.from);
  path.cubic_to(q.from + (k - q.from) * kKappa, q.to + (k - q.to) * kKappa, q.to);
  if (q.closed) {
    path.line_to(q.horizontal_first ? Point{q.from.x, q.to.y} : Point{q.to.x, q.from.y});
    path.close();
  }
  return path;
}

Path spiral_path(const Shape::Spiral& s) {
  const double decay = std::isfinite(s.decay) ? std::clamp(s.decay, 0.05, 0.999) : 0.8;
  const std::uint32_t q =
      std::clamp<std::uint32_t>(s.quarter_turns == 0 ? 1 : s.quarter_turns, 1, kMaxCount);
  const double delta = s.clockwise ? kPi / 2.0 : -kPi / 2.0;
  double r = std::isnan(s.radius) ? 0.0 : s.radius;
  Path path;
  path.move_to(s.center + Point{r, 0.0});
  double a = 0.0;
  for (std::uint32_t i = 0; i < q; ++i) {
    const double u = decay * r;
    const Point dir0{std::cos(a), std::sin(a)}, dir1{std::cos(a + delta), std::sin(a + delta)};
    const Point start = s.center + dir0 * r, end = s.center + dir1 * u;
    // h is the handle length for a quarter circle of radius r, negative when delta is. Both
    // handles are then shortened as the radius falls: with r at 100 and a decay of 0.8, 55.2
    // becomes 49.7 at the start and 44.2 at the end.
    const double h = 4.0 / 3.0 * std::tan(delta / 4.0) * r;
    const Point p1 = start + geometry::perpendicular(dir0) * h;
    const Point er = s.center + dir1 * r;
    const Point p2 = er - geometry::perpendicular(dir1) * h;
    // At radius 0 every handle is of no length: the ratios would be 0 / 0.
    const double m = r != 0.0 ? std::min((r + u) / (2.0 * r), 1.0) : 1.0;
    const double shrink = r != 0.0 ? u / r : 0.0;
    path.cubic_to(start + (p1 - start) * m, end + (p2 - er) * shrink, end);
    a += delta;
    r = u;
  }
  return path;
}

}  // namespace

Path shape_to_path(const Shape& shape) {
  return std::visit(
      [](const auto& s) -> Path {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, Shape::Rectangle>)
          return rectangle_path(s);
        else if constexpr (std::is_same_v<T, Shape::Ellipse>)
          return ellipse_path(s);
        else if constexpr (std::is_same_v<T, Shape::Polygon>)
          return polygon_path(s);
        else if constexpr (std::is_same_v<T, Shape::Star>)
          return star_path(s);
        else if constexpr (std::is_same_v<T, Shape::QuarterArc>)
          return quarter_arc_path(s);
        else if constexpr (std::is_same_v<T, Shape::Spiral>)
          return spiral_path(s);
        else {
          // The remaining alternative is a single segment, left open.
          Path path;
          path.move_to(s.from);
          path.line_to(s.to);
          return path;
        }
      },
      shape.value);
}

}  // namespace document
