#include <gtest/gtest.h>

#include "geometry/affine.h"
#include "geometry/path.h"

namespace geometry {
namespace {

TEST(Affine, ChildAppliesBeforeParent) {
  const Affine parent = Affine::translate(10, 0);
  const Affine child = Affine::scale(2, 3);
  const Point p{1, 1};
  EXPECT_EQ((parent * child).apply(p), parent.apply(child.apply(p)));
  EXPECT_EQ((parent * child).apply(p), (Point{12, 3}));
  EXPECT_EQ((child * parent).apply(p), (Point{22, 3}));
  // [a b c d e f] maps (x, y) to (a·x + c·y + e, b·x + d·y + f).
  EXPECT_EQ((Affine{1, 2, 3, 4, 5, 6}).apply({1, 10}), (Point{36, 48}));
}

TEST(SegmentWalk, CloseAwayFromStartYieldsClosingLine) {
  Path p;
  p.line_to({5, 0});  // before any move-to: starts at the origin
  p.move_to({0, 0});
  p.line_to({10, 0});
  p.quad_to({10, 10}, {0, 10});
  p.close();  // away from the start: a closing line
  p.move_to({20, 20});
  p.cubic_to({21, 20}, {22, 21}, {20, 20});
  p.close();  // at the start: nothing
  const auto segs = segments(p);
  ASSERT_EQ(segs.size(), 5u);
  EXPECT_EQ(segs[0], Segment::line({0, 0}, {5, 0}));
  EXPECT_EQ(segs[1], Segment::line({0, 0}, {10, 0}));
  EXPECT_EQ(segs[2], Segment::quadratic({10, 0}, {10, 10}, {0, 10}));
  EXPECT_EQ(segs[3], Segment::line({0, 10}, {0, 0}));
  EXPECT_EQ(segs[4].kind, Segment::Kind::Cubic);
}

TEST(PathBoxes, ExactBoxUsesExtremaAndControlBoxUsesEveryPoint) {
  Path p;
  p.move_to({0, 0});
  p.quad_to({50, 100}, {100, 0});  // peaks at y = 50
  p.move_to({-7, -7});             // a lone move-to: in the control box only
  EXPECT_EQ(bounding_box(p), (Rect{0, 0, 100, 50}));
  EXPECT_EQ(control_box(p), (Rect{-7, -7, 100, 100}));
  EXPECT_EQ(bounding_box(Path{}), (Rect{}));
  EXPECT_EQ(control_box(Path{}), (Rect{}));
  Path lone;
  lone.move_to({3, 4});
  EXPECT_EQ(bounding_box(lone), (Rect{}));  // no segments: the zero box
}

TEST(PathTransform, MapsEveryPointOfEveryElement) {
  Path p;
  p.move_to({1, 0});
  p.cubic_to({1, 1}, {2, 1}, {2, 0});
  p.close();
  const Path q = p.transformed(Affine::translate(0, 5) * Affine::scale(2, 2));
  EXPECT_EQ(q.elements()[0].p[0], (Point{2, 5}));
  EXPECT_EQ(q.elements()[1].p[1], (Point{4, 7}));
  EXPECT_EQ(q.elements()[1].p[2], (Point{4, 5}));
  EXPECT_EQ(q.elements()[2].kind, PathElement::Kind::Close);
}

}  // namespace
}  // namespace geometry
