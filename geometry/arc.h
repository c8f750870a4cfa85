// Circles and elliptical arcs as cubic Béziers within a tolerance. The subdivision rules are
// fixed (not tuned per call) so that every caller gets the same curves for the same input.
#pragma once

#include <cmath>

#include "geometry/path.h"
#include "geometry/point.h"

namespace geometry {

// An elliptical arc: p(φ) = center + rotate(x_rotation)·(radii.x·cos φ, radii.y·sin φ) for φ
// from start_angle over sweep_angle (negative sweeps run backwards). Angles in radians.
struct Arc {
  Point center;
  Point radii;
  double start_angle = 0.0;
  double sweep_angle = 0.0;
  double x_rotation = 0.0;

  Point point_at(double angle) const;
  // dp/dφ.
  Point tangent_at(double angle) const;
};

// The number of cubics for an arc: ceil(max((1.1163·R / tolerance)^(1/6), 3.999999) ×
// |sweep| / 2π), R the larger radius; at least 1.
int arc_cubic_count(const Arc& arc, double tolerance);
// Appends n equal steps of a parametric arc p(φ), with derivative dp(φ), from `start` over
// `sweep` as cubic-tos: each step Δ has control points p(φ) + k·p′(φ) and p(φ + Δ) − k·p′(φ + Δ),
// k = (4/3)·tan(Δ/4). For curves given by their own formula, such as an ellipse measured from
// its longer axis.
template <class P, class D>
void append_arc_steps(Path& path, P&& p, D&& dp, double start, double sweep, int n) {
  const double step = sweep / n;
  const double k = 4.0 / 3.0 * std::tan(step / 4.0);
  Point p0 = p(start), d0 = dp(start);
  for (int i = 0; i < n; ++i) {
    const double next = start + step * (i + 1);
    const Point p1 = p(next), d1 = dp(next);
    path.cubic_to(p0 + d0 * k, p1 - d1 * k, p1);
    p0 = p1;
    d0 = d1;
  }
}

// Appends the arc as cubic-tos (the current point is taken to be its start): equal steps Δ,
// each with control points p(φ) + k·p′(φ) and p(φ + Δ) − k·p′(φ + Δ), k = (4/3)·tan(Δ/4).
void append_arc(Path& path, const Arc& arc, double tolerance);
// A move-to the arc's start followed by append_arc.
Path arc_path(const Arc& arc, double tolerance);

// A circle from (center.x + radius, center.y), turning towards increasing angles (clockwise on
// a y-down page), then a close. Four quarter arcs with handle length 0.551915024494·r while
// r / tolerance < 5099.959200326397; else m = ceil((1.1163·r / tolerance)^(1/6)) equal arcs
// with handle length (4/3)·tan(π / (2m))·r.
Path circle_path(Point center, double radius, double tolerance);

}  // namespace geometry
