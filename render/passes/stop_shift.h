// What the local tone controls share: a plane of log luminance, and a per-pixel shift in stops
// applied as one gain to R, G and B alike, so that the ratios between the channels stay. A plane
// is width × height floats laid out like the image's pixels.
#pragma once

#include <cmath>

#include "render/blur.h"
#include "render/image.h"

namespace render::passes {

// log2 of the pixel's luma + 0.0001, the sum formed as 0.0722 B + (0.2126 R + 0.7152 G) + 0.0001.
// A luma below 0 (out-of-gamut or ringing values) counts as 0: a NaN here would spread through
// every blur of the plane.
inline float log_luminance(const float* px) {
  const float sum = 0.0722f * px[2] + (0.2126f * px[0] + 0.7152f * px[1]) + 0.0001f;
  return std::log2(std::fmax(sum, 0.0001f));
}

// Multiplies the pixel by 2^shift, the shift held to −3..3 stops; a shift of 0 or NaN changes
// nothing.
inline void shift_stops(float* px, float shift) {
  if (shift == 0.0f || shift != shift) return;
  const float g = std::exp2(shift < -3.0f ? -3.0f : (shift > 3.0f ? 3.0f : shift));
  px[0] *= g;
  px[1] *= g;
  px[2] *= g;
}

// The log luminance of every pixel, on the pool.
Plane log_luminance_plane(ConstImageView image);

// Multiplies each pixel by 2^shift with the shift held to −3..3 stops; a pixel whose shift is 0,
// or not a number, is left as it is. On the pool.
void apply_stop_shift(ImageView image, const Plane& shift);

}  // namespace render::passes
