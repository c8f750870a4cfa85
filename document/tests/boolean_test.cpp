/*
 * Checks the cleaning, splitting and boolean combination of paths against results that can be
 * worked out by hand. Most comparisons use the string of element kinds, the absolute area and
 * winding numbers, so a result may start at another vertex or run the other way and still pass.
 * Curved cases also compare control points or crossing points, to show that the curves are kept
 * and not flattened into lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "document/boolean.h"
#include "document/tests/path_measure.h"
#include "geometry/arc.h"
#include "geometry/path.h"

namespace document {
namespace {

using geometry::Path;
using geometry::PathElement;
using geometry::Point;
using geometry::Segment;
using testing::kinds;
using testing::rect_path;
using testing::signed_area;
using testing::winding;

// Taking a vector by value lets the tests write their inputs as braced lists.
Path combine(PathOp op, std::vector<FilledPath> inputs) {
  return combine_paths(op, inputs);
}

TEST(SanitizePath, RepairsOrderAndRefusesUnusablePoints) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::string name;
    Path in;
    std::optional<std::string> kinds;  // nothing: refused
  };
  // The input is line, close, close, line. The first line and the one after the close each gain a
  // move-to, and the second close has no subpath left to end, which gives MLZML.
  Path lead_line;
  lead_line.line_to({1, 1});
  lead_line.close();
  lead_line.close();
  lead_line.line_to({2, 2});
  Path far;
  far.move_to({0, 0});
  far.line_to({1e9, -1e9});
  // Copies the accepted path and adds one coordinate 1000 past the limit, so the two cases differ
  // in nothing else.
  Path too_far = far;
  too_far.line_to({1e9 + 1e3, 0});
  Path with_nan;
  with_nan.move_to({0, 0});
  // The NaN sits in the second control point, so a check of end points alone would miss it.
  with_nan.cubic_to({1, 1}, {nan, 0}, {2, 2});
  Path with_inf;
  with_inf.move_to({0, std::numeric_limits<double>::infinity()});
  const std::vector<Case> cases = {
      {"a line before any move-to gets one, a close without a subpath is dropped", lead_line,
       "MLZML"},
      {"1e9 is still usable", far, "ML"},
      {"beyond 1e9", too_far, std::nullopt},
      {"a NaN control point", with_nan, std::nullopt},
      {"an infinite move-to", with_inf, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Path> out = sanitize_path(c.in);
    // Must stop the test on a mismatch, because the body below dereferences both optionals.
    ASSERT_EQ(out.has_value(), c.kinds.has_value());
    if (out) {
      EXPECT_EQ(kinds(*out), *c.kinds);
    }
  }
  // The inserted move-to starts at the current point: (0, 0) first, the close's start later.
  const Path out = *sanitize_path(lead_line);
  EXPECT_EQ(out.elements()[0].p[0], (Point{0, 0}));
  // Element 3 is the second M of MLZML. A value of (1, 1), where the line ended, would mean that
  // the close had not taken the current point back to the start.
  EXPECT_EQ(out.elements()[3].p[0], (Point{0, 0}));
}

// A split happens at a move-to and not at a close, so the line after the close stays with its
// subpath as MLZL. Move-tos with nothing after them are kept as parts of their own, and an empty
// path has no parts.
TEST(SplitSubpaths, StartsAtEachLaterMoveTo) {
  Path p;
  p.move_to({0, 0});
  p.move_to({1, 1});
  p.line_to({2, 2});
  p.close();
  p.line_to({3, 3});
  p.move_to({4, 4});
  const std::vector<Path> parts = split_subpaths(p);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(kinds(parts[0]), "M");
  EXPECT_EQ(kinds(parts[1]), "MLZL");
  EXPECT_EQ(kinds(parts[2]), "M");
  EXPECT_TRUE(split_subpaths(Path{}).empty());
}

// Each result cubic must be one of the input's cubics, run forwards or backwards.
void expect_cubics_follow(const Path& result, const Path& input, double tolerance) {
  const std::vector<Segment> want = geometry::segments(input);
  Point current{};
  int cubics = 0;
  for (const PathElement& e : result.elements()) {
    if (e.kind == PathElement::Kind::CubicTo) {
      ++cubics;
      const Segment got = Segment::cubic(current, e.p[0], e.p[1], e.p[2]);
      bool found = false;
      for (const Segment& w : want) {
        // The result may traverse the contour in the opposite direction, which reverses the order
        // of the control points.
        for (const Segment& candidate : {w, w.reversed()}) {
          bool same = true;
          for (int i = 0; i < 4; ++i)
            same = same && geometry::distance(got.p[i], candidate.p[i]) < tolerance;
          found = found || same;
        }
      }
      EXPECT_TRUE(found) << "cubic " << cubics << " ends at " << e.p[2].x << ", " << e.p[2].y;
    }
    // A cubic element stores its two control points and its end, so the start has to be carried
    // over from the element before it.
    if (e.kind != PathElement::Kind::Close) current = e.end();
  }
  // A dropped cubic would go unnoticed in the loop, so the counts are compared too. This requires
  // an input made of cubics alone.
  EXPECT_EQ(cubics, static_cast<int>(want.size()));
}

// Both inputs coincide along their whole length, so there are no isolated crossings to split at,
// and the four cubics should come back whole.
TEST(CombinePaths, SelfUnionOfACircleKeepsItsCurves) {
  const Path circle = geometry::circle_path({50, 50}, 40, 0.01);
  ASSERT_EQ(kinds(circle), "MCCCCZ");
  const Path out =
      combine(PathOp::Union, {{circle, FillRule::NonZero}, {circle, FillRule::NonZero}});
  EXPECT_EQ(kinds(out), "MCCCCZ");
  expect_cubics_follow(out, circle, 1e-6);
  EXPECT_NEAR(std::abs(signed_area(out)), std::abs(signed_area(circle)), 1e-5);
}

// The squares overlap in a 5 by 5 area. Even-odd removes it from both, 100 + 100 - 2 * 25 = 150,
// and leaves (7, 7) outside; non-zero counts it once, which gives 175.
TEST(CombinePaths, FirstMinusRestOfOneInputIsItsSimplification) {
  Path squares = rect_path(0, 0, 10, 10);
  squares.append(rect_path(5, 5, 15, 15));
  const Path out = combine(PathOp::FirstMinusRest, {{squares, FillRule::EvenOdd}});
  EXPECT_NEAR(std::abs(signed_area(out)), 150.0, 1e-9);
  EXPECT_EQ(winding(out, {7, 7}), 0);
  EXPECT_NE(winding(out, {2, 2}), 0);
  EXPECT_NE(winding(out, {12, 12}), 0);
  // Under the non-zero rule the overlap stays.
  const Path nonzero = combine(PathOp::FirstMinusRest, {{squares, FillRule::NonZero}});
  EXPECT_NEAR(std::abs(signed_area(nonzero)), 175.0, 1e-9);
}

// The bad rectangles lie at 20..30 and the good one at 0..10, so a coordinate other than 0 or 10
// in the result would reveal that part of the bad input had leaked through.
TEST(CombinePaths, UnusableInputCountsAsEmpty) {
  const Path square = rect_path(0, 0, 10, 10);
  Path with_nan = rect_path(20, 20, 30, 30);
  with_nan.elements()[2].p[0].x = std::numeric_limits<double>::quiet_NaN();
  Path too_far = rect_path(20, 20, 30, 30);
  too_far.elements()[1].p[0].x = 1e10;
  for (const Path& bad : {with_nan, too_far}) {
    const Path out =
        combine(PathOp::Union, {{bad, FillRule::NonZero}, {square, FillRule::NonZero}});
    EXPECT_EQ(kinds(out), "MLLLLZ");
    EXPECT_NEAR(std::abs(signed_area(out)), 100.0, 1e-9);
    for (const PathElement& e : out.elements()) {
      if (e.kind == PathElement::Kind::Close) continue;
      EXPECT_TRUE(e.p[0].x == 0 || e.p[0].x == 10) << e.p[0].x;
      EXPECT_TRUE(e.p[0].y == 0 || e.p[0].y == 10) << e.p[0].y;
    }
  }
}

// Two drawn sides come back as three lines, the third being the closing edge, around a right
// triangle of area 10 * 10 / 2 = 50.
TEST(CombinePaths, OpenSubpathIsClosedByALine) {
  Path open;
  open.move_to({0, 0});
  open.line_to({10, 0});
  open.line_to({10, 10});
  const Path out = combine(PathOp::Union, {{open, FillRule::NonZero}});
  EXPECT_EQ(kinds(out), "MLLLZ");
  EXPECT_NEAR(std::abs(signed_area(out)), 50.0, 1e-9);
}

TEST(CombinePaths, LineWithAnotherInputsVertexOnItIsOneLine) {
  // The triangle's bottom edge, from (0, 0) to (30, 10.1), holds the small triangle's vertex at
  // its middle; the small one lies inside.
  Path big;
  big.move_to({0, 0});
  big.line_to({30, 10.1});
  big.line_to({0, 20});
  big.close();
  Path small;
  small.move_to({15, 5.05});
  small.line_to({12, 10});
  small.line_to({10, 8});
  small.close();
  // Leaving the edge split at the extra vertex would give a fourth line. For the intersection, the
  // second input is a rectangle that holds the whole triangle, so both operations must return the
  // triangle itself.
  for (PathOp op : {PathOp::Union, PathOp::Intersect}) {
    SCOPED_TRACE(static_cast<int>(op));
    const Path out = op == PathOp::Union
                         ? combine(op, {{big, FillRule::NonZero}, {small, FillRule::NonZero}})
                         : combine(op, {{big, FillRule::NonZero},
                                        {rect_path(-1, -1, 31, 21), FillRule::NonZero}});
    EXPECT_EQ(kinds(out), "MLLLZ");
    EXPECT_NEAR(std::abs(signed_area(out)), 0.5 * 20 * 30, 1e-6);
  }
}

// Strips 1.5 wide start one unit apart, so 500 of them cover 0 to 500.5 at height 1. The extra
// rectangle lies well away from them and would add 6000 to the area if it were used.
TEST(CombinePaths, InputsBeyondTheFiveHundredthAreIgnored) {
  std::vector<FilledPath> inputs;
  for (int i = 0; i < 500; ++i) inputs.push_back({rect_path(i, 0, i + 1.5, 1), FillRule::NonZero});
  const Path five_hundred = combine_paths(PathOp::Union, inputs);
  inputs.push_back({rect_path(0, 10, 600, 20), FillRule::NonZero});
  const Path five_hundred_one = combine_paths(PathOp::Union, inputs);
  EXPECT_EQ(five_hundred_one, five_hundred);
  EXPECT_NEAR(std::abs(signed_area(five_hundred)), 500.5, 1e-6);
}

TEST(CombinePaths, AreasMatchExactAreas) {
  const Path a = rect_path(0, 0, 10, 10), b = rect_path(5, 5, 20, 10);
  const Path circle = geometry::circle_path({0, 0}, 10, 0.01);
  const Path ring_hole = geometry::circle_path({0, 0}, 5, 0.01);
  // Measured from the paths rather than computed with pi, because the cubics only approximate a
  // circle.
  const double circle_area = std::abs(signed_area(circle)),
               hole_area = std::abs(signed_area(ring_hole));
  struct Case {
    std::string name;
    PathOp op;
    std::vector<FilledPath> inputs;
    double area;
  };
  const std::vector<Case> cases = {
      {"union of two rectangles",
       PathOp::Union,
       {{a, FillRule::NonZero}, {b, FillRule::NonZero}},
       100 + 75 - 25},
      {"intersection", PathOp::Intersect, {{a, FillRule::NonZero}, {b, FillRule::NonZero}}, 25},
      {"difference", PathOp::FirstMinusRest, {{a, FillRule::NonZero}, {b, FillRule::NonZero}}, 75},
      {"a rectangle minus nothing",
       PathOp::FirstMinusRest,
       {{b, FillRule::NonZero}, {Path{}, FillRule::NonZero}},
       75},
      {"a disc minus a smaller one",
       PathOp::FirstMinusRest,
       {{circle, FillRule::NonZero}, {ring_hole, FillRule::NonZero}},
       circle_area - hole_area},
      {"intersection of a disc with nothing",
       PathOp::Intersect,
       {{circle, FillRule::NonZero}, {Path{}, FillRule::NonZero}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Path out = combine_paths(c.op, c.inputs);
    double area = 0.0;
    // Each contour's own area: holes run against their outer boundary.
    for (const Path& contour : split_subpaths(out)) area += signed_area(contour);
    // The tolerance is relative but never below 1e-4, so the case with an expected area of 0 can
    // still pass.
    EXPECT_NEAR(std::abs(area), c.area, 1e-4 * std::max(c.area, 1.0));
  }
  EXPECT_TRUE(combine_paths(PathOp::Union, std::vector<FilledPath>{}).empty());
}

// The parameter at which a cubic of the circle about the origin crosses x = target, by bisection.
double cross_at_x(const Segment& s, double target) {
  double lo = 0.0, hi = 1.0;
  // Bisection needs x to run one way along the segment; this flag tells which half to keep. Two
  // hundred halvings go beyond what a double can resolve, so the interval has stopped shrinking by
  // the end.
  const bool rising = s.eval(1.0).x > s.eval(0.0).x;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    if ((s.eval(mid).x < target) == rising)
      lo = mid;
    else
      hi = mid;
  }
  return 0.5 * (lo + hi);
}

TEST(CombinePaths, JunctionOfTwoCirclesLandsOnTheirIntersection) {
  // Mirror images about x = 10, so the curves cross exactly on that line.
  const Path left = geometry::circle_path({0, 0}, 16, 0.01);
  const Path right = geometry::circle_path({20, 0}, 16, 0.01);
  const Path out = combine(PathOp::Union, {{left, FillRule::NonZero}, {right, FillRule::NonZero}});
  double exact_y = 0.0;
  for (const Segment& s : geometry::segments(left)) {
    // Picks the quarter in the upper half of y that starts on the right of the left-hand circle,
    // which is the one that crosses x = 10.
    if (s.eval(0.0).y >= 0 && s.eval(1.0).y >= 0 && s.eval(0.0).x > 1)
      exact_y = s.eval(cross_at_x(s, 10.0)).y;
  }
  // Shows that the search above found its quarter, since exact_y starts at 0. A true circle would
  // give sqrt(256 - 100), about 12.49.
  ASSERT_GT(exact_y, 10.0);
  int junctions = 0;
  for (const PathElement& e : out.elements()) {
    if (e.kind == PathElement::Kind::Close) continue;
    const Point p = e.end();
    // The wide window finds the junctions, and the tight comparisons inside then judge how exactly
    // they are placed.
    if (std::abs(p.x - 10.0) < 0.1) {
      ++junctions;
      EXPECT_NEAR(p.x, 10.0, 1e-9);
      EXPECT_NEAR(std::abs(p.y), exact_y, 1e-9);
    }
  }
  EXPECT_EQ(junctions, 2);
  for (const PathElement& e : out.elements()) EXPECT_NE(e.kind, PathElement::Kind::LineTo);
}

// The squares share a 5 by 10 strip and have collinear top and bottom edges, so the union is one
// contour of area 100 + 100 - 50 = 150. The shoelace sum wraps round with the modulo because a
// contour does not repeat its first point.
TEST(UnionShapes, MergesOverlappingShapes) {
  const ShapeList a = {{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}};
  const ShapeList b = {{{{5, 0}, {15, 0}, {15, 10}, {5, 10}}}};
  const ShapeList lists[] = {a, b};
  const ShapeList out = union_shapes(lists);
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0].size(), 1u);
  double area = 0.0;
  const Contour& c = out[0][0];
  for (std::size_t i = 0; i < c.size(); ++i)
    area += geometry::cross(c[i], c[(i + 1) % c.size()]) * 0.5;
  EXPECT_NEAR(std::abs(area), 150.0, 1e-9);
}

}  // namespace
}  // namespace document
