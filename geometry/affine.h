// A 2-D affine transform [a b c d e f] mapping (x, y) to (a·x + c·y + e, b·x + d·y + f).
// Composition reads right to left: (parent * child) applies the child's transform first, then
// the parent's, which is how a node's own transform nests inside its parent's.
#pragma once

#include <cmath>

#include "geometry/point.h"

namespace geometry {

struct Affine {
  double a = 1.0;
  double b = 0.0;
  double c = 0.0;
  double d = 1.0;
  double e = 0.0;
  double f = 0.0;

  static constexpr Affine identity() { return {}; }
  static constexpr Affine translate(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
  static constexpr Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine rotate(double radians) {
    const double s = std::sin(radians), k = std::cos(radians);
    return {k, s, -s, k, 0, 0};
  }

  constexpr Point apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // The linear part only: for directions and derivatives.
  constexpr Point apply_vector(Point v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  constexpr double determinant() const { return a * d - b * c; }

  // The transform that applies `rhs` first and then this one.
  constexpr Affine operator*(const Affine& r) const {
    return {a * r.a + c * r.b, b * r.a + d * r.b,     a * r.c + c * r.d,
            b * r.c + d * r.d, a * r.e + c * r.f + e, b * r.e + d * r.f + f};
  }
  friend constexpr bool operator==(const Affine&, const Affine&) = default;
};

}  // namespace geometry
