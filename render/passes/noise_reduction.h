// Noise reduction on the luma and colour-difference planes: luminance noise with a self-guided
// filter of the luma (edges, where the local variance is well above the filter's epsilon, keep
// their values; flat areas move to the local mean), colour noise with a Gaussian blur of cb and
// cr. Each part is blended with its unfiltered plane by a strength that grows with its slider.
// The merge back to linear light limits the image to 0..1.
#pragma once

#include <cstdint>

#include "render/image.h"
#include "render/transfer.h"

namespace render::passes {

// The values the two parts derive from the sliders and the output scale s.
struct NoiseParams {
  std::uint32_t radius = 1;   // box radius of the guided filter: max(round(2 s), 1)
  float epsilon = 0;          // (noise / 100)² × 0.004
  float luma_strength = 0;    // min(noise / 50, 1)
  float colour_sigma = 0;     // max(s, 0.25) × (color_noise / 100 × 5 + 1)
  float colour_strength = 0;  // min(color_noise / 25, 1)
};
NoiseParams noise_params(float noise, float color_noise, float render_scale);

// In place; `noise` and `color_noise` are 0..100, a part whose slider is not above 0 is left
// out. The caller calls it only when one of them is above 0.
void apply_noise_reduction(ImageView image, float noise, float color_noise, float render_scale,
                           const TransferTables& tables);

}  // namespace render::passes
