// Reading a float RGB image at continuous positions (bilinear and bicubic) and shrinking it by an
// integer factor. The samplers are inline: the geometry pass calls them for every output pixel.
// They keep no state and may run on any number of threads at once; none of them allocates.
#pragma once

#include <cmath>
#include <cstdint>

#include "render/image.h"

namespace render {

// The image shrunk by `factor` with a box average: ceil(width / f) × ceil(height / f) pixels,
// each the plain mean of the f × f block it covers (the last column's and row's blocks average
// the pixels that exist). A factor of 0 or 1 gives a copy. `image` must be well formed.
RenderedImage downsample(ConstImageView image, std::uint32_t factor);

namespace detail {

// x − 0.5 clamped to [0, limit]; NaN counts as 0.
inline double clamp_position(double x, double limit) {
  const double v = x - 0.5;
  if (!(v > 0)) return 0;
  return v < limit ? v : limit;
}

// floor(x) as a 64-bit integer, saturating at ±2^62 so that the tap offsets cannot overflow;
// NaN gives 0.
inline std::int64_t floor_index(double x) {
  constexpr double limit = 4611686018427387904.0;  // 2^62
  const double f = std::floor(x);
  if (f != f) return 0;
  if (f <= -limit) return -static_cast<std::int64_t>(limit);
  if (f >= limit) return static_cast<std::int64_t>(limit);
  return static_cast<std::int64_t>(f);
}

inline std::uint32_t clamp_index(std::int64_t i, std::uint32_t size) {
  if (i < 0) return 0;
  if (i >= static_cast<std::int64_t>(size)) return size - 1;
  return static_cast<std::uint32_t>(i);
}

// Catmull-Rom weights (parameter −0.5) for the taps at −1, 0, 1 and 2 around a fraction t.
inline void cubic_weights(float t, float w[4]) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  w[0] = -0.5f * t3 + t2 - 0.5f * t;
  w[1] = 1.5f * t3 - 2.5f * t2 + 1.0f;
  w[2] = -1.5f * t3 + 2.0f * t2 + 0.5f * t;
  w[3] = 0.5f * t3 - 0.5f * t2;
}

}  // namespace detail

// Where a bilinear read along one axis falls: the two neighbouring indices and the fraction
// between them, for a position in pixel units on an axis of `size` pixels (at least 1).
struct LinearTaps {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  float fraction = 0;
};

inline LinearTaps linear_taps(double x, std::uint32_t size) {
  const double c = detail::clamp_position(x, static_cast<double>(size - 1));
  const double f = std::floor(c);
  const auto i = static_cast<std::uint32_t>(f);
  return {i, i + 1 < size ? i + 1 : size - 1, static_cast<float>(c - f)};
}

// The image read at the crossing of two axis reads.
inline Rgb sample_linear_taps(ConstImageView image, const LinearTaps& tx, const LinearTaps& ty) {
  const float* a = image.pixel(tx.first, ty.first);
  const float* b = image.pixel(tx.second, ty.first);
  const float* c = image.pixel(tx.first, ty.second);
  const float* d = image.pixel(tx.second, ty.second);
  float out[3];
  for (int k = 0; k < 3; ++k) {
    const float top = a[k] + (b[k] - a[k]) * tx.fraction;
    const float bottom = c[k] + (d[k] - c[k]) * tx.fraction;
    out[k] = top + (bottom - top) * ty.fraction;
  }
  return {out[0], out[1], out[2]};
}

// The image at (x, y), bilinear. Positions outside repeat the border pixels, and a pixel centre
// returns that pixel exactly. The image must have at least one pixel.
inline Rgb sample_bilinear_rgb(ConstImageView image, double x, double y) {
  return sample_linear_taps(image, linear_taps(x, image.width), linear_taps(y, image.height));
}

// Where a bicubic read along one axis falls: four indices (border repeated) and their weights.
struct CubicTaps {
  std::uint32_t index[4] = {};
  float weight[4] = {};
};

inline CubicTaps cubic_taps(double x, std::uint32_t size) {
  const double xs = x - 0.5;
  const std::int64_t ix = detail::floor_index(xs);
  CubicTaps t;
  detail::cubic_weights(static_cast<float>(xs - static_cast<double>(ix)), t.weight);
  for (int k = 0; k < 4; ++k) t.index[k] = detail::clamp_index(ix - 1 + k, size);
  return t;
}

// Sum over the 4 × 4 taps, rows outer, of column weight × row weight × sample, each channel then
// raised to 0 when negative.
inline Rgb sample_cubic_taps(ConstImageView image, const CubicTaps& tx, const CubicTaps& ty) {
  float sum[3] = {0, 0, 0};
  for (int r = 0; r < 4; ++r) {
    const float* row = image.row(ty.index[r]);
    for (int c = 0; c < 4; ++c) {
      const float* p = row + std::size_t{tx.index[c]} * 3;
      const float w = tx.weight[c] * ty.weight[r];
      sum[0] += w * p[0];
      sum[1] += w * p[1];
      sum[2] += w * p[2];
    }
  }
  for (float& v : sum) v = v < 0.0f ? 0.0f : v;
  return {sum[0], sum[1], sum[2]};
}

// The image at (x, y), bicubic (Catmull-Rom over 4 × 4 taps, border pixels repeated). Each
// channel is raised to 0 when negative but not limited above: overshoot at hard edges remains.
// The image must have at least one pixel.
inline Rgb sample_bicubic(ConstImageView image, double x, double y) {
  return sample_cubic_taps(image, cubic_taps(x, image.width), cubic_taps(y, image.height));
}

}  // namespace render
