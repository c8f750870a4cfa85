// Shadows and highlights: lifts or lowers the dark and the bright regions by up to 1.6 and 1.2
// stops, judged by a local luminance that mixes the pixel's own (40 %) with a wide blur of it
// (60 %), so that a dark pixel on a bright wall counts as bright. One gain per pixel for R, G
// and B alike. Runs on a render's image and on a mask's copy with the same diagonal.
#pragma once

#include "render/image.h"
#include "render/transfer.h"

namespace render::passes {

struct ShadowsHighlightsAmounts {
  float shadows = 0;     // slider / 100
  float highlights = 0;  // slider / 100
};

// The shift in stops for a pixel whose local luminance is `local` (linear, not yet capped).
float shadows_highlights_shift(float local, ShadowsHighlightsAmounts amounts,
                               const TransferTables& tables);

// In place; the sliders are −100..100, `diagonal` the render's output diagonal in pixels (the
// blur's sigma is 1.5 % of it). The caller skips it when both sliders are 0.
void shadows_highlights(ImageView image, float shadows, float highlights, float diagonal,
                        const TransferTables& tables);

}  // namespace render::passes
