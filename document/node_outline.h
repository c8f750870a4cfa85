// The outline of a path, shape or image node, used as the clip of a clip group.
#pragma once

#include <optional>
#include <utility>

#include "document/node.h"
#include "geometry/path.h"

namespace document {

struct Outline {
  geometry::Path path;
  FillRule fill_rule = FillRule::NonZero;
};

// A path node's elements with its rule; a shape's path with NonZero; an image's rectangle as
// stored (x0, y0) → (x1, y0) → (x1, y1) → (x0, y1), closed, NonZero. Nothing for other kinds.
std::optional<Outline> node_outline(const Node& node);

}  // namespace document
