// Mask shapes and their coverage. An area of the settings (linear gradient, radial ellipse,
// brush strokes, detected bitmap) is prepared once for a frame of W × H pixels, then sampled at
// any point of that frame: 0 where the mask does not act, 1 where it acts in full. The render
// prepares masks for the full-size photo as stored, before orientation and crop, so that a mask
// stays on the picture's content whatever the geometry; the editor samples the same values to
// draw its overlays.
//
// Positions in an area are fractions of the frame (x of W, y of H); sizes that must not stretch
// with the aspect ratio (radii, brush size) are fractions of the long side max(W, H).
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "render/image.h"
#include "render/passes/output_mapping.h"
#include "settings/geometry.h"
#include "settings/settings.h"

namespace render::passes {

struct PreparedMask {
  settings::AreaKind kind = settings::AreaKind::Linear;

  // Linear: full coverage at the origin, none at origin + direction.
  double origin_x = 0;
  double origin_y = 0;
  double direction_x = 0;
  double direction_y = 0;
  double length_squared = 1e-9;  // |direction|², at least 1e-9
  double ramp_x = 0;             // direction / length_squared: t = (p − origin) · ramp
  double ramp_y = 0;

  // Radial: an ellipse about the centre, fading over `feather` (0..1) of its radii.
  double centre_x = 0;
  double centre_y = 0;
  double radius_x = 1e-6;
  double radius_y = 1e-6;
  double feather = 0;
  double inv_radius_x = 1e6;
  double inv_radius_y = 1e6;
  double inner = 0.999;    // (1 − feather) × 0.999 in single precision: full coverage inside it
  double inv_fade = 1000;  // 1 / (1 − inner)

  // Brush and Detected: a grid of grid_width × grid_height cells, row-major, sampled
  // bilinearly. Cell (i, j) has its centre at ((i + 0.5) / scale_x, (j + 0.5) / scale_y) in frame
  // pixels; the brush's scale is the same on both axes.
  std::vector<float> brush_cells;            // Brush: coverage 0..1
  std::vector<std::uint8_t> detected_cells;  // Detected: coverage byte / 255
  std::uint32_t grid_width = 1;
  std::uint32_t grid_height = 1;
  double scale_x = 1;  // grid cells per frame pixel
  double scale_y = 1;
  std::uint64_t brush_work = 0;  // Brush: the budget that painting took (see kBrushCellBudget)

  // Outside this box of frame pixels the coverage is exactly 0; an infinite side does not bound
  // (linear and detected areas have no box). An empty box (x0 > x1) means it is 0 everywhere.
  double support_x0 = -std::numeric_limits<double>::infinity();
  double support_y0 = -std::numeric_limits<double>::infinity();
  double support_x1 = std::numeric_limits<double>::infinity();
  double support_y1 = std::numeric_limits<double>::infinity();
};

// Cells on the long side of a brush grid, whatever the photo's size.
inline constexpr std::uint32_t kBrushGridCells = 768;

// The most work that painting one brush area may take, in cell visits: each dab is charged the
// cells of its clipped bounding box plus kBrushDabOverhead for placing it. Settings are
// untrusted: 512 strokes of 4096 points with a brush as wide as the photo would ask for about
// 10^16 visits. A hand-painted mask stays far below this; past it, the remaining dabs (from the
// first segment whose dabs would cross it, in list order) are not painted.
inline constexpr std::uint64_t kBrushCellBudget = std::uint64_t{1} << 28;
inline constexpr std::uint64_t kBrushDabOverhead = 8;

// The area prepared for a frame of width × height pixels. Never fails: a detected bitmap that
// does not decode becomes 1 × 1 cell holding 0. A brush area paints within `brush_budget`.
PreparedMask prepare_mask(const settings::Area& area, double width, double height,
                          std::uint64_t brush_budget = kBrushCellBudget);

// The strokes rasterised into a brush grid, with a chosen budget of cell visits (see
// kBrushCellBudget). Each grid band of rows is painted by one task, dab after dab in list order,
// so the cells come out the same at any thread count.
PreparedMask prepare_brush(std::span<const settings::Stroke> strokes, double width, double height,
                           std::uint64_t budget = kBrushCellBudget);

// The coverage, 0..1, at (x, y) in frame pixels; points outside the frame read the nearest
// edge. Allocates nothing. The caller applies the mask's invert and amount.
float mask_coverage_at(const PreparedMask& mask, double x, double y) noexcept;

// Masks are read through the geometry pass's own mapping of output pixels to the stored frame.
using CoverageMapping = OutputMapping;

inline CoverageMapping plan_coverage_mapping(const settings::Geometry& geometry,
                                             std::uint32_t width, std::uint32_t height) {
  return plan_output_mapping(geometry, width, height);
}

// The final weights of one mask for every output pixel, rows in parallel: the shape's coverage
// at the pixel's centre (0 where it maps to no point), inverted when `invert` is set, times
// amount / 100. `plane` holds width × height values and is written in full.
void fill_coverage_plane(const PreparedMask& mask, const CoverageMapping& mapping, bool invert,
                         float amount, std::span<float> plane);

}  // namespace render::passes
