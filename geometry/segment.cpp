#include "geometry/segment.h"

#include <algorithm>
#include <cmath>

#include "geometry/quadrature.h"

namespace geometry {
namespace {

// Roots of a·t² + b·t + c in the open interval (0, 1), appended to out.
int push_unit_roots(double a, double b, double c, double* out) {
  int n = 0;
  auto push = [&](double t) {
    if (t > 0.0 && t < 1.0 && std::isfinite(t)) out[n++] = t;
  };
  const double scale = std::abs(a) + std::abs(b) + std::abs(c);
  if (scale == 0.0) return 0;
  if (std::abs(a) <= 1e-12 * scale) {
    if (b != 0.0) push(-c / b);
    return n;
  }
  const double disc = b * b - 4.0 * a * c;
  if (disc < 0.0) return 0;
  // The cancellation-free form: q shares the sign of b.
  const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
  push(q / a);
  if (q != 0.0) {
    const double r = c / q;
    if (n == 0 || r != out[n - 1]) push(r);
  }
  return n;
}

double speed(const Segment& s, double t) {
  return length(s.derivative(t));
}

// Length of a cubic within `accuracy`: 8- and 16-point Gauss-Legendre sums agree, or halve.
double cubic_length(const Segment& s, double accuracy, int depth) {
  const auto f = [&](double t) { return speed(s, t); };
  const double coarse = gauss_legendre_8(f, 0.0, 1.0);
  const double fine = gauss_legendre_16(f, 0.0, 1.0);
  // Accept at the accuracy, at the rounding floor of the sums (a tiny accuracy on a long curve
  // could never be met), for values that are not finite, and past a depth that only a cusp
  // reaches.
  if (!std::isfinite(fine) || std::abs(coarse - fine) <= std::max(accuracy, 1e-14 * fine) ||
      depth >= 24) {
    return fine;
  }
  return cubic_length(s.subsegment(0.0, 0.5), accuracy * 0.5, depth + 1) +
         cubic_length(s.subsegment(0.5, 1.0), accuracy * 0.5, depth + 1);
}

}  // namespace

Point Segment::eval(double t) const {
  const double mt = 1.0 - t;
  switch (kind) {
    case Kind::Line:
      return p[0] * mt + p[1] * t;
    case Kind::Quadratic:
      return p[0] * (mt * mt) + p[1] * (2.0 * mt * t) + p[2] * (t * t);
    case Kind::Cubic:
      return p[0] * (mt * mt * mt) + p[1] * (3.0 * mt * mt * t) + p[2] * (3.0 * mt * t * t) +
             p[3] * (t * t * t);
  }
  return p[0];
}

Point Segment::derivative(double t) const {
  const double mt = 1.0 - t;
  switch (kind) {
    case Kind::Line:
      return p[1] - p[0];
    case Kind::Quadratic:
      return (p[1] - p[0]) * (2.0 * mt) + (p[2] - p[1]) * (2.0 * t);
    case Kind::Cubic:
      return (p[1] - p[0]) * (3.0 * mt * mt) + (p[2] - p[1]) * (6.0 * mt * t) +
             (p[3] - p[2]) * (3.0 * t * t);
  }
  return {};
}

Point Segment::second_derivative(double t) const {
  switch (kind) {
    case Kind::Line:
      return {};
    case Kind::Quadratic:
      return (p[0] - p[1] * 2.0 + p[2]) * 2.0;
    case Kind::Cubic:
      return (p[0] - p[1] * 2.0 + p[2]) * (6.0 * (1.0 - t)) +
             (p[1] - p[2] * 2.0 + p[3]) * (6.0 * t);
  }
  return {};
}

Segment Segment::subsegment(double t0, double t1) const {
  // End points by evaluation (exact at 0 and 1), handles from the derivatives: exact for
  // polynomials of these degrees.
  const Point a = eval(t0), b = eval(t1);
  const double dt = t1 - t0;
  switch (kind) {
    case Kind::Line:
      return line(a, b);
    case Kind::Quadratic:
      return quadratic(a, a + derivative(t0) * (dt * 0.5), b);
    case Kind::Cubic:
      return cubic(a, a + derivative(t0) * (dt / 3.0), b - derivative(t1) * (dt / 3.0), b);
  }
  return *this;
}

Segment Segment::to_cubic() const {
  switch (kind) {
    case Kind::Line:
      return cubic(p[0], lerp(p[0], p[1], 1.0 / 3.0), lerp(p[0], p[1], 2.0 / 3.0), p[1]);
    case Kind::Quadratic:
      return cubic(p[0], p[0] + (p[1] - p[0]) * (2.0 / 3.0), p[2] + (p[1] - p[2]) * (2.0 / 3.0),
                   p[2]);
    case Kind::Cubic:
      return *this;
  }
  return *this;
}

Segment Segment::reversed() const {
  switch (kind) {
    case Kind::Line:
      return line(p[1], p[0]);
    case Kind::Quadratic:
      return quadratic(p[2], p[1], p[0]);
    case Kind::Cubic:
      return cubic(p[3], p[2], p[1], p[0]);
  }
  return *this;
}

int Segment::extrema(std::array<double, 4>& out) const {
  int n = 0;
  switch (kind) {
    case Kind::Line:
      return 0;
    case Kind::Quadratic: {
      // x'(t) = 2((p1 - p0) + t (p0 - 2 p1 + p2)).
      const Point b = p[1] - p[0];
      const Point a = p[0] - p[1] * 2.0 + p[2];
      n += push_unit_roots(0.0, a.x, b.x, out.data() + n);
      n += push_unit_roots(0.0, a.y, b.y, out.data() + n);
      break;
    }
    case Kind::Cubic: {
      const Point d0 = p[1] - p[0], d1 = p[2] - p[1], d2 = p[3] - p[2];
      const Point a = d0 - d1 * 2.0 + d2, b = (d1 - d0) * 2.0;
      n += push_unit_roots(a.x, b.x, d0.x, out.data() + n);
      n += push_unit_roots(a.y, b.y, d0.y, out.data() + n);
      break;
    }
  }
  std::sort(out.begin(), out.begin() + n);
  return n;
}

Rect Segment::bounding_box() const {
  Rect r = Rect::from_corners(start(), end());
  std::array<double, 4> ts{};
  const int n = extrema(ts);
  for (int i = 0; i < n; ++i) r.include(eval(ts[i]));
  return r;
}

Rect Segment::control_box() const {
  Rect r = Rect::at(p[0]);
  for (int i = 1; i <= order(); ++i) r.include(p[i]);
  return r;
}

double quadratic_arc_length(Point p0, Point p1, Point p2) {
  // |B'(t)| = 2 |b + t a|; in u = t + (a·b)/|a|² the integrand is 2 sqrt(A u² + K).
  const Point a = p0 - p1 * 2.0 + p2;
  const Point b = p1 - p0;
  const double aa = length_squared(a), bb = length_squared(b);
  if (aa <= 1e-6 * bb || aa == 0.0) {
    // Nearly straight: the closed form cancels badly, while the integrand's nearest complex
    // root lies a thousand parameter lengths away, so 16-point quadrature is exact to rounding.
    if (aa == 0.0) return 2.0 * std::sqrt(bb);
    return gauss_legendre_16([&](double t) { return 2.0 * length(b + a * t); }, 0.0, 1.0);
  }
  const double sa = std::sqrt(aa);
  const double k = cross(a, b) * cross(a, b) / aa;
  const double shift = dot(a, b) / aa;
  const auto primitive = [&](double u) {
    if (k <= 0.0) return 0.5 * u * std::abs(u) * sa;
    const double s = std::sqrt(aa * u * u + k);
    return 0.5 * (u * s + (k / sa) * std::asinh(u * sa / std::sqrt(k)));
  };
  return 2.0 * (primitive(1.0 + shift) - primitive(shift));
}

double Segment::arc_length(double accuracy) const {
  switch (kind) {
    case Kind::Line:
      return distance(p[0], p[1]);
    case Kind::Quadratic:
      return quadratic_arc_length(p[0], p[1], p[2]);
    case Kind::Cubic:
      return cubic_length(*this, std::max(accuracy, 1e-12), 0);
  }
  return 0.0;
}

double Segment::parameter_at_length(double target, double accuracy) const {
  if (!(target > 0.0)) return 0.0;
  accuracy = std::max(accuracy, 1e-12);
  if (kind == Kind::Line) {
    const double total = distance(p[0], p[1]);
    return total > 0.0 ? std::min(target / total, 1.0) : 0.0;
  }
  const double inner = accuracy * 0.25;
  const double total = arc_length(inner);
  if (target >= total) return 1.0;
  // Newton's method on L(t) - target, kept inside a shrinking bracket by bisection.
  double lo = 0.0, hi = 1.0, t = target / total;
  for (int i = 0; i < 100; ++i) {
    const double f = subsegment(0.0, t).arc_length(inner) - target;
    if (std::abs(f) <= accuracy * 0.75) return t;
    if (f < 0.0)
      lo = t;
    else
      hi = t;
    if (hi - lo <= 1e-16) break;
    const double v = speed(*this, t);
    double next = v > 0.0 ? t - f / v : lo;
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    t = next;
  }
  return t;
}

}  // namespace geometry
