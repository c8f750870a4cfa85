// Measuring result paths in the document tests: exact signed areas, winding numbers, and the
// element kinds as text.
#pragma once

#include <cmath>
#include <string>

#include "geometry/flatten.h"
#include "geometry/path.h"
#include "geometry/quadrature.h"
#include "geometry/segment.h"

namespace document::testing {

// The signed area enclosed by the path (every subpath closed), positive for clockwise on a
// y-down page. Exact for lines and curves: x·y′ − y·x′ is a polynomial of degree at most 5,
// which 16-point Gauss–Legendre integrates exactly.
inline double signed_area(const geometry::Path& path) {
  double area = 0.0;
  geometry::Point start{}, current{};
  bool open = false;
  auto close = [&] {
    if (open) area += geometry::cross(current, start) * 0.5;
    open = false;
  };
  for (const geometry::PathElement& e : path.elements()) {
    if (e.kind == geometry::PathElement::Kind::MoveTo) {
      close();
      start = current = e.p[0];
      open = true;
      continue;
    }
    if (e.kind == geometry::PathElement::Kind::Close) {
      close();
      current = start;
      continue;
    }
    geometry::Segment s;
    if (e.kind == geometry::PathElement::Kind::LineTo) s = geometry::Segment::line(current, e.p[0]);
    if (e.kind == geometry::PathElement::Kind::QuadTo)
      s = geometry::Segment::quadratic(current, e.p[0], e.p[1]);
    if (e.kind == geometry::PathElement::Kind::CubicTo)
      s = geometry::Segment::cubic(current, e.p[0], e.p[1], e.p[2]);
    area += geometry::gauss_legendre_16(
        [&](double t) { return geometry::cross(s.eval(t), s.derivative(t)) * 0.5; }, 0.0, 1.0);
    current = s.end();
    open = true;
  }
  close();
  return area;
}

// The winding number of the path (flattened finely, every subpath closed) around a point.
inline int winding(const geometry::Path& path, geometry::Point q) {
  const geometry::Path flat = geometry::flatten(path, 1e-4);
  int w = 0;
  auto edge = [&](geometry::Point a, geometry::Point b) {
    if (a.y <= q.y) {
      if (b.y > q.y && geometry::cross(b - a, q - a) > 0) ++w;
    } else if (b.y <= q.y && geometry::cross(b - a, q - a) < 0) {
      --w;
    }
  };
  geometry::Point start{}, current{};
  for (const geometry::PathElement& e : flat.elements()) {
    switch (e.kind) {
      case geometry::PathElement::Kind::MoveTo:
        if (current != start) edge(current, start);
        start = current = e.p[0];
        break;
      case geometry::PathElement::Kind::Close:
        edge(current, start);
        current = start;
        break;
      default:
        edge(current, e.end());
        current = e.end();
        break;
    }
  }
  if (current != start) edge(current, start);
  return w;
}

// "MLQCZ" letters of the elements.
inline std::string kinds(const geometry::Path& p) {
  std::string s;
  for (const geometry::PathElement& e : p.elements()) s += "MLQCZ"[static_cast<int>(e.kind)];
  return s;
}

inline geometry::Path rect_path(double x0, double y0, double x1, double y1) {
  geometry::Path p;
  p.move_to({x0, y0});
  p.line_to({x1, y0});
  p.line_to({x1, y1});
  p.line_to({x0, y1});
  p.close();
  return p;
}

}  // namespace document::testing
