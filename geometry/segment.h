// One piece of a path: a line, a quadratic or a cubic Bézier with f64 points, and what can be
// asked of it: points and derivatives, parameter ranges, extrema, exact boxes, arc length and its
// inverse. Plain values; nothing here allocates or fails.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/point.h"
#include "geometry/rect.h"

namespace geometry {

struct Segment {
  enum class Kind : std::uint8_t { Line, Quadratic, Cubic };

  Kind kind = Kind::Line;
  // p[0] is the start and p[order()] the end; the points between are the control points.
  std::array<Point, 4> p{};

  static constexpr Segment line(Point a, Point b) { return {Kind::Line, {a, b, b, b}}; }
  static constexpr Segment quadratic(Point a, Point c, Point b) {
    return {Kind::Quadratic, {a, c, b, b}};
  }
  static constexpr Segment cubic(Point a, Point c1, Point c2, Point b) {
    return {Kind::Cubic, {a, c1, c2, b}};
  }

  constexpr int order() const { return static_cast<int>(kind) + 1; }
  constexpr Point start() const { return p[0]; }
  constexpr Point end() const { return p[order()]; }

  // The point at parameter t (Bernstein form).
  Point eval(double t) const;
  // The first and second derivatives with respect to t.
  Point derivative(double t) const;
  Point second_derivative(double t) const;
  // The part of the curve from parameter t0 to t1 (either order) as a segment of the same kind.
  Segment subsegment(double t0, double t1) const;
  // The same curve as a cubic (a quadratic is raised exactly).
  Segment to_cubic() const;
  Segment reversed() const;

  // Parameters in (0, 1) where x' or y' vanishes, ascending; returns how many were written.
  int extrema(std::array<double, 4>& out) const;
  // The exact bounding box of the curve: its end points and extrema.
  Rect bounding_box() const;
  // The box of all its points, control points included.
  Rect control_box() const;

  // Arc length: exact for lines and quadratics, within `accuracy` for cubics.
  double arc_length(double accuracy) const;
  // The parameter at which the arc length from the start reaches `length` (clamped to the
  // curve's own length), so that the length to it is within `accuracy` of the request.
  double parameter_at_length(double length, double accuracy) const;

  friend constexpr bool operator==(const Segment&, const Segment&) = default;
};

// The exact arc length of a quadratic Bézier, in closed form.
double quadratic_arc_length(Point p0, Point p1, Point p2);

}  // namespace geometry
