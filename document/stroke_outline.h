// Strokes of the page document: the rasteriser's stroke settings made from a StrokeStyle, and
// the fillable outline of strokes it cannot draw itself (inside or outside the path, varying in
// width, with end markers). Pure functions; an empty outline means nothing is drawn.
#pragma once

#include "document/paint.h"
#include "geometry/path.h"
#include "geometry/point.h"
#include "geometry/segment.h"
#include "geometry/stroke.h"

namespace document {

// The rasteriser's stroke settings are those of the geometry stroker.
using RasterStroke = geometry::StrokeSettings;

// A stroke that goes past this many dashes along the path is drawn solid.
inline constexpr double kMaxDashes = 100000.0;

// Width at least 0, miter limit clamped to 1..500, both caps from `cap`, and the dash pattern
// (doubled when odd) unless it is unusable or would make too many dashes along `path`, in
// which case the stroke is solid. A NaN takes the field's default (width 0: nothing drawn).
RasterStroke to_raster_stroke(const StrokeStyle& style, const geometry::Path& path);

// The outline whose non-zero fill is the stroked area: the stroke cut to the inside or the
// outside of a closed path, a body following the width profile, and the markers at the ends of
// open subpaths. Empty for an unusable path, a width that is not positive and finite, or an
// empty path.
geometry::Path outline_stroke(const geometry::Path& path, FillRule fill_rule,
                              const StrokeStyle& style);

// The unit direction of a segment at parameter t; the chord's direction where the derivative
// vanishes, and (1, 0) for a segment of no extent.
geometry::Point unit_tangent(const geometry::Segment& segment, double t);

// The closed outline of a marker at `point`, pointing along `direction`, sized by the marker's
// scale (used within 0.1..20) and the stroke width (used as at least 0.5).
geometry::Path marker_path(geometry::Point point, geometry::Point direction, const Marker& marker,
                           double width);

}  // namespace document
