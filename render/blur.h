// Box and Gaussian blurs of single float planes, built from a running-sum row blur and a
// transpose, so that every pass reads memory in order and costs the same for any radius.
// A plane is width × height floats, rows top to bottom; results are new planes and inputs are
// only read, except for the in-place forms. Every operation runs its rows on the pool and
// returns when all are done.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "render/image.h"

namespace render {

using Plane = FloatSamples;

// The three boxes of the Gaussian approximation for sigma: their sizes (odd) and the radius
// each blurs with, (max(size, 2) − 1) / 2.
struct GaussianBoxes {
  std::array<std::uint32_t, 3> sizes{};
  std::array<std::uint32_t, 3> radii{};
};
GaussianBoxes gaussian_boxes(float sigma);

// The plane blurred by three box blurs across and three down (gaussian_boxes(sigma), each radius
// limited to the row length). Below sigma 0.3 (or NaN), or for an empty plane, a copy.
// plane.size() must be width × height.
Plane gaussian_blur(std::span<const float> plane, std::uint32_t width, std::uint32_t height,
                    float sigma);

// gaussian_blur into the plane itself: the same values, with nothing beyond per-worker scratch
// rows and strips, for a pass that needs only the blurred plane.
void gaussian_blur_in_place(std::span<float> plane, std::uint32_t width, std::uint32_t height,
                            float sigma);

// One channel of interleaved samples: value i at samples[i * stride + offset].
struct ChannelOf {
  const float* samples = nullptr;
  std::size_t stride = 1;
  std::size_t offset = 0;
};

// gaussian_blur of one channel of a width × height picture of interleaved samples, into
// `plane` (width × height floats): the same values as blurring the channel copied out, without
// the copy. Each group of rows is copied out into scratch as the row boxes reach it, so the
// channel is never written as a plane of its own and read back.
void gaussian_blur_channel(const ChannelOf& channel, std::span<float> plane, std::uint32_t width,
                           std::uint32_t height, float sigma);

// One box blur of radius min(radius, width) across and min(radius, height) down.
Plane box_blur(std::span<const float> plane, std::uint32_t width, std::uint32_t height,
               std::uint32_t radius);

// box_blur into the plane itself: the same values.
void box_blur_in_place(std::span<float> plane, std::uint32_t width, std::uint32_t height,
                       std::uint32_t radius);

// Every row of `source` (rows of row_width values) blurred into the same row of `destination`
// with a box of 2·radius + 1 values; past the row's ends its first and last values repeat. A
// radius of 0 copies. Both spans hold the same whole number of rows.
void box_blur_rows(std::span<const float> source, std::span<float> destination,
                   std::uint32_t row_width, std::uint32_t radius);

// The plane turned on its diagonal: height × width values whose row i is column i of the input.
Plane transpose_plane(std::span<const float> plane, std::uint32_t width, std::uint32_t height);

}  // namespace render
