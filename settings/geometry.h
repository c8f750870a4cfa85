// Crop and transform geometry: where a point of the decoded photo lands in the edited output
// and back. Pure double-precision arithmetic on a plain record; nothing allocates or fails.
//
// A point passes through six frames, all with x to the right and y downwards, in pixels except
// the last: the source (the image as stored), the oriented frame (after the quarter turns and
// then the mirror), the corrected frame (lens distortion taken out), the transformed frame
// (perspective, aspect, scale, rotation, offset), the straightened frame (turned by the crop
// angle about the frame centre; the crop box is axis-aligned here), and crop coordinates
// (u, v), 0..1 across the crop box. The oriented, corrected, transformed and straightened
// frames all have the oriented size.
//
// The settings given should be sanitized; nothing here clamps them again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "settings/settings.h"

namespace settings {

// A projective map, row-major [[h0, h1, h2], [h3, h4, h5], [h6, h7, h8]], with h8 = 1.
using Matrix3 = std::array<double, 9>;

struct Geometry {
  // Transformed frame to corrected frame, and back; absent for the identity transform or
  // when that direction cannot be solved (each direction on its own).
  std::optional<Matrix3> inverse;
  std::optional<Matrix3> forward;
  double source_width = 1;  // a given 0 counts as 1
  double source_height = 1;
  double width = 1;  // the oriented size: the source's, swapped for an odd number of turns
  double height = 1;
  double distortion = 0;  // radial coefficient k, -0.25..0.25 for sanitized settings
  double angle = 0;       // crop angle, radians
  double crop_x = 0;      // crop box in straightened-frame pixels, not rounded
  double crop_y = 0;
  double crop_width = 1;
  double crop_height = 1;
  bool flip = false;       // mirror left to right after the turns
  std::uint8_t turns = 0;  // clockwise quarter turns, 0..3
};

// Which crop box the geometry takes.
enum class CropFrame : std::uint8_t {
  Settings,  // the box of the settings' crop
  Full,      // the whole straightened frame (crop tool open, straighten, aspect choice); the
             // crop angle, the transform and the orientation still apply
};

// The geometry of `s` for a decoded image of `image_width` x `image_height` pixels (before
// orientation).
Geometry transform_geometry(const Settings& s, std::uint32_t image_width,
                            std::uint32_t image_height, CropFrame frame = CropFrame::Settings);

struct GeometryPoint {
  double x = 0;
  double y = 0;
};

// Source pixels to crop coordinates. Lens distortion is removed by exactly eight fixed-point
// steps. NaN in both coordinates when the projective step cannot carry the point (on or
// beyond the horizon); callers take a non-finite result as no position.
GeometryPoint geometry_map_point(const Geometry& g, double x, double y) noexcept;

// Crop coordinates to source pixels (the closed form, as the render samples). NaN in both
// coordinates as for geometry_map_point. The inverse of geometry_map_point up to rounding when
// there is no lens distortion.
GeometryPoint geometry_unmap_point(const Geometry& g, double u, double v) noexcept;

// A point through a projective map: NaN in both coordinates when the denominator is negative
// or below 1e-12 in magnitude.
GeometryPoint project_point(const Matrix3& m, double x, double y) noexcept;

// The output's long edge at full size: the crop box's longer side rounded half away from zero,
// at least 1.
std::uint32_t geometry_long_edge(const Geometry& g) noexcept;

struct OutputSize {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  friend bool operator==(const OutputSize&, const OutputSize&) = default;
};

// The output size for a long edge of `long_edge` pixels, keeping the crop box's ratio; each
// side at least 1.
OutputSize geometry_output_size(const Geometry& g, std::uint32_t long_edge) noexcept;

}  // namespace settings
