// Stroking: the outline of a path drawn with a pen of some width, with joins, caps and dashes,
// as a path whose non-zero fill is the stroked area. The outline may overlap itself; nothing is
// merged. Pure functions; the result is empty when nothing would be drawn.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "geometry/path.h"

namespace geometry {

enum class Join : std::uint8_t { Miter, Round, Bevel };
enum class Cap : std::uint8_t { Butt, Round, Square };

struct StrokeSettings {
  double width = 1.0;
  Join join = Join::Miter;
  // A miter longer than miter_limit × width becomes a bevel; values below 1 act as 1.
  double miter_limit = 4.0;
  Cap start_cap = Cap::Butt;
  Cap end_cap = Cap::Butt;
  // Alternating on and off lengths, starting with on; an odd list is used twice over. Empty,
  // or with a negative or non-finite entry, or summing to nothing: a solid stroke.
  std::vector<double> dashes;
  // How far into the pattern each subpath starts.
  double dash_offset = 0.0;
};

// The stroke outline within `tolerance` of the exact stroked area. Empty for a width that is
// not positive and finite. A subpath of no length draws a dot for round and square caps.
Path stroke(const Path& path, const StrokeSettings& settings, double tolerance);
// As above, appending to `out`, so that a caller drawing many strokes can keep one buffer.
void stroke_into(const Path& path, const StrokeSettings& settings, double tolerance, Path& out);

// The on-pieces of a dash pattern along the path, each an open subpath (a closed subpath whose
// pattern is on across its start keeps that join by running its last piece into its first).
// Lengths are measured to `accuracy`. Returns the path unchanged for an unusable pattern.
Path dash(const Path& path, std::span<const double> pattern, double offset, double accuracy);

}  // namespace geometry
