// Simplification: runs of segments that meet smoothly are replaced by a few smooth cubics fitted
// within an accuracy; corners are kept. Used to turn dense polygons back into curves.
#pragma once

#include "geometry/path.h"

namespace geometry {

// The path with every smooth run of segments refitted: every point of the result lies within
// `accuracy` of the path and every point of the path within `accuracy` of the result. Pieces
// meet with shared tangents; a vertex where the direction turns by more than about 20 degrees
// stays a corner. Move-tos and closes are kept.
Path simplify(const Path& path, double accuracy);

}  // namespace geometry
