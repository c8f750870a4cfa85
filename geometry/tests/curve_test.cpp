/*
 * Tests segment lengths, boxes and subsegments, mostly against dense sampling of eval, which
 * therefore serves as the reference. The inverse of arc length is instead checked by a round trip
 * through subsegment and arc_length, so a failure there can come from any of the three. Random
 * curves come from a CurveSource built with a fixed number in each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/segment.h"
#include "test_curves.h"

namespace geometry {
namespace {

using testing::CurveSource;

// Chord sums at n and 2n steps, extrapolated (the error falls with 1/n²).
double dense_length(const Segment& s, double t0 = 0.0, double t1 = 1.0) {
  auto chords = [&](int n) {
    double sum = 0.0;
    Point prev = s.eval(t0);
    for (int i = 1; i <= n; ++i) {
      const Point p = s.eval(t0 + (t1 - t0) * i / n);
      sum += distance(prev, p);
      prev = p;
    }
    return sum;
  };
  // Doubling n quarters the error: with a = L − e and b = L − e/4, 4b − a = 3L, so the leading
  // error term cancels.
  const double a = chords(20000), b = chords(40000);
  return (4.0 * b - a) / 3.0;
}

TEST(ArcLength, QuadraticsAreExact) {
  CurveSource src(11);
  for (int i = 0; i < 150; ++i) {
    const Segment q = src.curve(false);
    SCOPED_TRACE(i);
    const double exact = q.arc_length(0.0);
    EXPECT_NEAR(exact, dense_length(q), 1e-9 * std::max(exact, 1.0));
  }
  // Straight and doubled-back quadratics: the closed form's degenerate cases.
  EXPECT_NEAR(quadratic_arc_length({0, 0}, {5, 0}, {10, 0}), 10.0, 1e-12);
  // x(t) = 20t − 15t² turns at t = 2/3, x = 6.667, then comes back to 5: 6.667 + 1.667 = 8.333.
  EXPECT_NEAR(quadratic_arc_length({0, 0}, {10, 0}, {5, 0}), 10.0 / 1.5 + 10.0 / 1.5 - 5.0, 1e-12);
  EXPECT_EQ(quadratic_arc_length({1, 1}, {1, 1}, {1, 1}), 0.0);
}

TEST(ArcLength, CubicsWithinTheAccuracy) {
  CurveSource src(12);
  for (int i = 0; i < 150; ++i) {
    const Segment c = src.curve(true);
    SCOPED_TRACE(i);
    const double dense = dense_length(c);
    for (double accuracy : {1e-2, 1e-5, 1e-9 * dense}) {
      // The extra 1e-9 × dense leaves room for the error of the reference itself.
      EXPECT_NEAR(c.arc_length(accuracy), dense, accuracy + 1e-9 * dense);
    }
  }
}

TEST(ArcLength, InverseRoundTrips) {
  CurveSource src(13);
  for (int i = 0; i < 120; ++i) {
    const Segment s = src.curve(i % 2 == 0);
    SCOPED_TRACE(i);
    const double total = s.arc_length(1e-10);
    for (double accuracy : {1e-3, 1e-7}) {
      for (double f : {0.0, 0.1, 0.37, 0.5, 0.93, 1.0}) {
        const double wanted = total * f;
        const double t = s.parameter_at_length(wanted, accuracy);
        ASSERT_GE(t, 0.0);
        ASSERT_LE(t, 1.0);
        // The piece is measured far more finely than either accuracy under test, so the difference
        // shows the error in t.
        EXPECT_NEAR(s.subsegment(0.0, t).arc_length(1e-11), wanted, accuracy + 1e-10 * total);
      }
    }
  }
  // Past the end: the end.
  const Segment line = Segment::line({0, 0}, {10, 0});
  EXPECT_EQ(line.parameter_at_length(25.0, 1e-6), 1.0);
  EXPECT_EQ(line.parameter_at_length(2.5, 1e-6), 0.25);
}

TEST(ExactBox, HoldsEveryPointAndTouchesTheExtremes) {
  CurveSource src(14);
  for (int i = 0; i < 200; ++i) {
    const Segment s = src.curve(i % 3 != 0);
    SCOPED_TRACE(i);
    const Rect box = s.bounding_box();
    const Rect controls = s.control_box();
    // Starts as a box around the start point alone and grows with each sample.
    Rect sampled = Rect::at(s.start());
    constexpr int kSamples = 20000;
    for (int k = 0; k <= kSamples; ++k) sampled.include(s.eval(double(k) / kSamples));
    const double size = std::max(controls.width(), controls.height());
    const double slack = 1e-12 * size;
    EXPECT_LE(box.x0, sampled.x0 + slack);
    EXPECT_LE(box.y0, sampled.y0 + slack);
    EXPECT_GE(box.x1, sampled.x1 - slack);
    EXPECT_GE(box.y1, sampled.y1 - slack);
    // Dense samples come within (step)² × curvature of the true extremes.
    const double near = 1e-7 * size;
    // The inequalities above would also pass for a box that is too large; these bound it from the
    // other side.
    EXPECT_NEAR(box.x0, sampled.x0, near);
    EXPECT_NEAR(box.y0, sampled.y0, near);
    EXPECT_NEAR(box.x1, sampled.x1, near);
    EXPECT_NEAR(box.y1, sampled.y1, near);
    EXPECT_TRUE(controls.contains({box.x0, box.y0}) && controls.contains({box.x1, box.y1}));
  }
}

TEST(Segment, SubsegmentFollowsTheCurve) {
  CurveSource src(15);
  for (int i = 0; i < 50; ++i) {
    const Segment s = src.curve(i % 2 == 0);
    // t0 may exceed t1, which asks for a reversed piece: from 0.8 to 0.2, u = 0.25 must land on t
    // = 0.65.
    const double t0 = src.uniform(0, 1), t1 = src.uniform(0, 1);
    const Segment part = s.subsegment(t0, t1);
    for (double u : {0.0, 0.25, 0.5, 1.0}) {
      const Point a = part.eval(u), b = s.eval(t0 + (t1 - t0) * u);
      EXPECT_NEAR(a.x, b.x, 1e-9 * (1 + std::abs(b.x)));
      EXPECT_NEAR(a.y, b.y, 1e-9 * (1 + std::abs(b.y)));
    }
  }
}

}  // namespace
}  // namespace geometry
