// The colour pass: saturation and vibrance, the eight-band mixer (hue, saturation, luminance),
// the black-and-white mix, colour grading (shadow, midtone, highlight and global wheels with
// blending and balance) and the calibration shadow tint, all on sRGB-encoded values. Every
// channel leaves it within 0..1. Pixels are independent; rows are the work items.
#pragma once

#include <array>

#include "render/image.h"
#include "render/transfer.h"
#include "settings/settings.h"

namespace render::passes {

// An RGB offset per grading wheel, in the order shadows, midtones, highlights, global.
struct GradingTints {
  std::array<std::array<float, 3>, 4> tint{};
};

// A wheel's offset: its hue's pure colour less that colour's luma, scaled by saturation / 400;
// none for a wheel without saturation.
std::array<float, 3> grading_tint(const settings::Wheel& wheel);

struct ColourInputs {
  float sat_factor = 1;  // 1 + saturation / 100
  float vib = 0;         // vibrance / 100
  settings::Hsl hsl;     // the slider values (−100..100)
  bool hsl_active = false;
  bool black_white = false;
  settings::Bands bw_mix{};
  bool grading_active = false;
  GradingTints tints;
  std::array<float, 4> wheel_lum{};  // −100..100, in the order of the tints
  float centre = 0.5f;               // 0.5 − 0.25 × balance / 100
  float width = 0.3f;                // 0.1 + 0.4 × blending / 100
  float shadow_tint = 0;             // calibration shadow tint / 100
  // Set when any control of the pass is away from neutral: a saturation or vibrance slider, the
  // mixer, black and white, grading or the shadow tint.
  bool active = false;
};

ColourInputs colour_inputs(const settings::Settings& s);

// In place on the pool, whatever the inputs (render_develop runs it only when they are active).
void apply_colour(ImageView image, const TransferTables& tables, const ColourInputs& in);

}  // namespace render::passes
