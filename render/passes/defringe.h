// Fringe removal: takes the colour out of purple and green fringes along high-contrast edges.
// Per pixel, cb and cr are scaled down by how strongly the pixel lies on a luma edge (its
// difference from a blur of sigma 2, in output pixels whatever the scale) and by how close its
// hue is to the purple band (255..340°) or the green band (70..165°); the luma stays. It reads
// only the two sliders, not the lateral colour switch.
#pragma once

#include "render/image.h"
#include "render/transfer.h"

namespace render::passes {

// The HSV hue in degrees (0..360) of encoded R', G', B'; 0 when the channels differ by at most
// 0.000001.
float defringe_hue(float r, float g, float b);

// The band weights of a hue: sin((hue − 70) / 95 × π) within 70..165° and
// sin((hue − 255) / 85 × π) within 255..340°, both ends included; 0 outside.
float green_band_weight(float hue);
float purple_band_weight(float hue);

// The factor a pixel's cb and cr keep: 1 − min(w × (green/20 × wg + wp × purple/20), 1), with w
// the smoothstep of (|Y − blurred| − 0.01) / 0.05. Exactly 1 off the edges.
float defringe_keep(float luma, float blurred, float cb, float cr, float purple, float green);

// In place; `purple` and `green` are 0..20. The caller calls it only when one is above 0.
void apply_defringe(ImageView image, float purple, float green, const TransferTables& tables);

}  // namespace render::passes
