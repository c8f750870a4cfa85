/*
 * Checks shape_to_path by comparing the paths it returns with hand-computed geometry. Short
 * outlines are written as Step lists, turned into a Path by path_of and matched element by element
 * in expect_path. Ellipses, polygons and spirals are judged mainly by element kinds or counts and
 * by chosen points, with the expected handles worked out from the tangent formula. Coordinates
 * have y growing downwards, so a clockwise turn goes from positive x towards positive y.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "document/shape.h"
#include "document/tests/path_measure.h"
#include "geometry/path.h"

namespace document {
namespace {

using geometry::Path;
using geometry::PathElement;
using geometry::Point;
using testing::kinds;
// Handle length of a quarter round as a fraction of its radius: a corner of radius 20 has its
// handles 20 * k from the ends of the arc.
constexpr double k = kKappa;
constexpr double pi = std::numbers::pi;

// A path written as text: "M x y", "L x y", "C x y x y x y", "Z".
struct Step {
  char op;
  // Coordinates in x, y order. path_of indexes them without checking the count, so M and L need
  // two numbers and C needs six; Z reads none.
  std::vector<double> v;
};

// An op outside the four letters adds no element, so a mistyped step shows up as a size difference
// in expect_path.
Path path_of(const std::vector<Step>& steps) {
  Path p;
  for (const Step& s : steps) {
    switch (s.op) {
      case 'M':
        p.move_to({s.v[0], s.v[1]});
        break;
      case 'L':
        p.line_to({s.v[0], s.v[1]});
        break;
      case 'C':
        p.cubic_to({s.v[0], s.v[1]}, {s.v[2], s.v[3]}, {s.v[4], s.v[5]});
        break;
      case 'Z':
        p.close();
        break;
    }
  }
  return p;
}

// The ASSERT checks leave only this helper, not the calling test, so a mismatch in one case still
// lets the following cases run. Size and kind must agree first, because the loop indexes both
// paths with the same numbers.
void expect_path(const Path& got, const Path& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    const PathElement &g = got.elements()[i], &w = want.elements()[i];
    ASSERT_EQ(g.kind, w.kind) << "element " << i;
    for (int j = 0; j < g.point_count(); ++j) {
      EXPECT_NEAR(g.p[j].x, w.p[j].x, 1e-9) << "element " << i << " point " << j;
      EXPECT_NEAR(g.p[j].y, w.p[j].y, 1e-9) << "element " << i << " point " << j;
    }
  }
}

Shape::Rectangle rect(Point a, Point b, Corner c) {
  return {a, b, {c, c, c, c}};
}

TEST(ShapeToPath, ExactPaths) {
  struct Case {
    const char* name;
    Shape shape;
    std::vector<Step> want;
  };
  Shape::Rectangle concave{{0, 0}, {100, 50}, {}};
  // Corner 0 is the top left one: the expected path bends only between (0, 10) and (10, 0).
  concave.corners[0] = {10, CornerStyle::Concave};
  Shape::Rectangle mixed{{0, 0}, {30, 30}, {}};
  mixed.corners[1] = {-3, CornerStyle::Round};
  // NaN is not less than zero, so a check for negative radii alone would let it through.
  mixed.corners[2] = {std::nan(""), CornerStyle::Round};
  // Expected paths start on the left side and run clockwise. In the clamped case the radius 50
  // becomes min(100, 40) / 2 = 20, which leaves the right side without length; its line to (100,
  // 20) is still expected, while Close covers the left side. The star alternates radius 10 and 5
  // every π/3, starting straight up.
  const Case cases[] = {
      {"rectangle, corners in any order, radii 0",
       rect({10, 20}, {0, 0}, {}),
       {{'M', {0, 0}}, {'L', {10, 0}}, {'L', {10, 20}}, {'L', {0, 20}}, {'Z', {}}}},
      {"negative and NaN radii are sharp",
       mixed,
       {{'M', {0, 0}}, {'L', {30, 0}}, {'L', {30, 30}}, {'L', {0, 30}}, {'Z', {}}}},
      {"round radius clamped to half the shorter side",
       rect({0, 0}, {100, 40}, {50, CornerStyle::Round}),
       {{'M', {0, 20}},
        {'C', {0, 20 - 20 * k, 20 - 20 * k, 0, 20, 0}},
        {'L', {80, 0}},
        {'C', {80 + 20 * k, 0, 100, 20 - 20 * k, 100, 20}},
        {'L', {100, 20}},
        {'C', {100, 20 + 20 * k, 80 + 20 * k, 40, 80, 40}},
        {'L', {20, 40}},
        {'C', {20 - 20 * k, 40, 0, 20 + 20 * k, 0, 20}},
        {'Z', {}}}},
      {"concave corner",
       concave,
       {{'M', {0, 10}},
        {'C', {10 * k, 10, 10, 10 * k, 10, 0}},
        {'L', {100, 0}},
        {'L', {100, 50}},
        {'L', {0, 50}},
        {'Z', {}}}},
      {"chamfer",
       rect({0, 0}, {20, 20}, {5, CornerStyle::Chamfer}),
       {{'M', {0, 5}},
        {'L', {5, 0}},
        {'L', {15, 0}},
        {'L', {20, 5}},
        {'L', {20, 15}},
        {'L', {15, 20}},
        {'L', {5, 20}},
        {'L', {0, 15}},
        {'Z', {}}}},
      {"line", Shape::Line{{1, 2}, {3, 4}}, {{'M', {1, 2}}, {'L', {3, 4}}}},
      {"closed quarter arc",
       Shape::QuarterArc{{0, 0}, {10, 10}, true, true},
       {{'M', {0, 0}}, {'C', {10 * k, 0, 10, 10 - 10 * k, 10, 10}}, {'L', {0, 10}}, {'Z', {}}}},
      {"open quarter arc, vertical first",
       Shape::QuarterArc{{0, 0}, {10, 10}, false, false},
       {{'M', {0, 0}}, {'C', {0, 10 * k, 10 - 10 * k, 10, 10, 10}}}},
      {"star",
       Shape::Star{{0, 0}, 10, 5, 0, 2},  // 2 points read as 3
       {{'M', {0, -10}},
        {'L', {5 * std::cos(-pi / 6), 5 * std::sin(-pi / 6)}},
        {'L', {10 * std::cos(pi / 6), 10 * std::sin(pi / 6)}},
        {'L', {0, 5}},
        {'L', {10 * std::cos(5 * pi / 6), 10 * std::sin(5 * pi / 6)}},
        {'L', {5 * std::cos(7 * pi / 6), 5 * std::sin(7 * pi / 6)}},
        {'Z', {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_path(shape_to_path(c.shape), path_of(c.want));
  }
}

TEST(ShapeToPath, EllipseAndPieSweeps) {
  // 100 × 50 at the origin: R = 50, t = 0.01, (1.1163 × 50 / 0.01)^(1/6) = 4.21 cubics a turn.
  const Point c{50, 25};
  // Scales the ellipse to a unit circle, so a point on the curve gives 1. It is applied only to
  // the ends of cubics, since between them a cubic merely approximates the ellipse.
  auto on_ellipse = [&](Point p) { return std::hypot((p.x - c.x) / 50, (p.y - c.y) / 25); };
  struct Case {
    const char* name;
    // Start and end angle of a pie in radians; no value means the whole ellipse.
    std::optional<std::pair<double, double>> arc;
    std::string kinds;
    Point first_on_curve;
    Point last;
  };
  // The cubic count is the sweep's share of 4.21, rounded up: 5 for a full turn, 4.21 / 4 = 1.05
  // giving 2 for a quarter, and 3.16 giving 4 for three quarters. An end angle below the start
  // gains one turn, so (π/2, 0) sweeps −π/2 + 2π. Full ellipses end without a Close.
  const Case cases[] = {
      {"full", std::nullopt, "MCCCCC", {100, 25}, {100, 25}},
      {"quarter pie", std::pair{0.0, pi / 2}, "MLCCZ", {100, 25}, {50, 50}},
      {"(0, 2π) is full", std::pair{0.0, 2 * pi}, "MCCCCC", {100, 25}, {100, 25}},
      {"(π/2, π/2) is full", std::pair{pi / 2, pi / 2}, "MCCCCC", {100, 25}, {100, 25}},
      {"(π/2, 0) sweeps 3π/2", std::pair{pi / 2, 0.0}, "MLCCCCZ", {50, 50}, {100, 25}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    const Path p = shape_to_path(Shape::Ellipse{{0, 0}, {100, 50}, cs.arc});
    EXPECT_EQ(kinds(p), cs.kinds);
    const auto& els = p.elements();
    // A pie moves to the centre and then draws a line to the arc, so its first point on the curve
    // is in element 1 instead of element 0.
    const bool pie = cs.kinds[1] == 'L';
    if (pie) {
      EXPECT_EQ(els[0].p[0], c);
    }
    const Point first = pie ? els[1].p[0] : els[0].p[0];
    EXPECT_NEAR(first.x, cs.first_on_curve.x, 1e-9);
    EXPECT_NEAR(first.y, cs.first_on_curve.y, 1e-9);
    // The Close of a pie comes after its last cubic, hence the step back by 2. Index 2 of a cubic
    // is its end point.
    const Point last = els[els.size() - (pie ? 2 : 1)].p[2];
    EXPECT_NEAR(last.x, cs.last.x, 1e-9);
    EXPECT_NEAR(last.y, cs.last.y, 1e-9);
    for (const PathElement& e : els) {
      if (e.kind == PathElement::Kind::CubicTo) {
        EXPECT_NEAR(on_ellipse(e.p[2]), 1.0, 1e-12);
      }
    }
  }
  // A taller ellipse starts at the end of its longer axis.
  const Path tall = shape_to_path(Shape::Ellipse{{0, 0}, {20, 100}, std::nullopt});
  EXPECT_EQ(tall.elements()[0].p[0], (Point{10, 100}));
  // Each cubic has the handles k·p′ with k = (4/3) tan(Δ/4): the first leaves (100, 25)
  // straight down with length k × 25 for Δ = 2π/5.
  const Path full = shape_to_path(Shape::Ellipse{{0, 0}, {100, 50}, std::nullopt});
  EXPECT_NEAR(full.elements()[1].p[0].x, 100.0, 1e-12);
  // With Δ/4 = π/10 the factor is 4/3 × 0.3249 = 0.4332, which puts the handle at y ≈ 35.83.
  EXPECT_NEAR(full.elements()[1].p[0].y, 25 + 4.0 / 3.0 * std::tan(2 * pi / 5 / 4) * 25, 1e-12);
}

TEST(ShapeToPath, PolygonSidesAndRounding) {
  struct Case {
    std::uint32_t sides;
    std::size_t elements;
  };
  // Side counts are held to 3 through 1000. A sharp polygon of n sides has n + 1 elements: one
  // move, n − 1 lines and the Close that draws the last side.
  const Case cases[] = {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 5}, {5000, 1001}};
  for (const Case& c : cases) {
    const Path p = shape_to_path(Shape::Polygon{{0, 0}, 10, 0, 0, c.sides});
    EXPECT_EQ(p.size(), c.elements) << c.sides;
    EXPECT_NEAR(p.elements()[0].p[0].x, 0.0, 1e-12);  // vertex 0 straight above the centre
    EXPECT_NEAR(p.elements()[0].p[0].y, -10.0, 1e-12);
  }
  // A square of radius 10 with corner radius 100: d is half a side everywhere, each corner a
  // quarter round with handle κ·d, which makes a circle-like shape through the side midpoints.
  const Path round = shape_to_path(Shape::Polygon{{0, 0}, 10, 0, 100, 4});
  // The lines between the corners have no length here but stay in the path; the fourth one is left
  // to Close.
  EXPECT_EQ(kinds(round), "MCLCLCLCZ");
  // The side is 10√2 ≈ 14.14, so d ≈ 7.07, which is also the distance from (−5, −5) to vertex 0 at
  // (0, −10).
  const double d = 10 * std::sqrt(2.0) / 2;
  const Point a = round.elements()[0].p[0];
  EXPECT_NEAR(a.x, -5, 1e-12);  // midpoint of the side from (−10, 0) to (0, −10)
  EXPECT_NEAR(a.y, -5, 1e-12);
  const Point h = round.elements()[1].p[0] - a;
  EXPECT_NEAR(std::hypot(h.x, h.y), k * d, 1e-9);
  // A negative corner radius is sharp.
  EXPECT_EQ(kinds(shape_to_path(Shape::Polygon{{0, 0}, 10, 0, -1, 4})), "MLLLZ");
}

TEST(ShapeToPath, SpiralQuarterTurnsAndDecay) {
  struct Case {
    const char* name;
    double decay;
    // Counts quarter turns, each drawn as one cubic.
    std::uint32_t turns;
    std::size_t cubics;
    double used_decay;
  };
  // Out-of-range decays move to the nearer limit, 0.05 or 0.999, while NaN has no nearer limit and
  // takes 0.8.
  const Case cases[] = {
      {"zero turns draw one", 0.5, 0, 1, 0.5},
      {"decay 2 is 0.999", 2.0, 3, 3, 0.999},
      {"decay NaN is 0.8", std::nan(""), 2, 2, 0.8},
      {"decay 0 is 0.05", 0.0, 1, 1, 0.05},
      {"turns capped at 1000", 0.999, 5000, 1000, 0.999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Path p = shape_to_path(Shape::Spiral{{0, 0}, 100, c.decay, c.turns, true});
    // One move plus the cubics. This must stop the test on failure because element 1 is read
    // below.
    ASSERT_EQ(p.size(), c.cubics + 1);
    EXPECT_EQ(p.elements()[0].p[0], (Point{100, 0}));
    EXPECT_NE(p.elements().back().kind, PathElement::Kind::Close);
    // After one clockwise quarter turn the spiral stands at (0, decay × 100).
    const Point e = p.elements()[1].p[2];
    EXPECT_NEAR(e.x, 0.0, 1e-9);
    EXPECT_NEAR(e.y, c.used_decay * 100, 1e-9);
  }
  // Counter-clockwise turns towards negative y; the first cubic follows the formula.
  const Path ccw = shape_to_path(Shape::Spiral{{0, 0}, 10, 0.5, 1, false});
  const double h = 4.0 / 3.0 * std::tan(-pi / 8) * 10;  // negative
  // Mean of the start and end radius divided by the start radius, 7.5 / 10 = 0.75. With h ≈ −5.52
  // the handles land at (10, −4.14) and (2.76, −5).
  const double m = (10 + 5) / 20.0;
  // P1 = (10, h), Er = (0, −10), P2 = (−h, −10), E = (0, −5): handles m·(P1 − S) and
  // (u / r)·(P2 − Er).
  expect_path(ccw, path_of({{'M', {10, 0}}, {'C', {10, m * h, -0.5 * h, -5, 0, -5}}}));
}

}  // namespace
}  // namespace document
