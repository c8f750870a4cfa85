// Paints of fills and strokes: solid colours, linear and radial gradients, freeform gradients
// rasterised by inverse-distance weighting, and pattern tiles drawn once per render and size.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "document/paint.h"
#include "document/renderer/render_state.h"
#include "geometry/affine.h"
#include "geometry/path.h"
#include "geometry/rect.h"

namespace document {

// Sets the raster's paint and paint transform for one fill or stroke of `path` under `world`;
// false when the entry is to be skipped (opacity not above 0, an empty freeform or path, a
// missing or degenerate pattern, an exhausted budget, nesting too deep). A NaN opacity is 1.
bool apply_paint(RenderState& state, const Paint& paint, float opacity, const geometry::Path& path,
                 const geometry::Affine& world);

// The stops a gradient is drawn with: offsets clamped and sorted, a stop added half-way in
// colour where a midpoint moves off 0.5, alphas faded by the opacity; opaque black without stops.
std::vector<std::pair<float, Color>> gradient_stop_list(std::span<const GradientStop> stops,
                                                        float opacity);

// A freeform gradient sampled at the centres of width × height pixels over `box`, as
// straight-alpha RGBA bytes.
std::vector<std::uint8_t> freeform_raster(const Paint::Freeform& freeform,
                                          const geometry::Rect& box, std::uint16_t width,
                                          std::uint16_t height);

// The freeform raster's pixel size for a box under a transform: ⌈s × side⌉ within 2..512, s
// the transform's area scale.
std::pair<std::uint16_t, std::uint16_t> freeform_raster_size(const geometry::Rect& box,
                                                             const geometry::Affine& world);

}  // namespace document
