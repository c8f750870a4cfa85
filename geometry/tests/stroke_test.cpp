#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/simplify.h"
#include "geometry/stroke.h"
#include "test_curves.h"

namespace geometry {
namespace {

using testing::CurveSource;
using testing::nonzero_area;
using testing::subpath_count;

Path line_path(Point a, Point b) {
  Path p;
  p.move_to(a);
  p.line_to(b);
  return p;
}

TEST(Stroke, StraightLineAreaIsWidthTimesLengthPlusTheCaps) {
  CurveSource src(31);
  struct CapCase {
    Cap cap;
    double share;  // of w²
  };
  const CapCase caps[] = {
      {Cap::Butt, 0.0}, {Cap::Square, 1.0}, {Cap::Round, std::numbers::pi / 4.0}};
  for (int i = 0; i < 16; ++i) {
    const Point a = src.point(100), b = src.point(100);
    const double w = src.uniform(0.1, 20.0);
    const double tol = 1e-3;
    for (const CapCase& c : caps) {
      SCOPED_TRACE(::testing::Message() << "line " << i << " cap " << int(c.cap));
      StrokeSettings s;
      s.width = w;
      s.start_cap = s.end_cap = c.cap;
      const Path outline = stroke(line_path(a, b), s, tol);
      ASSERT_EQ(subpath_count(outline), 1);
      const double expected = w * distance(a, b) + c.share * w * w;
      // Round caps are arcs within the tolerance: their area is off by at most tol × π w.
      const double slack = c.cap == Cap::Round ? tol * std::numbers::pi * w : 1e-9 * expected;
      EXPECT_NEAR(nonzero_area(outline, 1e-4), expected, slack);
    }
  }
}

// A polyline with one corner at (100, 0).
Path corner_path(Point far_end) {
  Path p;
  p.move_to({0, 0});
  p.line_to({100, 0});
  p.line_to(far_end);
  return p;
}

TEST(Stroke, JoinSharperThanTheMiterLimitBecomesABevel) {
  struct Case {
    const char* name;
    Point far_end;
    double limit;
    bool mitered;
  };
  // A right angle has a miter of √2 × the width; the sharp turn back to (0, 10) one of
  // 1 / sin(φ / 2) ≈ 20 for its inner angle φ ≈ 5.7°.
  const Case cases[] = {
      {"right angle under the limit", {100, 100}, 1.5, true},
      {"right angle over the limit", {100, 100}, 1.4, false},
      {"sharp turn over the limit", {0, 10}, 10.0, false},
      {"sharp turn under the limit", {0, 10}, 30.0, true},
      {"limit below one acts as one", {100, 100}, 0.2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StrokeSettings miter;
    miter.width = 4;
    miter.join = Join::Miter;
    miter.miter_limit = c.limit;
    StrokeSettings bevel = miter;
    bevel.join = Join::Bevel;
    const Path m = stroke(corner_path(c.far_end), miter, 0.01);
    const Path b = stroke(corner_path(c.far_end), bevel, 0.01);
    EXPECT_EQ(m == b, !c.mitered);
    if (c.mitered) {
      EXPECT_GT(nonzero_area(m), nonzero_area(b));
    }
  }
  // The miter tip of the right angle lies at (102, -2): the outer offset lines meet there.
  StrokeSettings s;
  s.width = 4;
  s.miter_limit = 1.5;
  const Path m = stroke(corner_path({100, 100}), s, 0.01);
  bool found = false;
  for (const PathElement& e : m.elements())
    found |= e.kind == PathElement::Kind::LineTo && distance(e.p[0], {102, -2}) < 1e-12;
  EXPECT_TRUE(found);
}

TEST(Stroke, RoundJoinAddsTheDiscSector) {
  // A corner turning by θ: the round join adds the sector (θ / 2)·r² less the bevel's triangle
  // (1/2)·r²·sin θ on the outer side.
  StrokeSettings round;
  round.width = 10;
  round.join = Join::Round;
  StrokeSettings bevel = round;
  bevel.join = Join::Bevel;
  const double r = 5, tol = 1e-4;
  for (double degrees : {30.0, 90.0, 120.0, 150.0, 180.0}) {
    SCOPED_TRACE(degrees);
    const double theta = degrees * std::numbers::pi / 180.0;
    const Point far{100 + 100 * std::cos(theta), 100 * std::sin(theta)};
    const double extra = nonzero_area(stroke(corner_path(far), round, tol)) -
                         nonzero_area(stroke(corner_path(far), bevel, tol));
    EXPECT_NEAR(extra, theta / 2 * r * r - 0.5 * r * r * std::sin(theta), tol * r * 4);
  }
}

TEST(Stroke, ClosedSquareGivesARing) {
  Path sq;
  sq.move_to({0, 0});
  sq.line_to({100, 0});
  sq.line_to({100, 100});
  sq.line_to({0, 100});
  sq.close();
  StrokeSettings s;
  s.width = 10;
  const Path ring = stroke(sq, s, 0.01);
  EXPECT_EQ(subpath_count(ring), 2);
  // Miter joins: outer square of side 110 less the inner of side 90.
  EXPECT_NEAR(nonzero_area(ring), 110.0 * 110.0 - 90.0 * 90.0, 1e-9);
}

TEST(Stroke, CurvedStrokeStaysWithinTheToleranceOfTheOffset) {
  // A semicircle of radius 50 stroked 20 wide: the ring's area is π (60² − 40²) / 2 plus nothing
  // at the butt ends.
  Path half;
  half.move_to({50, 0});
  half.cubic_to({50, 27.614}, {27.614, 50}, {0, 50});
  half.cubic_to({-27.614, 50}, {-50, 27.614}, {-50, 0});
  StrokeSettings s;
  s.width = 20;
  s.join = Join::Bevel;
  const double tol = 1e-3;
  const double area = (nonzero_area(stroke(half, s, tol)));
  double length = 0.0;
  for (const Segment& seg : segments(half)) length += seg.arc_length(1e-10);
  EXPECT_NEAR(area, 20.0 * length, tol * 2 * length + 1e-6);
}

TEST(Stroke, NothingForNoWidthAndDotsForZeroLength) {
  StrokeSettings s;
  s.width = 0;
  EXPECT_TRUE(stroke(line_path({0, 0}, {10, 0}), s, 0.01).empty());
  s.width = NAN;
  EXPECT_TRUE(stroke(line_path({0, 0}, {10, 0}), s, 0.01).empty());
  s.width = 2;
  const Path zero = line_path({5, 5}, {5, 5});
  EXPECT_TRUE(stroke(zero, s, 0.01).empty());  // butt caps: nothing
  s.start_cap = s.end_cap = Cap::Square;
  EXPECT_NEAR(nonzero_area(stroke(zero, s, 0.01)), 4.0, 1e-9);
  s.start_cap = s.end_cap = Cap::Round;
  EXPECT_NEAR(nonzero_area(stroke(zero, s, 0.001)), std::numbers::pi, 0.01);
  Path lone;
  lone.move_to({1, 1});
  EXPECT_TRUE(stroke(lone, s, 0.01).empty());
}

// Pieces of a dashed path as (start, end) pairs of open subpaths.
std::vector<std::pair<Point, Point>> pieces(const Path& p) {
  std::vector<std::pair<Point, Point>> out;
  for (const PathElement& e : p.elements()) {
    if (e.kind == PathElement::Kind::MoveTo) {
      out.push_back({e.p[0], e.p[0]});
    } else if (e.kind != PathElement::Kind::Close) {
      out.back().second = e.end();
    }
  }
  return out;
}

TEST(Dash, PatternWithOffsetGivesTheExpectedPieces) {
  struct Case {
    const char* name;
    std::vector<double> pattern;
    double offset;
    std::vector<std::pair<double, double>> expected;
  };
  const Case cases[] = {
      {"offset into the first dash",
       {10, 5},
       3,
       {{0, 7}, {12, 22}, {27, 37}, {42, 52}, {57, 67}, {72, 82}, {87, 97}}},
      {"offset into the gap",
       {10, 5},
       12,
       {{3, 13}, {18, 28}, {33, 43}, {48, 58}, {63, 73}, {78, 88}, {93, 100}}},
      {"negative offset wraps",
       {10, 5},
       -3,
       {{3, 13}, {18, 28}, {33, 43}, {48, 58}, {63, 73}, {78, 88}, {93, 100}}},
      {"odd pattern used twice", {30, 10, 20}, 0, {{0, 30}, {40, 60}, {90, 100}}},
      {"zero-length dashes are dots", {0, 50}, 0, {{0, 0}, {50, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = pieces(dash(line_path({0, 0}, {100, 0}), c.pattern, c.offset, 1e-9));
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first.x, c.expected[i].first, 1e-9) << i;
      EXPECT_NEAR(got[i].second.x, c.expected[i].second, 1e-9) << i;
    }
  }
  // Unusable patterns leave the path solid.
  const Path line = line_path({0, 0}, {100, 0});
  EXPECT_EQ(dash(line, std::vector<double>{4, -1}, 0, 1e-9), line);
  EXPECT_EQ(dash(line, std::vector<double>{4, NAN}, 0, 1e-9), line);
  EXPECT_EQ(dash(line, std::vector<double>{0, 0}, 0, 1e-9), line);
}

TEST(Dash, ClosedPathRunsItsLastPieceIntoTheFirst) {
  Path sq;
  sq.move_to({0, 0});
  sq.line_to({100, 0});
  sq.line_to({100, 100});
  sq.line_to({0, 100});
  sq.close();
  // Perimeter 400 with [30, 20]: on at the start and on again from 400 − 50 = 350 to 380 … the
  // pattern is on over 350..380, off to 400: so not joined. With offset 10 it is on at 390..400
  // and 0..20: joined into one piece through the corner (0, 0).
  const auto plain = pieces(dash(sq, std::vector<double>{30, 20}, 0, 1e-9));
  EXPECT_EQ(plain.size(), 8u);
  // The held-back first piece comes last when nothing runs into it.
  EXPECT_NEAR(distance(plain.back().first, {0, 0}), 0.0, 1e-9);
  EXPECT_NEAR(distance(plain.back().second, {30, 0}), 0.0, 1e-9);
  const auto joined = pieces(dash(sq, std::vector<double>{30, 20}, 10, 1e-9));
  ASSERT_EQ(joined.size(), 8u);
  EXPECT_NEAR(distance(joined.back().first, {0, 10}), 0.0, 1e-9);  // 390 on the left side
  EXPECT_NEAR(distance(joined.back().second, {20, 0}), 0.0, 1e-9);
  EXPECT_NEAR(distance(joined.front().first, {40, 0}), 0.0, 1e-9);
  // A pattern longer than the perimeter keeps the subpath closed.
  const Path whole = dash(sq, std::vector<double>{1000, 1}, 0, 1e-9);
  EXPECT_EQ(whole.elements().back().kind, PathElement::Kind::Close);
}

TEST(Dash, CurvePiecesHaveTheDashLengths) {
  Path arc;
  arc.move_to({100, 0});
  arc.cubic_to({100, 55.2}, {55.2, 100}, {0, 100});
  const Path d = dash(arc, std::vector<double>{12, 8}, 0, 1e-8);
  const auto segs = segments(d);
  ASSERT_GE(segs.size(), 7u);
  for (std::size_t i = 0; i + 1 < segs.size(); ++i)
    EXPECT_NEAR(segs[i].arc_length(1e-10), 12.0, 1e-7);
  // Stroked with butt caps, the dashes are separate subpaths.
  StrokeSettings s;
  s.width = 2;
  s.dashes = {12, 8};
  EXPECT_EQ(subpath_count(stroke(arc, s, 0.01)), int(segs.size()));
}

}  // namespace
}  // namespace geometry

namespace geometry {
namespace {

// Untrusted outlines (font files, documents) may carry any number: every operation must come
// back, bounded, whatever it returns.
TEST(HostileInput, NonFiniteAndHugeCoordinatesTerminate) {
  const double inf = INFINITY, nan = NAN;
  const Point bad[] = {{nan, 0}, {inf, 0}, {-inf, inf}, {1e300, 1e300}, {1e-300, 0}};
  for (Point b : bad) {
    SCOPED_TRACE(::testing::Message() << b.x << "," << b.y);
    Path p;
    p.move_to({0, 0});
    p.cubic_to(b, {10, 10}, {20, 0});
    p.quad_to(b, {30, 5});
    p.line_to(b);
    p.close();
    (void)flatten(p, 0.01);
    for (const Segment& s : segments(p)) {
      (void)s.arc_length(1e-12);
      (void)s.parameter_at_length(5.0, 1e-12);
      (void)s.bounding_box();
    }
    StrokeSettings st;
    st.width = 3;
    st.join = Join::Round;
    st.start_cap = st.end_cap = Cap::Round;
    (void)stroke(p, st, 0.01);
    st.dashes = {1, 1};
    (void)stroke(p, st, 0.01);
    (void)simplify(p, 0.01);
  }
  // A tiny accuracy on a long curve ends at the rounding floor.
  const Segment long_curve = Segment::cubic({0, 0}, {1e6, 2e6}, {-1e6, 2e6}, {1e6, 0});
  EXPECT_GT(long_curve.arc_length(1e-30), 1e6);
}

}  // namespace
}  // namespace geometry
