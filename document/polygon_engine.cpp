#include "document/polygon_engine.h"

#include <cmath>
#include <exception>

namespace document::detail {
namespace {

using ClipperLib::PolyNode;

void collect_shape(const PolyNode& outer, GridShapes& out) {
  GridShape shape;
  shape.reserve(1 + outer.Childs.size());
  shape.push_back(outer.Contour);
  for (const PolyNode* hole : outer.Childs) shape.push_back(hole->Contour);
  out.push_back(std::move(shape));
  // Islands inside the holes are shapes of their own.
  for (const PolyNode* hole : outer.Childs)
    for (const PolyNode* island : hole->Childs) collect_shape(*island, out);
}

ClipperLib::PolyFillType fill_type(FillRule rule) {
  return rule == FillRule::EvenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
}

void add_shapes(ClipperLib::Clipper& clipper, const GridShapes& shapes, ClipperLib::PolyType type) {
  for (const GridShape& shape : shapes) clipper.AddPaths(shape, type, true);
}

// Runs the clipper into a tree and reads its shapes. Clipper reports a coordinate outside its
// range, and running out of memory, by throwing; neither may leave this file, and both leave
// nothing to draw.
GridShapes execute(ClipperLib::Clipper& clipper, ClipperLib::ClipType type,
                   ClipperLib::PolyFillType subject, ClipperLib::PolyFillType clip) {
  GridShapes out;
  try {
    ClipperLib::PolyTree tree;
    if (!clipper.Execute(type, tree, subject, clip)) return {};
    for (const PolyNode* node : tree.Childs) collect_shape(*node, out);
  } catch (const std::exception&) {
    return {};
  }
  return out;
}

}  // namespace

PolygonGrid::PolygonGrid(const geometry::Rect& box, double max_unit) {
  centre_ = box.center();
  // max_unit = m × 2^e with 0.5 ≤ m < 1, so 2^(e−1) is the largest power of two not above it.
  int exponent = 0;
  std::frexp(max_unit, &exponent);
  unit_ = std::ldexp(1.0, exponent - 1);
  scale_ = std::ldexp(1.0, 1 - exponent);
}

GridShapes simplify_contours(const ClipperLib::Paths& contours, FillRule rule) {
  ClipperLib::Clipper clipper;
  try {
    clipper.AddPaths(contours, ClipperLib::ptSubject, true);
  } catch (const std::exception&) {
    return {};
  }
  return execute(clipper, ClipperLib::ctUnion, fill_type(rule), fill_type(rule));
}

GridShapes union_grid_shapes(std::span<const GridShapes* const> lists) {
  ClipperLib::Clipper clipper;
  try {
    for (const GridShapes* list : lists) add_shapes(clipper, *list, ClipperLib::ptSubject);
  } catch (const std::exception&) {
    return {};
  }
  return execute(clipper, ClipperLib::ctUnion, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
}

GridShapes overlay_shapes(const GridShapes& subject, const GridShapes& clip, Overlay op) {
  ClipperLib::Clipper clipper;
  try {
    add_shapes(clipper, subject, ClipperLib::ptSubject);
    add_shapes(clipper, clip, ClipperLib::ptClip);
  } catch (const std::exception&) {
    return {};
  }
  const auto type =
      op == Overlay::Difference ? ClipperLib::ctDifference : ClipperLib::ctIntersection;
  return execute(clipper, type, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
}

}  // namespace document::detail
