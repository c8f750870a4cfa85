#include "render/blur.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "render/pass.h"

namespace render {

namespace {

constexpr std::size_t kChunkValues = 16384;

std::size_t grain_for(std::size_t row_values) {
  return std::max<std::size_t>(1, kChunkValues / std::max<std::size_t>(row_values, 1));
}

// Saturating float to integer conversions for the box arithmetic; NaN gives 0.
std::int64_t to_int(float v) {
  if (!(v == v)) return 0;
  if (v >= 9.0e15f) return 9'000'000'000'000'000;
  if (v <= -9.0e15f) return -9'000'000'000'000'000;
  return static_cast<std::int64_t>(v);
}

std::uint32_t to_radius(std::int64_t size) {
  const std::int64_t r = (std::max<std::int64_t>(size, 2) - 1) / 2;
  return r > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(r);
}

void blur_row(const float* p, float* out, std::int64_t n, std::int64_t r, float k) {
  auto at = [&](std::int64_t j) { return p[j < 0 ? 0 : (j >= n ? n - 1 : j)]; };
  // The window's first sum counts the border values as often as it reaches past them, in
  // order, so that the result does not depend on how the sum is formed.
  float sum = 0.0f;
  for (std::int64_t j = -r; j <= r; ++j) sum += at(j);
  for (std::int64_t i = 0; i < n; ++i) {
    out[i] = k * sum;
    sum += at(i + r + 1) - at(i - r);
  }
}

// Three row blurs, from `a` into `b` and back, ending in `b`.
void three_boxes(Plane& a, Plane& b, std::uint32_t row_width, const GaussianBoxes& boxes) {
  const auto radius = [&](int i) { return std::min(boxes.radii[i], row_width); };
  box_blur_rows(a, b, row_width, radius(0));
  box_blur_rows(b, a, row_width, radius(1));
  box_blur_rows(a, b, row_width, radius(2));
}

}  // namespace

GaussianBoxes gaussian_boxes(float sigma) {
  const float v = 12.0f * sigma * sigma;
  const float ideal = std::sqrt(v / 3.0f + 1.0f);
  const std::int64_t b = to_int(std::floor(ideal));
  const std::int64_t lo = b + (b % 2) - 1;
  const std::int64_t hi = lo + 2;
  const auto flo = static_cast<float>(lo);
  const float m_ideal = (v - 3.0f * flo * flo - 12.0f * flo - 9.0f) / (-4.0f * flo - 4.0f);
  const std::int64_t m = to_int(std::round(m_ideal));
  GaussianBoxes boxes;
  for (int i = 0; i < 3; ++i) {
    const std::int64_t size = m > i ? lo : hi;
    boxes.sizes[i] = static_cast<std::uint32_t>(std::clamp<std::int64_t>(size, 0, UINT32_MAX));
    boxes.radii[i] = to_radius(size);
  }
  return boxes;
}

void box_blur_rows(std::span<const float> source, std::span<float> destination,
                   std::uint32_t row_width, std::uint32_t radius) {
  assert(source.size() == destination.size());
  if (row_width == 0 || source.empty()) return;
  const std::size_t n = row_width;
  const std::size_t rows = source.size() / n;
  if (radius == 0) {
    parallel_chunks(rows, grain_for(n), [&](std::size_t begin, std::size_t end) {
      std::memcpy(destination.data() + begin * n, source.data() + begin * n,
                  (end - begin) * n * sizeof(float));
    });
    return;
  }
  const auto r = static_cast<std::int64_t>(radius);
  const float k = 1.0f / static_cast<float>(2 * r + 1);
  parallel_chunks(rows, grain_for(n), [&](std::size_t begin, std::size_t end) {
    for (std::size_t row = begin; row < end; ++row) {
      blur_row(source.data() + row * n, destination.data() + row * n,
               static_cast<std::int64_t>(n), r, k);
    }
  });
}

Plane transpose_plane(std::span<const float> plane, std::uint32_t width, std::uint32_t height) {
  assert(plane.size() == std::size_t{width} * height);
  Plane out(plane.size());
  const std::size_t w = width;
  const std::size_t h = height;
  constexpr std::size_t tile = 32;
  // Output rows are the work items; within a chunk the copy goes tile by tile so that both
  // sides stay in cache.
  parallel_chunks(w, std::max<std::size_t>(tile, grain_for(h)), [&](std::size_t begin,
                                                                     std::size_t end) {
    for (std::size_t j0 = 0; j0 < h; j0 += tile) {
      const std::size_t j1 = std::min(j0 + tile, h);
      for (std::size_t i0 = begin; i0 < end; i0 += tile) {
        const std::size_t i1 = std::min(i0 + tile, end);
        for (std::size_t j = j0; j < j1; ++j) {
          const float* in = plane.data() + j * w;
          for (std::size_t i = i0; i < i1; ++i) out[i * h + j] = in[i];
        }
      }
    }
  });
  return out;
}

Plane gaussian_blur(std::span<const float> plane, std::uint32_t width, std::uint32_t height,
                    float sigma) {
  assert(plane.size() == std::size_t{width} * height);
  if (width == 0 || height == 0 || !(sigma >= 0.3f)) return Plane(plane.begin(), plane.end());
  const GaussianBoxes boxes = gaussian_boxes(sigma);
  Plane a(plane.begin(), plane.end());
  Plane b(plane.size());
  three_boxes(a, b, width, boxes);
  Plane t = transpose_plane(b, width, height);
  three_boxes(t, a, height, boxes);
  return transpose_plane(a, height, width);
}

Plane box_blur(std::span<const float> plane, std::uint32_t width, std::uint32_t height,
               std::uint32_t radius) {
  assert(plane.size() == std::size_t{width} * height);
  if (width == 0 || height == 0) return Plane(plane.begin(), plane.end());
  Plane a(plane.size());
  box_blur_rows(plane, a, width, std::min(radius, width));
  Plane t = transpose_plane(a, width, height);
  box_blur_rows(t, a, height, std::min(radius, height));
  return transpose_plane(a, height, width);
}

}  // namespace render
