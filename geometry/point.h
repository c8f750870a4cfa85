// A point or vector in the plane, two f64 coordinates, with the arithmetic the curve code needs.
// A plain value; no function here allocates or fails.
#pragma once

#include <cmath>

namespace geometry {

struct Point {
  double x = 0.0;
  double y = 0.0;

  constexpr Point& operator+=(Point o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Point& operator-=(Point o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Point& operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
  }
  friend constexpr bool operator==(Point, Point) = default;
};

constexpr Point operator+(Point a, Point b) {
  return {a.x + b.x, a.y + b.y};
}
constexpr Point operator-(Point a, Point b) {
  return {a.x - b.x, a.y - b.y};
}
constexpr Point operator-(Point a) {
  return {-a.x, -a.y};
}
constexpr Point operator*(Point a, double s) {
  return {a.x * s, a.y * s};
}
constexpr Point operator*(double s, Point a) {
  return {a.x * s, a.y * s};
}
constexpr Point operator/(Point a, double s) {
  return {a.x / s, a.y / s};
}

constexpr double dot(Point a, Point b) {
  return a.x * b.x + a.y * b.y;
}
// z of the 3-D cross product: positive when b turns clockwise from a on a y-down page.
constexpr double cross(Point a, Point b) {
  return a.x * b.y - a.y * b.x;
}
constexpr double length_squared(Point a) {
  return a.x * a.x + a.y * a.y;
}
// Plain square roots: std::hypot's overflow guard costs several times as much, and path
// coordinates stay far below where squares overflow.
inline double length(Point a) {
  return std::sqrt(a.x * a.x + a.y * a.y);
}
inline double distance(Point a, Point b) {
  return length(a - b);
}
constexpr Point lerp(Point a, Point b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
constexpr Point midpoint(Point a, Point b) {
  return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
}
// The vector turned a quarter turn: (-y, x).
constexpr Point perpendicular(Point a) {
  return {-a.y, a.x};
}
inline bool is_finite(Point a) {
  return std::isfinite(a.x) && std::isfinite(a.y);
}

}  // namespace geometry
