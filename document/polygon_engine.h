// The polygon engine under the path booleans: contours simplified under a fill rule and shape
// lists overlaid by difference or intersection, on Clipper's integer grid. Holds only the grid
// (a power-of-two scale about a centre); every call stands alone and never throws.
#pragma once

#include <cmath>
#include <span>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "document/paint.h"
#include "geometry/point.h"
#include "geometry/rect.h"

namespace document::detail {

// One shape on the grid: its outer boundary, then its holes (each running against it).
using GridShape = ClipperLib::Paths;
using GridShapes = std::vector<GridShape>;

// Clipper works on integers. The grid maps a point p to round((p − centre) × 2^k): the power
// of two keeps the scaling exact both ways, and measuring from the centre of the inputs' box
// keeps a small drawing far from the origin as fine as one at the origin, where scaling alone
// would have to choose between the grid's fineness and Clipper's coordinate range.
class PolygonGrid {
 public:
  // The coarsest grid whose unit is at most `max_unit`, about the centre of `box`.
  PolygonGrid(const geometry::Rect& box, double max_unit);

  ClipperLib::IntPoint to_grid(geometry::Point p) const {
    return {static_cast<ClipperLib::cInt>(std::llround((p.x - centre_.x) * scale_)),
            static_cast<ClipperLib::cInt>(std::llround((p.y - centre_.y) * scale_))};
  }
  geometry::Point from_grid(ClipperLib::IntPoint p) const {
    return {static_cast<double>(p.X) * unit_ + centre_.x,
            static_cast<double>(p.Y) * unit_ + centre_.y};
  }

 private:
  double scale_ = 1.0;
  double unit_ = 1.0;
  geometry::Point centre_;
};

enum class Overlay { Difference, Intersection };

// The contours, simplified under the fill rule into non-overlapping shapes with their holes.
GridShapes simplify_contours(const ClipperLib::Paths& contours, FillRule rule);
// Every contour of every shape of the lists, simplified together under the non-zero rule.
GridShapes union_grid_shapes(std::span<const GridShapes* const> lists);
// subject − clip or subject ∩ clip, both read under the non-zero rule.
GridShapes overlay_shapes(const GridShapes& subject, const GridShapes& clip, Overlay op);

}  // namespace document::detail
