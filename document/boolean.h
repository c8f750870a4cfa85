// Path boolean operations (union, first minus the rest, intersection; each input under its own
// fill rule) with the result traced back to the input curves, and the path clean-up and subpath
// split the stroke outliner shares. Pure functions; nothing here fails or keeps state.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "document/paint.h"
#include "geometry/path.h"
#include "geometry/point.h"

namespace document {

enum class PathOp : std::uint8_t {
  Union,           // all inputs together
  FirstMinusRest,  // the first input minus the union of all the others
  Intersect,       // the area common to all inputs
};

struct FilledPath {
  geometry::Path path;
  FillRule fill_rule = FillRule::NonZero;
};

// A contour of the polygon engine: implicitly closed, without a repeated end point.
using Contour = std::vector<geometry::Point>;
// One shape: an outer boundary followed by its holes, each hole running against it.
using PolygonShape = std::vector<Contour>;
using ShapeList = std::vector<PolygonShape>;

// Inputs beyond this many are ignored.
inline constexpr std::size_t kMaxBooleanInputs = 500;

// A repaired copy: a move-to is put before drawing that has none and closes without an open
// subpath are dropped. Nothing when a point is not finite or has a coordinate beyond 1e9.
std::optional<geometry::Path> sanitize_path(const geometry::Path& path);

// The subpaths in order, each starting where a move-to starts a new one.
std::vector<geometry::Path> split_subpaths(const geometry::Path& path);

// The result of the operation as closed contours (holes run against their outer boundary, so
// the non-zero fill leaves them open). Runs of result edges along one input curve come out as
// one cubic of that curve; the rest as line-tos. Unusable inputs count as empty.
geometry::Path combine_paths(PathOp op, std::span<const FilledPath> inputs);

// Every shape of every list, united under the non-zero rule.
ShapeList union_shapes(std::span<const ShapeList> lists);

}  // namespace document
