// Sharpening: an unsharp mask on the encoded luma alone, with an optional edge mask that keeps
// it off smooth areas (sky, skin). The colour differences pass through unchanged; the merge
// back to linear light limits the image to 0..1. Runs on a render's image and, with masking 0,
// on a mask's working copy.
#pragma once

#include "render/image.h"
#include "render/transfer.h"

namespace render::passes {

// The edge weight of the masking: 1 at masking 0; otherwise a smoothstep of the edge strength
// |luma − wide blur| from t0 = masking / 100 × 0.05 to t1 = 2·t0 + 0.005.
float sharpen_edge_weight(float edge, float masking);

// In place. `amount` is 0..150 (k = amount / 100 × 1.2), `radius` the blur sigma already scaled
// by the caller (raised to 0.35), `masking` 0..100.
void apply_sharpening(ImageView image, float amount, float radius, float masking,
                      const TransferTables& tables);

}  // namespace render::passes
