// The colour matrix pass: white balance, exposure and camera calibration as one 3 × 3 matrix
// applied to every pixel right after the geometry, negative results clipped to 0 (values above 1
// stay). Pixels are independent; rows are the work items.
#pragma once

#include <array>
#include <optional>

#include "render/image.h"
#include "settings/settings.h"

namespace render::passes {

// Row-major; row r gives output channel r (R, G, B) from the input R, G, B.
using ColourMatrix = std::array<float, 9>;

inline constexpr ColourMatrix kIdentityMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};

// The temperature and tint of a white-balance choice: the sliders for auto and custom, a fixed
// pair for each preset, none for as shot.
struct WhiteBalanceShift {
  float temperature = 0;
  float tint = 0;
};
WhiteBalanceShift white_balance_shift(const settings::Settings& s);

// Per-channel gains for a shift, scaled so that 0.2126 R + 0.7152 G + 0.0722 B of the gains is 1:
// a grey keeps its luma.
std::array<float, 3> white_balance_gains(WhiteBalanceShift shift);

// The calibration's mix of the primaries (hue turned up to 30 degrees, saturation scaled), with
// every row summing to 1 so that white stays white; the identity when the six hue and
// saturation values are 0 (the shadow tint belongs to the colour pass).
ColourMatrix calibration_matrix(const settings::Calibration& c);

// The render's matrix: calibration first, then each output channel scaled by its gain and
// 2^exposure; empty when the gains and the exposure factor are exactly 1 and the calibration is
// neutral (the pass does not run).
std::optional<ColourMatrix> colour_matrix(const settings::Settings& s);

// Applies `m` to every pixel of `image` on the pool.
void apply_color_matrix(ImageView image, const ColourMatrix& m);

}  // namespace render::passes
