// What the local tone controls share: a plane of log luminance, and a per-pixel shift in stops
// applied as one gain to R, G and B alike, so that the ratios between the channels stay. A plane
// is width × height floats laid out like the image's pixels.
#pragma once

#include <cstddef>

#include "render/blur.h"
#include "render/image.h"

namespace render::passes {

// Pixels per block of the per-row loops: the block's planes stay in the first-level cache
// between the vector and the scalar steps.
inline constexpr std::size_t kShiftBlock = 512;

// The argument of the log luminance: 0.0722 B + (0.2126 R + 0.7152 G) + 0.0001. A luma below 0
// (out-of-gamut or ringing values) and NaN count as 0: a NaN in the plane would spread through
// every blur of it.
inline float luminance_argument(const float* px) {
  const float sum = 0.0722f * px[2] + (0.2126f * px[0] + 0.7152f * px[1]) + 0.0001f;
  return sum > 0.0001f ? sum : 0.0001f;
}

// log2 of luminance_argument for n pixels.
void log_luminance_values(const float* px, float* out, std::size_t n);

// The log luminance of every pixel, on the pool.
Plane log_luminance_plane(ConstImageView image);

// Multiplies n pixels each by 2^shift with the shift held to −3..3 stops; a pixel whose shift is
// 0, or not a number, is left as it is. `shift` is overwritten.
void shift_stops(float* px, float* shift, std::size_t n);

// shift_stops of every pixel of the image by its plane entry, on the pool.
void apply_stop_shift(ImageView image, const Plane& shift);

}  // namespace render::passes
