#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/arc.h"
#include "test_curves.h"

namespace geometry {
namespace {

using testing::CurveSource;

// The largest |distance from the centre − r| over dense samples of every cubic.
double radial_error(const Path& circle, Point c, double r) {
  double worst = 0.0;
  for (const Segment& s : segments(circle)) {
    for (int k = 0; k <= 200; ++k)
      worst = std::max(worst, std::abs(distance(s.eval(k / 200.0), c) - r));
  }
  return worst;
}

int cubic_count(const Path& p) {
  int n = 0;
  for (const PathElement& e : p.elements()) n += e.kind == PathElement::Kind::CubicTo;
  return n;
}

TEST(Circle, RadialErrorWithinTheTolerance) {
  CurveSource src(41);
  for (int i = 0; i < 200; ++i) {
    const double r = std::pow(10.0, src.uniform(-2.0, 4.0));
    const double tol = std::pow(10.0, src.uniform(-4.0, 0.0));
    const Point c = src.point(100);
    SCOPED_TRACE(::testing::Message() << "r " << r << " tol " << tol);
    const Path p = circle_path(c, r, tol);
    EXPECT_LE(radial_error(p, c, r), tol);
    EXPECT_EQ(p.elements().front().p[0], (c + Point{r, 0}));
    EXPECT_EQ(p.elements().back().kind, PathElement::Kind::Close);
    // The last cubic ends on the first point exactly.
    EXPECT_EQ(p.elements()[p.size() - 2].p[2], p.elements().front().p[0]);
  }
}

TEST(Circle, ArcCountsAndHandles) {
  struct Case {
    double r;
    int cubics;
    double handle;  // over r
  };
  const double m5 = 4.0 / 3.0 * std::tan(std::numbers::pi / 10.0);
  const Case cases[] = {
      {1.0, 4, 0.551915024494},
      {50.99, 4, 0.551915024494},  // r / 0.01 = 5099 < 5099.959…
      {51.0, 5, m5},               // ceil((1.1163 × 5100)^(1/6)) = 5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    const Path p = circle_path({0, 0}, c.r, 0.01);
    EXPECT_EQ(cubic_count(p), c.cubics);
    // The first handle leaves (r, 0) straight down the page (towards +y).
    const Point h = p.elements()[1].p[0] - Point{c.r, 0};
    EXPECT_NEAR(h.x, 0.0, 1e-12 * c.r);
    EXPECT_NEAR(h.y, c.handle * c.r, 1e-12 * c.r);
  }
  // Far above the threshold the count grows with the sixth root.
  EXPECT_EQ(cubic_count(circle_path({0, 0}, 1e6, 0.01)),
            int(std::ceil(std::pow(1.1163e8, 1.0 / 6.0))));
}

TEST(EllipticalArc, CountFormulaAndPointsOnTheEllipse) {
  struct Case {
    double r, tol, sweep;
    int n;
  };
  const double pi = std::numbers::pi;
  // (1.1163 × 100 / 0.01)^(1/6) = 4.727: a full turn 5, a quarter 2; small radii use 3.999999.
  const Case cases[] = {
      {100, 0.01, 2 * pi, 5}, {100, 0.01, pi / 2, 2}, {1, 0.01, 2 * pi, 4},
      {1, 0.01, pi / 2, 1},   {1, 0.01, -pi, 2},      {1, 0.01, 1e-6, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(arc_cubic_count(Arc{{0, 0}, {c.r, c.r * 0.5}, 0.3, c.sweep, 0.0}, c.tol), c.n)
        << c.r << " " << c.sweep;
  }
  CurveSource src(42);
  for (int i = 0; i < 100; ++i) {
    const Arc a{src.point(50),
                {src.uniform(0.1, 200), src.uniform(0.1, 200)},
                src.uniform(-7, 7),
                src.uniform(-7, 7),
                src.uniform(-3, 3)};
    const double tol = std::pow(10.0, src.uniform(-3.0, 0.0));
    const Path p = arc_path(a, tol);
    ASSERT_EQ(cubic_count(p), arc_cubic_count(a, tol));
    // Each cubic point is near the ellipse: map back to the unit circle and measure there.
    const double s = std::sin(-a.x_rotation), k = std::cos(-a.x_rotation);
    for (const Segment& seg : segments(p)) {
      for (int j = 0; j <= 50; ++j) {
        const Point d = seg.eval(j / 50.0) - a.center;
        const Point local{k * d.x - s * d.y, s * d.x + k * d.y};
        const double rho = std::hypot(local.x / a.radii.x, local.y / a.radii.y);
        EXPECT_LE(std::abs(rho - 1.0) * std::min(a.radii.x, a.radii.y), tol) << i;
      }
    }
    const Point end = a.point_at(a.start_angle + a.sweep_angle);
    EXPECT_LE(distance(p.elements().back().p[2], end), 1e-9 * (1 + length(end)));
  }
}

}  // namespace
}  // namespace geometry
