// Flattening curves into line segments within a tolerance, the approximation of cubics by
// quadratics, and the uniform subdivision count used by polygon overlays.
// A curve is subdivided adaptively: one chord when its control points lie within the tolerance
// of the chord; equal parameter steps when the second-difference bound asks for only a few;
// otherwise the parabola-integral method spaces the points so that every chord has about the
// same error, cubics being first approximated by quadratics.
#pragma once

#include <vector>

#include "geometry/path.h"
#include "geometry/segment.h"

namespace geometry {

// The path with every curve replaced by line-tos: every point of the result lies within
// `tolerance` of the curve and every point of the curve within `tolerance` of the result.
// Move-tos and closes are kept. A tolerance that is not positive is taken as 1e-9.
Path flatten(const Path& path, double tolerance);
// As above, appending to `out`.
void flatten_into(const Path& path, double tolerance, Path& out);
// Appends the polyline points of one segment after its start point, ending at its end point.
void flatten_segment(const Segment& segment, double tolerance, std::vector<Point>& out);

// How many quadratics approximate a cubic to `accuracy` when it is cut into equal parameter
// steps (at least 1).
int quadratic_count(const Segment& cubic, double accuracy);
// The quadratic that approximates the cubic's piece from t0 to t1: same end points, control
// point (3 (c1 + c2) - p0 - p3) / 4 of that piece.
Segment quadratic_approximation(const Segment& cubic, double t0, double t1);
// The cubic as quadratics within `accuracy`, appended to `out` in order.
void cubic_to_quadratics(const Segment& cubic, double accuracy, std::vector<Segment>& out);

// The number of equal parameter steps whose chords stay within `tolerance` of the curve, by the
// second-difference bound: 1 for a line; for a quadratic d = 2·|p0 − 2·p1 + p2|, for a cubic
// d = 6·max(|p0 − 2·p1 + p2|, |p1 − 2·p2 + p3|); then ceil(1 / sqrt(8·tolerance / d)), between
// 1 and 512, or 1 when d is 0, infinite or not a number.
int subdivision_count(const Segment& segment, double tolerance);

}  // namespace geometry
