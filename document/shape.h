// Parametric shapes of the page document (rectangles with styled corners, ellipses and pie
// slices, polygons, stars, lines, quarter arcs, spirals) and their paths. Angles are radians;
// with y pointing down the page, increasing angles turn clockwise. Pure functions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

#include "geometry/path.h"
#include "geometry/point.h"

namespace document {

// The handle length of a unit quarter circle drawn as one cubic.
inline constexpr double kKappa = 0.5522847498307935;

enum class CornerStyle : std::uint8_t { Round = 0, Concave = 1, Chamfer = 2 };

struct Corner {
  double radius = 0.0;
  CornerStyle style = CornerStyle::Round;
  friend bool operator==(const Corner&, const Corner&) = default;
};

namespace shapes {

// Two opposite corners in any order; corners top-left, top-right, bottom-right, bottom-left.
struct Rectangle {
  geometry::Point p0, p1;
  std::array<Corner, 4> corners{};
  friend bool operator==(const Rectangle&, const Rectangle&) = default;
};
// Opposite corners of the bounding box; with an arc (start, end) a pie slice.
struct Ellipse {
  geometry::Point p0, p1;
  std::optional<std::pair<double, double>> arc;
  friend bool operator==(const Ellipse&, const Ellipse&) = default;
};
struct Polygon {
  geometry::Point center;
  double radius = 0.0;
  double rotation = 0.0;
  double corner_radius = 0.0;
  std::uint32_t sides = 0;
  friend bool operator==(const Polygon&, const Polygon&) = default;
};
struct Star {
  geometry::Point center;
  double outer_radius = 0.0;
  double inner_radius = 0.0;
  double rotation = 0.0;
  std::uint32_t points = 0;
  friend bool operator==(const Star&, const Star&) = default;
};
struct Line {
  geometry::Point from, to;
  friend bool operator==(const Line&, const Line&) = default;
};
struct QuarterArc {
  geometry::Point from, to;
  bool horizontal_first = false;
  bool closed = false;
  friend bool operator==(const QuarterArc&, const QuarterArc&) = default;
};
// Radius shrinks by `decay` per quarter turn.
struct Spiral {
  geometry::Point center;
  double radius = 0.0;
  double decay = 0.8;
  std::uint32_t quarter_turns = 0;
  bool clockwise = false;
  friend bool operator==(const Spiral&, const Spiral&) = default;
};

}  // namespace shapes

struct Shape {
  using Rectangle = shapes::Rectangle;
  using Ellipse = shapes::Ellipse;
  using Polygon = shapes::Polygon;
  using Star = shapes::Star;
  using Line = shapes::Line;
  using QuarterArc = shapes::QuarterArc;
  using Spiral = shapes::Spiral;

  std::variant<Rectangle, Ellipse, Polygon, Star, Line, QuarterArc, Spiral> value;

  Shape() = default;
  template <class K>
    requires(!std::same_as<std::decay_t<K>, Shape>)
  Shape(K kind) : value(std::move(kind)) {}
  friend bool operator==(const Shape&, const Shape&) = default;
};

// The shape as a path of move-to, line-to, cubic-to and close elements. Counts, radii and
// factors out of range are clamped; nothing fails.
geometry::Path shape_to_path(const Shape& shape);

}  // namespace document
