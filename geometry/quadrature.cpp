/*
 * Solves for the 8- and 16-point Gauss-Legendre tables once and hands out references that stay
 * valid.
 */
#include "geometry/quadrature.h"

#include <cmath>
#include <numbers>

namespace geometry {
namespace {

// Roots of the Legendre polynomial by Newton's method from the Chebyshev guesses.
GaussLegendreRule make_rule(int n) {
  GaussLegendreRule r;
  r.order = n;
  // Roots come in pairs ±x, so for n = 8 four solves fill all eight slots.
  for (int i = 0; i < (n + 1) / 2; ++i) {
    double x = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5));
    double dp = 1.0;
    for (int iter = 0; iter < 100; ++iter) {
      double p0 = 1.0, p1 = 0.0;
      // The three-term recurrence ends with P_n(x) in p0 and P_(n-1)(x) in p1; the derivative
      // needs both.
      for (int j = 1; j <= n; ++j) {
        const double p2 = p1;
        p1 = p0;
        p0 = ((2.0 * j - 1.0) * x * p1 - (j - 1.0) * p2) / j;
      }
      dp = n * (x * p0 - p1) / (x * x - 1.0);
      const double dx = p0 / dp;
      x -= dx;
      if (std::abs(dx) < 1e-16) break;
    }
    const double w = 2.0 / ((1.0 - x * x) * dp * dp);
    r.nodes[i] = -x;
    r.nodes[n - 1 - i] = x;
    r.weights[i] = w;
    r.weights[n - 1 - i] = w;
  }
  return r;
}

}  // namespace

const GaussLegendreRule& gauss_legendre_rule(int order) {
  static const GaussLegendreRule r8 = make_rule(8);
  static const GaussLegendreRule r16 = make_rule(16);
  // Any order other than 8 gets the 16-point rule.
  return order == 8 ? r8 : r16;
}

}  // namespace geometry
