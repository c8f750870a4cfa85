// An axis-aligned rectangle (x0, y0)-(x1, y1) in f64, normally with x0 <= x1 and y0 <= y1.
// A plain value.
#pragma once

#include <algorithm>

#include "geometry/point.h"

namespace geometry {

struct Rect {
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;

  // The box of no size at a point, the start of a union of points.
  static constexpr Rect at(Point p) { return {p.x, p.y, p.x, p.y}; }
  // The box of two corners given in any order.
  static constexpr Rect from_corners(Point a, Point b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }

  constexpr double width() const { return x1 - x0; }
  constexpr double height() const { return y1 - y0; }
  constexpr Point center() const { return {(x0 + x1) * 0.5, (y0 + y1) * 0.5}; }
  constexpr void include(Point p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  constexpr Rect united(const Rect& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  constexpr bool contains(Point p) const {
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace geometry
