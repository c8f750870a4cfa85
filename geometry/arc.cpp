/*
 * Turns arcs and circles into cubic Béziers: a piece count is chosen from radius and tolerance,
 * then end points and tangent handles are placed. Arcs are evaluated in their own axes, rotated
 * and, for positions only, shifted to the centre; the shared stepping template calls both
 * evaluations at every piece boundary. Circles have their own loop, which needs just unit
 * directions and one handle length.
 */
#include "geometry/arc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geometry {
namespace {
// Hostile radii or tolerances must not ask for unbounded work.
constexpr double kMaxArcCubics = 1 << 16;
}  // namespace

Point Arc::point_at(double angle) const {
  const Point local{radii.x * std::cos(angle), radii.y * std::sin(angle)};
  const double s = std::sin(x_rotation), c = std::cos(x_rotation);
  return {center.x + c * local.x - s * local.y, center.y + s * local.x + c * local.y};
}

Point Arc::tangent_at(double angle) const {
  const Point local{-radii.x * std::sin(angle), radii.y * std::cos(angle)};
  const double s = std::sin(x_rotation), c = std::cos(x_rotation);
  return {c * local.x - s * local.y, s * local.x + c * local.y};
}

int arc_cubic_count(const Arc& arc, double tolerance) {
  const double r = std::max(std::abs(arc.radii.x), std::abs(arc.radii.y));
  // The floor sits just under 4 so that rounding can't add a piece: a quarter turn gives
  // ceil(0.99999975) = 1, a full turn ceil(3.999999) = 4.
  const double per_turn = std::max(std::pow(1.1163 * r / tolerance, 1.0 / 6.0), 3.999999);
  const double n = std::ceil(per_turn * std::abs(arc.sweep_angle) / (2.0 * std::numbers::pi));
  // A zero tolerance arrives here as infinity or NaN and yields one cubic; the clamp alone would
  // turn infinity into 65536 and let NaN reach the int conversion.
  if (!std::isfinite(n)) return 1;
  return static_cast<int>(std::clamp(n, 1.0, kMaxArcCubics));
}

void append_arc(Path& path, const Arc& arc, double tolerance) {
  append_arc_steps(
      path, [&](double a) { return arc.point_at(a); }, [&](double a) { return arc.tangent_at(a); },
      arc.start_angle, arc.sweep_angle, arc_cubic_count(arc, tolerance));
}

Path arc_path(const Arc& arc, double tolerance) {
  Path path;
  path.move_to(arc.point_at(arc.start_angle));
  append_arc(path, arc, tolerance);
  return path;
}

Path circle_path(Point center, double radius, double tolerance) {
  Path path;
  const double scaled = radius / tolerance;
  int m = 4;
  double handle = 0.551915024494 * radius;
  // Negated so that a NaN ratio enters this branch, where the finite check falls back to 4 arcs.
  // Just past the limit the sixth root is about 4.23, so m steps from 4 to 5.
  if (!(scaled < 5099.959200326397)) {
    const double wanted = std::ceil(std::pow(1.1163 * scaled, 1.0 / 6.0));
    m = std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, 4.0, kMaxArcCubics)) : 4;
    handle = 4.0 / 3.0 * std::tan(std::numbers::pi / (2.0 * m)) * radius;
  }
  const double step = 2.0 * std::numbers::pi / m;
  auto at = [&](int i) {
    const double a = step * i;
    return Point{std::cos(a), std::sin(a)};
  };
  Point u0 = at(0);
  path.move_to(center + u0 * radius);
  for (int i = 1; i <= m; ++i) {
    // The last point is the first one again, exactly.
    const Point u1 = i == m ? at(0) : at(i);
    path.cubic_to(center + u0 * radius + perpendicular(u0) * handle,
                  center + u1 * radius - perpendicular(u1) * handle, center + u1 * radius);
    u0 = u1;
  }
  path.close();
  return path;
}

}  // namespace geometry
