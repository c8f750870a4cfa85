#include <gtest/gtest.h>

#include "geometry/flatten.h"
#include "geometry/simplify.h"
#include "test_curves.h"

namespace geometry {
namespace {

using testing::CurveSource;

std::vector<Point> dense_points(const Path& p, double tol) {
  std::vector<Point> out;
  for (const Segment& s : segments(p)) {
    if (out.empty()) out.push_back(s.start());
    flatten_segment(s, tol, out);
  }
  return out;
}

// Both ways: each point of one within `accuracy` (plus the sampling tolerance) of the other.
void expect_close(const Path& a, const Path& b, double accuracy) {
  const auto pa = dense_points(a, accuracy * 0.01), pb = dense_points(b, accuracy * 0.01);
  for (Point p : pa) ASSERT_LE(testing::distance_to_polyline(pb, p), accuracy * 1.03);
  for (Point p : pb) ASSERT_LE(testing::distance_to_polyline(pa, p), accuracy * 1.03);
}

TEST(Simplify, DensePolylineOfASmoothCurveBecomesFewCubics) {
  CurveSource src(51);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    // A smooth chain of cubics (tangent-continuous joins), flattened finely.
    Path smooth;
    Point p = src.point(100), dir = src.point(1);
    smooth.move_to(p);
    for (int k = 0; k < 4; ++k) {
      const Point c1 = p + dir * src.uniform(20, 60);
      const Point end = p + src.point(100);
      const Point c2 = end + src.point(30);
      smooth.cubic_to(c1, c2, end);
      dir = (end - c2) / length(end - c2);
      p = end;
    }
    const Path dense = flatten(smooth, 1e-3);
    const double accuracy = 0.05;
    const Path simple = simplify(dense, accuracy);
    expect_close(dense, simple, accuracy);
    EXPECT_LT(simple.size() * 4, dense.size()) << simple.size() << " of " << dense.size();
  }
}

TEST(Simplify, KeepsCornersAndClosure) {
  // A square whose sides are cut into many short lines.
  Path sq;
  const Point corners[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  sq.move_to(corners[0]);
  for (int side = 0; side < 4; ++side) {
    const Point a = corners[side], b = corners[(side + 1) % 4];
    for (int k = 1; k <= 25; ++k) sq.line_to(lerp(a, b, k / 25.0));
  }
  sq.close();
  const Path simple = simplify(sq, 0.01);
  expect_close(sq, simple, 0.01);
  EXPECT_LE(simple.size(), 8u);
  EXPECT_EQ(simple.elements().back().kind, PathElement::Kind::Close);
  // Every corner is still an end point.
  for (Point c : corners) {
    bool found = false;
    for (const PathElement& e : simple.elements())
      found |= e.kind != PathElement::Kind::Close && e.end() == c;
    EXPECT_TRUE(found) << c.x << "," << c.y;
  }
}

TEST(Simplify, WigglesBeyondTheAccuracyStay) {
  // A zig-zag of amplitude 1 fitted at 0.01: nothing may be smoothed away.
  Path zig;
  zig.move_to({0, 0});
  for (int k = 1; k <= 40; ++k) zig.line_to({k * 5.0, (k % 2) ? 1.0 : 0.0});
  const Path simple = simplify(zig, 0.01);
  expect_close(zig, simple, 0.01);
}

}  // namespace
}  // namespace geometry
