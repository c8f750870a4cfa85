// Texture and clarity: local contrast in stops, amplified or softened. Texture works against a
// fine blur of the log luminance (0.15 % of the diagonal), clarity against a coarse one (1 %)
// and weighted towards the midtones. Both add into one shift per pixel, applied to R, G and B
// alike. Runs on a render's image and on a mask's copy with the same diagonal.
#pragma once

#include "render/image.h"
#include "render/transfer.h"

namespace render::passes {

// In place; the sliders are −100..100, `diagonal` the render's output diagonal in pixels.
// Returns at once when both are 0.
void texture_clarity(ImageView image, float texture, float clarity, float diagonal,
                     const TransferTables& tables);

}  // namespace render::passes
