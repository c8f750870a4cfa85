/*
 * Checks how path elements, fed one at a time to append_path_element, grow a list of point lists.
 * The list is the only state the tests pass between calls, so each element acts on whatever the
 * earlier ones left there. A table covers the element orders, and NaN points and a list that
 * already holds points are checked apart.
 */
#include "render/polylines.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace render {
namespace {

using geometry::PathElement;
using geometry::Point;
using Kind = PathElement::Kind;

PathElement move(Point p) {
  return {Kind::MoveTo, {p, {}, {}}};
}
PathElement line(Point p) {
  return {Kind::LineTo, {p, {}, {}}};
}
PathElement close() {
  return {Kind::Close, {}};
}

TEST(Polylines, ElementSequences) {
  const Point a{1, 1}, b{2, 2}, c{3, 5}, nan{NAN, 0};
  struct Case {
    std::string name;
    std::vector<PathElement> elements;
    Polylines want;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"closes alone", {close(), close()}, {}},
      {"line-to first starts a polyline", {line(a), line(b)}, {{a, b}}},
      {"every move-to starts one", {move(a), move(b), line(c)}, {{a}, {b, c}}},
      {"a close adds nothing and the next line-to continues",
       {move(a), line(b), close(), line(c)},
       {{a, b, c}}},
      {"repeated points stay", {move(a), line(a), line(a)}, {{a, a, a}}},
      {"a move-to to the last point still starts anew", {move(a), line(b), move(b)}, {{a, b}, {b}}},
      {"curves change nothing",
       {move(a), {Kind::QuadTo, {b, c, {}}}, {Kind::CubicTo, {a, b, c}}, line(b)},
       {{a, b}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Polylines got;
    // The order matters: after a, b and a close, a line to c gives a, b, c, so the close neither
    // repeats a nor ends the polyline.
    for (const PathElement& e : k.elements) append_path_element(got, e);
    EXPECT_EQ(got, k.want);
  }
  // Non-finite points are kept as they come.
  Polylines got;
  append_path_element(got, move(a));
  append_path_element(got, line(nan));
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), 2u);
  // NaN compares unequal to itself, so this case can't sit in the table, whose check uses ==.
  EXPECT_TRUE(std::isnan(got[0][1].x));
}

TEST(Polylines, AppendsToWhatIsThere) {
  Polylines got = {{{0, 0}, {1, 0}}};
  append_path_element(got, line({1, 1}));
  append_path_element(got, move({5, 5}));
  EXPECT_EQ(got, (Polylines{{{0, 0}, {1, 0}, {1, 1}}, {{5, 5}}}));
}

}  // namespace
}  // namespace render
