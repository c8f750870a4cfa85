// Dehaze: removes haze (positive amount) or adds it (negative) with a dark-channel estimate.
// The darkest channel of each encoded pixel, blurred, says how much of the pixel is veil; the
// brightest 0.5 % of that blurred plane gives the veil's colour. The pass works on sRGB-encoded
// values and leaves every sample within 0..1. It runs on a render's image and on a mask's copy
// of it with the same diagonal, so that both look alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/blur.h"
#include "render/image.h"
#include "render/transfer.h"

namespace render::passes {

// The stride of the percentile sample for an image of `pixels` pixels: max(1, pixels / 20000),
// so that fewer than 40,000 blurred values are sorted whatever the size.
std::size_t dehaze_sample_stride(std::size_t pixels);

// The threshold of the veil: the 99.5th percentile of every stride-th value of the blurred dark
// channel (the values are sorted in IEEE total order).
float dehaze_threshold(const Plane& blurred_dark);

// In place: `amount` is the slider (−100..100, not 0), `diagonal` the render's output diagonal
// in pixels. Every sample ends within 0..1 (NaN becomes 0).
void dehaze(ImageView image, float amount, float diagonal, const TransferTables& tables);

}  // namespace render::passes
