#include "geometry/flatten.h"

#include <algorithm>
#include <cmath>

namespace geometry {
namespace {

// Caps keep hostile coordinates from asking for unbounded work.
constexpr double kMaxPointsPerSegment = 1 << 20;
constexpr double kMaxQuadsPerCubic = 1 << 14;
// Up to this many chords a curve is cut into equal parameter steps.
constexpr int kMaxUniformSteps = 32;

// The integral of the parabola's arc-length-to-error measure and its inverse, in the
// approximations that make both cheap to evaluate.
double approx_parabola_integral(double x) {
  constexpr double d = 0.67;
  constexpr double d4 = d * d * d * d;
  return x / (1.0 - d + std::sqrt(std::sqrt(d4 + 0.25 * x * x)));
}

double approx_parabola_inv_integral(double x) {
  constexpr double b = 0.39;
  return x * (1.0 - b + std::sqrt(b * b + 0.25 * x * x));
}

// A quadratic mapped onto a segment of the standard parabola y = x².
struct ParabolaParams {
  double a0 = 0, a2 = 0, u0 = 0, uscale = 0;
  double val = 0;           // proportional to the number of chords the piece needs
  bool degenerate = false;  // control point on the chord's line: not a parabola
};

ParabolaParams parabola_params(const Segment& q, double sqrt_tol) {
  ParabolaParams r;
  const Point d01 = q.p[1] - q.p[0], d12 = q.p[2] - q.p[1];
  const Point dd = d01 - d12;
  const double inv_cr = 1.0 / cross(q.p[2] - q.p[0], dd);
  const double x0 = dot(d01, dd) * inv_cr, x2 = dot(d12, dd) * inv_cr;
  const double scale = std::abs(1.0 / (inv_cr * length(dd) * (x2 - x0)));
  if (!std::isfinite(x0) || !std::isfinite(x2) || !std::isfinite(scale)) {
    r.degenerate = true;
    return r;
  }
  r.a0 = approx_parabola_integral(x0);
  r.a2 = approx_parabola_integral(x2);
  const double da = std::abs(r.a2 - r.a0);
  const double sqrt_scale = std::sqrt(scale);
  if (std::signbit(x0) == std::signbit(x2)) {
    r.val = da * sqrt_scale;
  } else {
    // The vertex lies inside: the estimate is bounded by the cusp-like tip.
    const double xmin = sqrt_tol / sqrt_scale;
    r.val = sqrt_tol * da / approx_parabola_integral(xmin);
  }
  r.u0 = approx_parabola_inv_integral(r.a0);
  r.uscale = 1.0 / (approx_parabola_inv_integral(r.a2) - r.u0);
  if (!std::isfinite(r.val) || !std::isfinite(r.uscale)) r.degenerate = true;
  return r;
}

double parabola_t(const ParabolaParams& p, double x) {
  const double a = p.a0 + (p.a2 - p.a0) * x;
  return (approx_parabola_inv_integral(a) - p.u0) * p.uscale;
}

// A quadratic whose control point lies on the line of its end points: the curve runs along
// that line and may turn back once; the turning point is all a polyline needs.
void flatten_straight_quadratic(const Segment& q, std::vector<Point>& out) {
  const Point chord = q.p[2] - q.p[0];
  Point axis = chord;
  if (length_squared(axis) == 0.0) axis = q.p[1] - q.p[0];
  const double denom = dot(q.p[0] - q.p[1] * 2.0 + q.p[2], axis);
  if (denom != 0.0) {
    const double t = dot(q.p[0] - q.p[1], axis) / denom;
    if (t > 0.0 && t < 1.0) out.push_back(q.eval(t));
  }
  out.push_back(q.p[2]);
}

double sanitize_tolerance(double tolerance) {
  return tolerance > 0.0 ? tolerance : 1e-9;
}

struct QuadPiece {
  Segment quad;
  ParabolaParams params;
};

// Flattens a run of quadratics (one quadratic, or the approximation of one cubic) as one
// curve: the chords are spread over the pieces by their share of the total estimate.
void flatten_quads(const std::vector<QuadPiece>& pieces, double sqrt_tol, std::vector<Point>& out) {
  double total = 0.0;
  for (const QuadPiece& q : pieces) total += q.params.val;
  const double wanted = std::ceil(0.5 * total / sqrt_tol);
  const double n = std::isfinite(wanted) ? std::clamp(wanted, 1.0, kMaxPointsPerSegment) : 1.0;
  const int count = static_cast<int>(n);
  const double step = total / count;
  std::size_t qi = 0;
  double before = 0.0;  // estimate of the pieces before qi
  for (int i = 1; i < count; ++i) {
    const double target = step * i;
    while (qi + 1 < pieces.size() && before + pieces[qi].params.val < target) {
      before += pieces[qi].params.val;
      // The joints of the quadratics are kept as points: chords that reach across a joint
      // (near a cusp above all) can stray well past the estimate.
      out.push_back(pieces[qi].quad.p[2]);
      ++qi;
    }
    const QuadPiece& q = pieces[qi];
    const double x =
        q.params.val > 0.0 ? std::clamp((target - before) / q.params.val, 0.0, 1.0) : 1.0;
    out.push_back(q.quad.eval(parabola_t(q.params, x)));
  }
  for (++qi; qi < pieces.size(); ++qi) out.push_back(pieces[qi - 1].quad.p[2]);
  out.push_back(pieces.back().quad.p[2]);
}

// Scratch for one flatten call: pieces of the current curve.
struct Flattener {
  double tolerance;
  std::vector<QuadPiece> pieces;

  explicit Flattener(double tol) : tolerance(sanitize_tolerance(tol)) {}

  // Every control point within the tolerance of the chord: the curve lies in their hull, so
  // within the tolerance of the chord, and runs along all of it from end to end.
  bool flat(const Segment& s) const {
    const Point a = s.p[0], b = s.end();
    const Point v = b - a;
    const double vv = length_squared(v);
    const double tol2 = tolerance * tolerance;
    for (int i = 1; i < s.order(); ++i) {
      const Point w = s.p[i] - a;
      const double t = vv > 0.0 ? std::clamp(dot(w, v) / vv, 0.0, 1.0) : 0.0;
      if (!(length_squared(w - v * t) <= tol2)) return false;
    }
    return true;
  }

  void run(const Segment& s, std::vector<Point>& out) {
    if (s.kind != Segment::Kind::Line && flat(s)) {
      out.push_back(s.end());
      return;
    }
    if (s.kind != Segment::Kind::Line) {
      // Few chords by the second-difference bound (a strict bound, both ways): equal parameter
      // steps cost far less than the parabola estimates and need hardly more points.
      const int n = subdivision_count(s, tolerance);
      if (n <= kMaxUniformSteps) {
        for (int i = 1; i < n; ++i) out.push_back(s.eval(double(i) / n));
        out.push_back(s.end());
        return;
      }
    }
    switch (s.kind) {
      case Segment::Kind::Line:
        out.push_back(s.p[1]);
        return;
      case Segment::Kind::Quadratic: {
        // The chord-count estimate runs up to about 8 % over its target: aim below.
        const double chord_sqrt_tol = std::sqrt(tolerance * 0.9);
        const ParabolaParams params = parabola_params(s, chord_sqrt_tol);
        if (params.degenerate) {
          flatten_straight_quadratic(s, out);
          return;
        }
        pieces.assign(1, QuadPiece{s, params});
        flatten_quads(pieces, chord_sqrt_tol, out);
        return;
      }
      case Segment::Kind::Cubic: {
        // A fifth of the budget to the quadratic approximation, most of the rest to the chords,
        // whose estimate runs over its target by up to about 12 % across the joints of the
        // quadratics. (Fewer quadratics cost less than the few more chords this asks for.)
        const double quad_accuracy = tolerance * 0.2;
        const double chord_sqrt_tol = std::sqrt(tolerance * 0.7);
        const int nq = quadratic_count(s, quad_accuracy);
        pieces.clear();
        // Neighbouring pieces share an end point and its derivative: each is evaluated once.
        // The piece from t0 to t1 has the control point (a + b) / 2 + (t1 − t0)·(a′ − b′) / 4.
        Point a = s.p[0], da = s.derivative(0.0);
        for (int i = 0; i < nq; ++i) {
          const double t1 = double(i + 1) / nq;
          const Point b = i + 1 == nq ? s.p[3] : s.eval(t1), db = s.derivative(t1);
          const Segment q = Segment::quadratic(a, (a + b) * 0.5 + (da - db) * (0.25 / nq), b);
          a = b;
          da = db;
          const ParabolaParams params = parabola_params(q, chord_sqrt_tol);
          if (params.degenerate) {
            // Flush what came before, then the straight piece on its own.
            if (!pieces.empty()) {
              flatten_quads(pieces, chord_sqrt_tol, out);
              pieces.clear();
            }
            flatten_straight_quadratic(q, out);
            continue;
          }
          pieces.push_back({q, params});
        }
        if (!pieces.empty()) flatten_quads(pieces, chord_sqrt_tol, out);
        if (out.empty() || out.back() != s.p[3]) out.push_back(s.p[3]);
        return;
      }
    }
  }
};

}  // namespace

int quadratic_count(const Segment& cubic, double accuracy) {
  const Point third = cubic.p[3] - cubic.p[2] * 3.0 + cubic.p[1] * 3.0 - cubic.p[0];
  // The midpoint quadratic's error is at most sqrt(3)/36·|third difference|, which shrinks
  // with the cube of the step.
  // n³ ≥ |third| / (sqrt(432)·accuracy).
  const double n = std::ceil(std::cbrt(length(third) / (20.784609690826528 * accuracy)));
  if (!std::isfinite(n)) return 1;
  return static_cast<int>(std::clamp(n, 1.0, kMaxQuadsPerCubic));
}

Segment quadratic_approximation(const Segment& cubic, double t0, double t1) {
  const Segment c = cubic.subsegment(t0, t1);
  const Point control = ((c.p[1] + c.p[2]) * 3.0 - c.p[0] - c.p[3]) * 0.25;
  return Segment::quadratic(c.p[0], control, c.p[3]);
}

void cubic_to_quadratics(const Segment& cubic, double accuracy, std::vector<Segment>& out) {
  const int n = quadratic_count(cubic, accuracy);
  for (int i = 0; i < n; ++i)
    out.push_back(quadratic_approximation(cubic, double(i) / n, double(i + 1) / n));
}

void flatten_segment(const Segment& segment, double tolerance, std::vector<Point>& out) {
  Flattener f(tolerance);
  f.run(segment, out);
}

void flatten_into(const Path& path, double tolerance, Path& out) {
  Flattener f(tolerance);
  std::vector<Point> points;
  Point start{}, current{};
  out.reserve(out.size() + path.size());
  for (const PathElement& e : path.elements()) {
    switch (e.kind) {
      case PathElement::Kind::MoveTo:
        start = current = e.p[0];
        out.push(e);
        break;
      case PathElement::Kind::LineTo:
        current = e.p[0];
        out.push(e);
        break;
      case PathElement::Kind::QuadTo:
      case PathElement::Kind::CubicTo: {
        const Segment s = e.kind == PathElement::Kind::QuadTo
                              ? Segment::quadratic(current, e.p[0], e.p[1])
                              : Segment::cubic(current, e.p[0], e.p[1], e.p[2]);
        points.clear();
        f.run(s, points);
        for (Point p : points) out.line_to(p);
        current = s.end();
        break;
      }
      case PathElement::Kind::Close:
        current = start;
        out.push(e);
        break;
    }
  }
}

Path flatten(const Path& path, double tolerance) {
  Path out;
  flatten_into(path, tolerance, out);
  return out;
}

int subdivision_count(const Segment& s, double tolerance) {
  double d = 0.0;
  switch (s.kind) {
    case Segment::Kind::Line:
      return 1;
    case Segment::Kind::Quadratic:
      d = 2.0 * length(s.p[0] - s.p[1] * 2.0 + s.p[2]);
      break;
    case Segment::Kind::Cubic:
      d = 6.0 *
          std::max(length(s.p[0] - s.p[1] * 2.0 + s.p[2]), length(s.p[1] - s.p[2] * 2.0 + s.p[3]));
      break;
  }
  if (d == 0.0 || !std::isfinite(d)) return 1;
  const double n = std::ceil(1.0 / std::sqrt(8.0 * tolerance / d));
  if (!(n >= 1.0)) return 1;
  return static_cast<int>(std::min(n, 512.0));
}

}  // namespace geometry
