// Seeded random curves and distance helpers shared by the geometry tests.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "geometry/flatten.h"
#include "geometry/path.h"
#include "geometry/segment.h"

namespace geometry::testing {

class CurveSource {
 public:
  explicit CurveSource(std::uint64_t seed) : rng_(seed) {}

  double uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng_);
  }
  Point point(double scale) { return {uniform(-scale, scale), uniform(-scale, scale)}; }

  // A quadratic or cubic at a random scale between 1 and 1000; some are nearly straight, some
  // have a cusp or a loop.
  Segment curve(bool cubic) {
    const double scale = std::pow(10.0, uniform(0.0, 3.0));
    const int shape = std::uniform_int_distribution<int>(0, 5)(rng_);
    Point a = point(scale), b = point(scale), c = point(scale), d = point(scale);
    if (shape == 0) {
      // Nearly straight: controls a hair off the chord.
      b = lerp(a, d, 0.3) + point(scale * 1e-4);
      c = lerp(a, d, 0.7) + point(scale * 1e-4);
    } else if (shape == 1 && cubic) {
      // A cusp: with c = a + b − d the derivative vanishes at t = 0.5.
      c = a + b - d;
    }
    if (!cubic) return Segment::quadratic(a, b, d);
    return Segment::cubic(a, b, c, d);
  }

  std::mt19937_64& rng() { return rng_; }

 private:
  std::mt19937_64 rng_;
};

// Distance from p to the chord a-b.
inline double distance_to_chord(Point p, Point a, Point b) {
  const Point v = b - a;
  const double vv = length_squared(v);
  if (vv == 0.0) return distance(p, a);
  const double s = std::clamp(dot(p - a, v) / vv, 0.0, 1.0);
  return distance(p, a + v * s);
}

// Distance from p to the curve: every local minimum of a coarse sampling is refined by a
// golden-section search on its bracket (Newton alone strays near cusps).
inline double distance_to_curve(const Segment& s, Point p, double* at = nullptr) {
  constexpr int kSamples = 256;
  std::array<double, kSamples + 1> d{};
  for (int i = 0; i <= kSamples; ++i) d[i] = distance(s.eval(double(i) / kSamples), p);
  double best = std::numeric_limits<double>::infinity(), best_t = 0.0;
  for (int i = 0; i <= kSamples; ++i) {
    if ((i > 0 && d[i - 1] < d[i]) || (i < kSamples && d[i + 1] < d[i])) continue;
    double lo = double(std::max(i - 1, 0)) / kSamples,
           hi = double(std::min(i + 1, kSamples)) / kSamples;
    const double g = 0.6180339887498949;
    for (int iter = 0; iter < 80; ++iter) {
      const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
      if (distance(s.eval(a), p) < distance(s.eval(b), p))
        hi = b;
      else
        lo = a;
    }
    const double t = 0.5 * (lo + hi);
    for (double c : {t, double(i) / kSamples}) {
      const double v = distance(s.eval(c), p);
      if (v < best) {
        best = v;
        best_t = c;
      }
    }
  }
  if (at) *at = best_t;
  return best;
}

// Distance from p to a polyline.
inline double distance_to_polyline(const std::vector<Point>& line, Point p) {
  double best = std::numeric_limits<double>::infinity();
  if (line.size() == 1) return distance(line[0], p);
  for (std::size_t i = 0; i + 1 < line.size(); ++i)
    best = std::min(best, distance_to_chord(p, line[i], line[i + 1]));
  return best;
}

// The area that the path's non-zero fill covers: the flattened edges are cut into slabs at
// every vertex height and every crossing of two edges, where the covered width is linear in y,
// so the midpoint of each slab gives its area exactly.
inline double nonzero_area(const Path& path, double tol = 1e-6) {
  struct Edge {
    Point a, b;
  };
  std::vector<Edge> edges;
  const Path flat = flatten(path, tol);
  Point start{}, current{};
  bool open = false;
  auto close = [&] {
    if (open && current != start) edges.push_back({current, start});
    current = start;
  };
  for (const PathElement& e : flat.elements()) {
    if (e.kind == PathElement::Kind::MoveTo) {
      close();
      start = current = e.p[0];
      open = true;
    } else if (e.kind == PathElement::Kind::LineTo) {
      if (e.p[0] != current) edges.push_back({current, e.p[0]});
      current = e.p[0];
      open = true;
    } else if (e.kind == PathElement::Kind::Close) {
      close();
    }
  }
  close();
  std::vector<double> ys;
  for (const Edge& e : edges) {
    ys.push_back(e.a.y);
    ys.push_back(e.b.y);
  }
  for (std::size_t i = 0; i < edges.size(); ++i) {
    for (std::size_t j = i + 1; j < edges.size(); ++j) {
      const Point r = edges[i].b - edges[i].a, q = edges[j].b - edges[j].a;
      const double den = cross(r, q);
      if (den == 0.0) continue;
      const double t = cross(edges[j].a - edges[i].a, q) / den;
      const double u = cross(edges[j].a - edges[i].a, r) / den;
      if (t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0) ys.push_back(edges[i].a.y + r.y * t);
    }
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  double area = 0.0;
  std::vector<std::pair<double, int>> xs;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const double y = 0.5 * (ys[k] + ys[k + 1]), h = ys[k + 1] - ys[k];
    xs.clear();
    for (const Edge& e : edges) {
      if ((e.a.y <= y) == (e.b.y <= y)) continue;
      xs.push_back(
          {e.a.x + (e.b.x - e.a.x) * (y - e.a.y) / (e.b.y - e.a.y), e.a.y < e.b.y ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end());
    int winding = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      const int before = winding;
      winding += xs[i].second;
      if (before != 0 && i > 0) area += (xs[i].first - xs[i - 1].first) * h;
    }
  }
  return area;
}

// Number of subpaths (move-tos).
inline int subpath_count(const Path& path) {
  int n = 0;
  for (const PathElement& e : path.elements()) n += e.kind == PathElement::Kind::MoveTo;
  return n;
}

}  // namespace geometry::testing
