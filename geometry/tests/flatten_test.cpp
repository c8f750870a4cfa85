/*
 * Tests turning curves into chords and cubics into quadratics, and the count of steps this takes.
 * The central helper, expect_within, measures the error in both directions, since points lying on
 * the curve do not prove that the chords between them stay close to it. Random curves, degenerate
 * curves and a whole path are covered, and then the subdivision count is compared with values
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/flatten.h"
#include "test_curves.h"

namespace geometry {
namespace {

using testing::CurveSource;
using testing::distance_to_chord;
using testing::distance_to_curve;

// Checks a flattening both ways: each of its points near the curve, each curve point near it.
void expect_within(const Segment& s, double tol) {
  // flatten_segment appends to the list without the start point, so the caller puts it in first;
  // the last point must equal the curve's end exactly.
  std::vector<Point> line{s.start()};
  flatten_segment(s, tol, line);
  ASSERT_EQ(line.back(), s.end());
  std::vector<double> at(line.size(), 0.0);
  for (std::size_t i = 0; i < line.size(); ++i) {
    EXPECT_LE(distance_to_curve(s, line[i], &at[i]), tol) << "point " << i;
  }
  // Every curve point against the chords near its parameter.
  constexpr int kSamples = 4000;
  // Index of the chord whose parameter range holds t. It moves forward only, as t rises, and stops
  // at the last chord, so the samples need no full search each.
  std::size_t chord = 0;
  for (int k = 0; k <= kSamples; ++k) {
    const double t = double(k) / kSamples;
    const Point p = s.eval(t);
    while (chord + 2 < line.size() && at[chord + 1] < t) ++chord;
    double best = 1e300;
    // Tries up to two chords on either side, as the parameters in `at` come from a nearest-point
    // search and may be slightly off: chord 10 tries 8 to 12.
    for (std::size_t j = chord > 2 ? chord - 2 : 0; j < std::min(line.size() - 1, chord + 3); ++j) {
      best = std::min(best, distance_to_chord(p, line[j], line[j + 1]));
    }
    if (best > tol) best = testing::distance_to_polyline(line, p);  // a loop may fold back
    ASSERT_LE(best, tol) << "t " << t;
  }
}

TEST(Flatten, RandomCurvesStayWithinTheToleranceBothWays) {
  CurveSource src(21);
  for (int i = 0; i < 240; ++i) {
    const Segment s = src.curve(i % 4 != 0);
    const double tol = std::pow(10.0, src.uniform(-3.0, 0.0));
    SCOPED_TRACE(::testing::Message() << "curve " << i << " tol " << tol);
    expect_within(s, tol);
  }
}

TEST(Flatten, DegenerateCurves) {
  struct Case {
    const char* name;
    Segment s;
  };
  // In the cusp case the velocity is zero at t = 0.5, because there it is proportional to P3 + P2
  // − P1 − P0 = (0, 0).
  const Case cases[] = {
      {"quadratic doubling back on its line", Segment::quadratic({0, 0}, {10, 0}, {5, 0})},
      {"quadratic with its control on an end", Segment::quadratic({0, 0}, {0, 0}, {5, 5})},
      {"cubic on one line, turning back", Segment::cubic({0, 0}, {10, 0}, {-5, 0}, {3, 0})},
      {"cubic with a cusp", Segment::cubic({0, 0}, {1, 1}, {0, 1}, {1, 0})},
      {"cubic with a loop", Segment::cubic({0, 0}, {10, 10}, {-10, 10}, {0, 0.1})},
      {"all points equal", Segment::cubic({2, 2}, {2, 2}, {2, 2}, {2, 2})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_within(c.s, 0.01);
  }
}

TEST(Flatten, PathKeepsMovesAndClosesAndCountsStayModest) {
  Path p;
  p.move_to({0, 0});
  // Close to a quarter circle about (100, 0) with radius 100, which the chord count below relies
  // on.
  p.cubic_to({0, 55.23}, {44.77, 100}, {100, 100});
  p.line_to({100, 0});
  p.close();
  const Path flat = flatten(p, 0.25);
  ASSERT_GE(flat.size(), 4u);
  EXPECT_EQ(flat.elements().front().kind, PathElement::Kind::MoveTo);
  EXPECT_EQ(flat.elements().back().kind, PathElement::Kind::Close);
  for (const PathElement& e : flat.elements()) {
    EXPECT_TRUE(e.kind != PathElement::Kind::QuadTo && e.kind != PathElement::Kind::CubicTo);
  }
  // A quarter circle of radius 100 needs at least 12 chords at 0.25 (each spans at most
  // 2·acos(1 − tol / r)); the flattening must stay within twice that.
  EXPECT_GE(flat.size(), 3u + 12u);
  // The 3 stands for the move, the straight line and the close. One chord spans at most 2·acos(1 −
  // 0.0025) = 0.1414 radians, and 1.5708 / 0.1414 = 11.1, hence 12.
  EXPECT_LE(flat.size(), 3u + 24u);
}

TEST(CubicToQuadratics, WithinTheAccuracy) {
  CurveSource src(22);
  for (int i = 0; i < 100; ++i) {
    const Segment c = src.curve(true);
    const double accuracy = std::pow(10.0, src.uniform(-3.0, 0.0));
    std::vector<Segment> quads;
    cubic_to_quadratics(c, accuracy, quads);
    ASSERT_EQ(int(quads.size()), quadratic_count(c, accuracy));
    const int n = int(quads.size());
    for (int q = 0; q < n; ++q) {
      for (int k = 0; k <= 20; ++k) {
        const double u = k / 20.0;
        // Piece q covers the parameters q/n to (q + 1)/n, so with n = 4, q = 1 and u = 0.5 the
        // cubic is read at 0.375. Comparing at equal parameters is stricter than measuring to the
        // nearest point.
        EXPECT_LE(distance(quads[q].eval(u), c.eval((q + u) / n)), accuracy);
      }
    }
    EXPECT_EQ(quads.front().start(), c.start());
    EXPECT_EQ(quads.back().end(), c.end());
  }
}

TEST(SubdivisionCount, SecondDifferenceBound) {
  struct Case {
    const char* name;
    Segment s;
    double tol;
    int n;
  };
  const double nan = std::nan("");
  // The huge curve has d = 4e9, which would give over 200000 steps, so its 512 pins the upper
  // limit. Control points that are not finite must give a single step.
  const Case cases[] = {
      {"line", Segment::line({0, 0}, {1000, 0}), 0.01, 1},
      // d = 2·|(0, −200)| = 400: ceil(1 / sqrt(8·0.25 / 400)) = ceil(14.14).
      {"quadratic", Segment::quadratic({0, 0}, {50, 100}, {100, 0}), 0.25, 15},
      // d = 6·|(30, −30)| = 254.56: ceil(1 / sqrt(0.8 / 254.56)) = ceil(17.84).
      {"cubic", Segment::cubic({0, 0}, {0, 30}, {30, 30}, {30, 0}), 0.1, 18},
      {"straight quadratic", Segment::quadratic({0, 0}, {1, 1}, {2, 2}), 0.01, 1},
      {"huge", Segment::quadratic({0, 0}, {1e9, 1e9}, {2e9, 0}), 0.01, 512},
      {"not a number", Segment::quadratic({0, 0}, {nan, 1}, {2, 0}), 0.01, 1},
      {"infinite", Segment::quadratic({0, 0}, {INFINITY, 1}, {2, 0}), 0.01, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(subdivision_count(c.s, c.tol), c.n);
  }
}

}  // namespace
}  // namespace geometry
