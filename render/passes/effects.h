// The effects pass, last in the render: a creative vignette laid over the output frame (after
// crop and rotation, unlike the lens vignette of the geometry pass) and film grain. The grain is
// a fixed value-noise pattern tied to full-size photo positions, so that a preview and an export
// show the same grain at their sizes; it has no seed. Rows are the work items.
#pragma once

#include <cstdint>

#include "render/context.h"
#include "render/image.h"
#include "render/transfer.h"

namespace render::passes {

struct EffectsInputs {
  std::uint32_t width = 1;  // output size
  std::uint32_t height = 1;
  float vignette = 0;  // −1..1: darkens below 0, lightens above
  double aspect = 1;   // width / height
  double shape = 0.5;  // (roundness + 100) / 200: 0 follows the frame, 1 is a circle
  float midpoint = 0.575f;
  float feather = 0.5f;
  float grain = 0;           // 0..0.22, the encoded amplitude
  double grain_scale = 1;    // full-size pixels per output pixel
  double grain_size = 1.45;  // grain cell in full-size pixels, 0.6..4
  float roughness = 0.5f;    // 0..1: the share of the finer second octave, doubled
};

EffectsInputs effects_inputs(const RenderContext& c);

// The vignette's shape: the horizontal stretch of its distance from the centre (a wide frame
// stretches x by up to its aspect, a circle in pixels at roundness +100; a tall one shrinks it
// down to its aspect; roundness −100 follows the frame either way), and where its smoothstep
// starts and ends in that distance.
struct VignetteShape {
  float stretch = 1;
  float inner = 0;
  float outer = 1;
};
VignetteShape vignette_shape(const EffectsInputs& in);

// Value noise at (x, y) in 0..1: hashed lattice values, smoothly interpolated.
float grain_noise(double x, double y) noexcept;

// In place on the pool; the inputs' width and height are taken from the image. Nothing changes
// when neither the vignette nor the grain is set.
void apply_effects(ImageView image, const EffectsInputs& in, const TransferTables& tables);

}  // namespace render::passes
