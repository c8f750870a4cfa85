/*
 * Checks how a stroke style is reduced to raster settings and how strokes, width profiles and end
 * markers become filled outlines. Outlines are mostly judged by their total area and by the
 * winding number at points placed close to the expected edges, so the tests do not depend on how
 * an outline is divided into segments. Area alone would miss a stroke shifted to the wrong side,
 * and the probe points alone would miss small errors in size, so many tests use both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "document/boolean.h"
#include "document/stroke_outline.h"
#include "document/tests/path_measure.h"

namespace document {
namespace {

using geometry::Path;
using geometry::PathElement;
using geometry::Point;
using testing::rect_path;
using testing::signed_area;
using testing::winding;

// Ordered comparisons with NaN are false, so a plain range check does not catch it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The subpath stays open, which gives it two ends where caps and markers can appear.
Path line(Point a, Point b) {
  Path p;
  p.move_to(a);
  p.line_to(b);
  return p;
}

// The area of a non-zero outline, each contour counted with its own sign.
double area(const Path& outline) {
  // A hole runs against its outer contour and so subtracts: a 100 square with an 80 hole gives
  // 3600. Taking the absolute value only at the end keeps that cancellation while ignoring the
  // overall direction. Overlapping contours of the same direction count twice.
  double a = 0.0;
  for (const Path& c : split_subpaths(outline)) a += signed_area(c);
  return std::abs(a);
}

TEST(ToRasterStroke, ClampsAndChoosesDashes) {
  struct Case {
    std::string name;
    double width = 1.0;
    double miter = 10.0;
    std::vector<double> dashes;
    // Its length decides how many dashes a pattern would produce.
    Path path;
    double want_width = 1.0;
    double want_miter = 10.0;
    std::vector<double> want_dashes;
  };
  const Path short_line = line({0, 0}, {10, 0});
  const Path long_line = line({0, 0}, {1000, 0});
  // An odd list is doubled so that dashes and gaps keep alternating. A single negative or NaN
  // entry discards the whole list, and an empty result means a solid line. The last two cases lie
  // on either side of the dash count limit: 1000 / 0.01 = 100000 and 1000 / 0.009 ≈ 111111.
  const std::vector<Case> cases = {
      {"miter limit below 1", 1, 0.5, {}, short_line, 1, 1, {}},
      {"miter limit above 500", 1, 1000, {}, short_line, 1, 500, {}},
      {"a NaN miter limit is the default", 1, kNaN, {}, short_line, 1, 10, {}},
      {"negative width", -2, 10, {}, short_line, 0, 10, {}},
      {"odd dash list doubled", 1, 10, {4, 2, 1}, short_line, 1, 10, {4, 2, 1, 4, 2, 1}},
      {"negative dash", 1, 10, {4, -1}, short_line, 1, 10, {}},
      {"NaN dash", 1, 10, {4, kNaN}, short_line, 1, 10, {}},
      {"all-zero dashes", 1, 10, {0, 0}, short_line, 1, 10, {}},
      {"negative zero is zero", 1, 10, {4, -0.0}, short_line, 1, 10, {4, -0.0}},
      {"dashes too small for the width", 10, 10, {0.005, 0.004}, short_line, 10, 10, {}},
      {"100000 dashes are kept", 1, 10, {0.01, 0.01}, long_line, 1, 10, {0.01, 0.01}},
      {"111111 dashes are drawn solid", 1, 10, {0.009, 0.009}, long_line, 1, 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StrokeStyle style;
    style.width = c.width;
    style.miter_limit = c.miter;
    style.dashes = c.dashes;
    // Nonzero, so that the reset to 0 for a stroke without dashes can be seen.
    style.dash_offset = 1.5;
    style.cap = LineCap::Square;
    style.join = LineJoin::Bevel;
    const RasterStroke r = to_raster_stroke(style, c.path);
    EXPECT_EQ(r.width, c.want_width);
    EXPECT_EQ(r.miter_limit, c.want_miter);
    // Vector equality treats −0.0 and 0.0 as equal, and no expected list holds NaN, which would
    // never match.
    EXPECT_EQ(r.dashes, c.want_dashes);
    EXPECT_EQ(r.dash_offset, c.want_dashes.empty() ? 0.0 : 1.5);
    // The single cap of the style must reach both ends.
    EXPECT_EQ(r.start_cap, geometry::Cap::Square);
    EXPECT_EQ(r.end_cap, geometry::Cap::Square);
    EXPECT_EQ(r.join, geometry::Join::Bevel);
  }
}

TEST(OutlineStroke, InsideAndOutsideOfAClosedSquare) {
  const Path square = rect_path(0, 0, 100, 100);
  StrokeStyle style;
  style.width = 10;
  style.alignment = StrokeAlignment::Inside;
  const Path inside = outline_stroke(square, FillRule::NonZero, style);
  // The full width of 10 lies within the square, leaving an untouched 80 × 80 middle.
  EXPECT_NEAR(area(inside), 100.0 * 100 - 80.0 * 80, 1e-6);
  for (Point p : {Point{5, 50}, Point{50, 95}, Point{1, 1}})
    EXPECT_NE(winding(inside, p), 0) << p.x << "," << p.y;
  // One point outside the square, one just past the inner edge at 10, and the centre.
  for (Point p : {Point{-1, 50}, Point{11, 50}, Point{50, 50}})
    EXPECT_EQ(winding(inside, p), 0) << p.x << "," << p.y;

  style.alignment = StrokeAlignment::Outside;
  const Path outside = outline_stroke(square, FillRule::NonZero, style);
  // Mitered corners: the outer boundary is the square grown by 10.
  EXPECT_NEAR(area(outside), 120.0 * 120 - 100.0 * 100, 1e-6);
  // (−9, −9) and (105, 109) are beyond the ends of the sides, so only the corner joins can cover
  // them.
  for (Point p : {Point{-5, 50}, Point{-9, -9}, Point{105, 109}})
    EXPECT_NE(winding(outside, p), 0) << p.x << "," << p.y;
  for (Point p : {Point{1, 50}, Point{-11, 50}, Point{50, 50}})
    EXPECT_EQ(winding(outside, p), 0) << p.x << "," << p.y;

  style.join = LineJoin::Round;
  const Path rounded = outline_stroke(square, FillRule::NonZero, style);
  // Four sides of 100 × 10 and four quarter discs of radius 10, the rounds drawn within the
  // outline's tolerance of 0.01 (at most 0.01 × their length of 63 in area).
  EXPECT_NEAR(area(rounded), 4 * 100.0 * 10 + 3.14159265358979 * 100, 0.2);
  // This point was covered by the miter, but it is √162 ≈ 12.7 from the corner and so outside a
  // round of radius 10.
  EXPECT_EQ(winding(rounded, {-9, -9}), 0);
}

TEST(OutlineStroke, OpenSubpathFallsBackToCenter) {
  Path three_sides;
  three_sides.move_to({0, 0});
  three_sides.line_to({100, 0});
  three_sides.line_to({100, 100});
  three_sides.line_to({0, 100});
  for (StrokeAlignment a : {StrokeAlignment::Inside, StrokeAlignment::Outside}) {
    StrokeStyle style;
    style.width = 10;
    style.alignment = a;
    const Path out = outline_stroke(three_sides, FillRule::NonZero, style);
    // Length times width is exact here: at each right-angled corner the 5 × 5 miter makes up for
    // the 5 × 5 overlap of the two sides.
    EXPECT_NEAR(area(out), 300.0 * 10, 1e-6);
    // Points on both sides of the line are covered, so the stroke reaches 5 each way instead of 10
    // one way.
    EXPECT_NE(winding(out, {50, -4}), 0);
    EXPECT_NE(winding(out, {50, 4}), 0);
  }
  // A closed square next to an open line makes the whole path centred.
  Path mixed = rect_path(0, 0, 100, 100);
  mixed.append(line({200, 0}, {300, 0}));
  StrokeStyle style;
  style.width = 10;
  style.alignment = StrokeAlignment::Inside;
  // The point lies outside the square, where an inside stroke would not reach.
  EXPECT_NE(winding(outline_stroke(mixed, FillRule::NonZero, style), {50, -4}), 0);
}

TEST(OutlineStroke, WidthProfiles) {
  struct Case {
    std::string name;
    // Pairs of a position along the path, from 0 to 1, and a factor on the stroke width.
    std::vector<std::pair<double, double>> profile;
    double area;
    std::vector<Point> in, out;
  };
  // The wedge grows from width 0 to 20, an average of 10 over length 100. Its half width is 9 at x
  // = 90 and 1 at x = 10, so 8.5 is covered there and 1.5 is not. A constant factor of 3 gives
  // width 30, whose edges are at ±15. NaN in either half of a pair drops that pair, leaving only
  // the factor 3 in the last case.
  const std::vector<Case> cases = {
      {"a wedge from nothing to twice the width",
       {{0, 0}, {1, 2}},
       1000,
       {{90, 8.5}, {50, 4.5}},
       {{10, 1.5}, {50, 5.5}}},
      {"the same given out of order", {{1, 2}, {0, 0}}, 1000, {{90, 8.5}}, {{10, 1.5}}},
      {"one entry: constant three times", {{0.5, 3}}, 3000, {{1, 14.5}, {99, -14.5}}, {{50, 15.5}}},
      {"unusable entries are dropped",
       {{kNaN, 9}, {0.5, 3}, {0.2, kNaN}},
       3000,
       {{1, 14.5}},
       {{50, 15.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StrokeStyle style;
    style.width = 10;
    style.width_profile = c.profile;
    const Path out = outline_stroke(line({0, 0}, {100, 0}), FillRule::NonZero, style);
    EXPECT_NEAR(area(out), c.area, c.area * 2e-3);
    for (Point p : c.in) EXPECT_NE(winding(out, p), 0) << p.x << "," << p.y;
    for (Point p : c.out) EXPECT_EQ(winding(out, p), 0) << p.x << "," << p.y;
  }
}

TEST(OutlineStroke, ClosedWidthProfileIsARing) {
  StrokeStyle style;
  style.width = 10;
  style.width_profile = {{{0, 2}, {1, 2}}};
  const Path out = outline_stroke(rect_path(0, 0, 100, 100), FillRule::NonZero, style);
  // Factor 2 makes the width 20, so the band reaches 10 to each side of the square's edge: y = 9
  // is in it and y = −11 is not. The empty centre shows that the inner boundary is cut out as a
  // hole.
  EXPECT_NE(winding(out, {50, 9}), 0);
  EXPECT_EQ(winding(out, {50, 50}), 0);
  EXPECT_EQ(winding(out, {50, -11}), 0);
}

TEST(MarkerPath, ShapesAndScale) {
  // The length is 3 × width × size = 6. The base, also 6 wide, sits on the end of the line and the
  // tip points 6 beyond it.
  const Path triangle = marker_path({100, 0}, {1, 0}, Marker{MarkerKind::Triangle, 1}, 2);
  ASSERT_EQ(testing::kinds(triangle), "MLLZ");
  const Point want[] = {{106, 0}, {100, -3}, {100, 3}};
  // The fourth element is the Close, which has no point to compare.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(triangle.elements()[i].p[0].x, want[i].x, 1e-12);
    EXPECT_NEAR(triangle.elements()[i].p[0].y, want[i].y, 1e-12);
  }
  struct Case {
    std::string name;
    Marker marker;
    double width;
    double length;  // the marker's L, read off its tip
  };
  // The length is 3 × max(width, 0.5) × size, with the size held to 0.1 through 20. The thin
  // stroke therefore gives 1.5 instead of 0.6.
  const std::vector<Case> cases = {
      {"size 0 is used as 0.1", {MarkerKind::Triangle, 0}, 2, 3 * 2 * 0.1},
      {"size 100 is used as 20", {MarkerKind::Triangle, 100}, 2, 3 * 2 * 20},
      {"a thin stroke is widened to 0.5", {MarkerKind::Triangle, 1}, 0.2, 3 * 0.5},
      {"a NaN size is 1", {MarkerKind::Triangle, kNaN}, 2, 6},
      {"diamond", {MarkerKind::Diamond, 1}, 2, 6},
      {"open arrow", {MarkerKind::OpenArrow, 1}, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Pointing down the page from the origin: the tip is at (0, L).
    const Path m = marker_path({0, 0}, {0, 1}, c.marker, c.width);
    // The three kinds used here start their path at the tip, so element 0 gives the length.
    EXPECT_NEAR(m.elements()[0].p[0].x, 0.0, 1e-12);
    EXPECT_NEAR(m.elements()[0].p[0].y, c.length, 1e-12);
  }
  const Path circle = marker_path({0, 0}, {1, 0}, Marker{MarkerKind::Circle, 1}, 2);
  // The radius is 1.2 times the stroke width; the tolerance allows for arcs drawn as curves.
  EXPECT_NEAR(area(circle), 3.14159265358979 * 2.4 * 2.4, 0.01);
  const Path bar = marker_path({0, 0}, {1, 0}, Marker{MarkerKind::Bar, 1}, 0.2);
  // The two factors treat the width differently: 0.2 is the real stroke width, while 1.5 is 3
  // times the widened 0.5.
  EXPECT_NEAR(area(bar), 0.2 * 1.5, 1e-12);
  const Path square = marker_path({0, 0}, {-1, 0}, Marker{MarkerKind::Square, 1}, 2);
  EXPECT_NEAR(area(square), 4.8 * 4.8, 1e-9);
  EXPECT_NE(winding(square, {-2, 0}), 0);
}

TEST(OutlineStroke, MarkersOnlyAtOpenEnds) {
  StrokeStyle style;
  style.width = 2;
  style.end_marker = Marker{MarkerKind::Triangle, 1};
  const Path arrow = outline_stroke(line({0, 0}, {100, 0}), FillRule::NonZero, style);
  // The line covers 100 × 2 and the triangle adds 6 × 6 / 2 = 18, with no overlap between them.
  EXPECT_NEAR(area(arrow), 200.0 + 18.0, 1e-6);
  EXPECT_NE(winding(arrow, {105, 0}), 0);
  EXPECT_EQ(winding(arrow, {-1, 0}), 0);

  style.start_marker = Marker{MarkerKind::Square, 1};
  const Path both = outline_stroke(line({0, 0}, {100, 0}), FillRule::NonZero, style);
  // A 4.8 square centred on the end would stop at x = −2.4, so this point shows that the marker
  // lies wholly beyond the start.
  EXPECT_NE(winding(both, {-4, 2}), 0);

  // Both markers are still set, but a closed subpath has no ends to carry them, so its area must
  // equal that of the same stroke without markers.
  const Path closed = outline_stroke(rect_path(0, 0, 100, 100), FillRule::NonZero, style);
  StrokeStyle plain = style;
  plain.start_marker.reset();
  plain.end_marker.reset();
  EXPECT_NEAR(area(closed),
              area(outline_stroke(rect_path(0, 0, 100, 100), FillRule::NonZero, plain)), 1e-9);

  Path lone;
  lone.move_to({5, 5});
  // A move without a segment has no direction, so not even the markers are drawn.
  EXPECT_TRUE(outline_stroke(lone, FillRule::NonZero, style).empty());
}

TEST(OutlineStroke, UnusableInputGivesNothing) {
  StrokeStyle style;
  // A usable width, so that the next three results are empty because of the path alone.
  style.width = 2;
  Path bad = line({0, 0}, {kNaN, 0});
  EXPECT_TRUE(outline_stroke(bad, FillRule::NonZero, style).empty());
  // The coordinate is finite, but its size alone makes the path unusable.
  EXPECT_TRUE(outline_stroke(line({0, 0}, {2e9, 0}), FillRule::NonZero, style).empty());
  EXPECT_TRUE(outline_stroke(Path{}, FillRule::NonZero, style).empty());
  for (double w : {0.0, -1.0, kNaN, std::numeric_limits<double>::infinity()}) {
    style.width = w;
    EXPECT_TRUE(outline_stroke(line({0, 0}, {10, 0}), FillRule::NonZero, style).empty()) << w;
  }
}

TEST(UnitTangent, FallsBackForDegenerateSegments) {
  using geometry::Segment;
  // The first two points coincide, so the derivative at 0 is zero. The chord from (0, 0) to (10,
  // 10) gives (√½, √½), whereas aiming at the next distinct control point would give (1, 0).
  const Point d = unit_tangent(Segment::cubic({0, 0}, {0, 0}, {10, 0}, {10, 10}), 0.0);
  EXPECT_NEAR(d.x, std::sqrt(0.5), 1e-12);  // the derivative vanishes: the chord's direction
  EXPECT_NEAR(d.y, std::sqrt(0.5), 1e-12);
  // With both ends equal there is no chord either, and the fixed direction (1, 0) is returned.
  EXPECT_EQ(unit_tangent(Segment::line({3, 3}, {3, 3}), 0.5), (Point{1, 0}));
  // The ordinary case: at 1 the derivative is 2 × ((10, 10) − (10, 0)) = (0, 20), which scales to
  // (0, 1).
  const Point q = unit_tangent(Segment::quadratic({0, 0}, {10, 0}, {10, 10}), 1.0);
  EXPECT_NEAR(q.x, 0.0, 1e-12);
  EXPECT_NEAR(q.y, 1.0, 1e-12);
}

}  // namespace
}  // namespace document
