// Collecting a flattened outline, one path element at a time, into one polyline per subpath,
// for filling as a single nonzero shape. The caller owns the list; elements only add to it.
#pragma once

#include <vector>

#include "geometry/path.h"
#include "geometry/point.h"

namespace render {

using Polyline = std::vector<geometry::Point>;
using Polylines = std::vector<Polyline>;

// A move-to starts a new polyline; a line-to extends the last one (or starts the first when
// there is none); every other element changes nothing. Points are kept exactly as they come:
// nothing is rounded, merged, dropped or closed.
void append_path_element(Polylines& polylines, const geometry::PathElement& element);

}  // namespace render
