// Gauss-Legendre quadrature of orders 8 and 16 over an interval, for arc lengths.
// Internal to geometry/; the nodes are computed once, on first use.
#pragma once

#include <array>

namespace geometry {

struct GaussLegendreRule {
  std::array<double, 16> nodes{};  // on [-1, 1]
  std::array<double, 16> weights{};
  int order = 0;
};

const GaussLegendreRule& gauss_legendre_rule(int order);  // order 8 or 16

template <class F>
double gauss_legendre(const GaussLegendreRule& rule, F&& f, double a, double b) {
  const double half = 0.5 * (b - a), mid = 0.5 * (a + b);
  double sum = 0.0;
  for (int i = 0; i < rule.order; ++i) sum += rule.weights[i] * f(mid + half * rule.nodes[i]);
  return sum * half;
}

template <class F>
double gauss_legendre_8(F&& f, double a, double b) {
  static const GaussLegendreRule& rule = gauss_legendre_rule(8);
  return gauss_legendre(rule, f, a, b);
}

template <class F>
double gauss_legendre_16(F&& f, double a, double b) {
  static const GaussLegendreRule& rule = gauss_legendre_rule(16);
  return gauss_legendre(rule, f, a, b);
}

}  // namespace geometry
