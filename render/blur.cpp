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

// Row blurs go four rows at a time: each row's running sum is a chain of dependent additions,
// and four independent chains keep the core busy. Every row still sees exactly the operations
// of the plain loop: its first sum counts the border values as often as the window reaches past
// them, in window order, then each step writes k·sum and adds (entering − leaving).
template <int Rows>
void blur_rows(const float* const* p, float* const* out, std::int64_t n, std::int64_t r,
               float k) {
  auto at = [n](std::int64_t j) { return j < 0 ? 0 : (j >= n ? n - 1 : j); };
  float sum[Rows] = {};
  for (std::int64_t j = -r; j <= r; ++j) {
    const std::int64_t c = at(j);
    for (int q = 0; q < Rows; ++q) sum[q] += p[q][c];
  }
  const auto step = [&](std::int64_t i, std::int64_t in, std::int64_t gone) {
    for (int q = 0; q < Rows; ++q) {
      out[q][i] = k * sum[q];
      sum[q] += p[q][in] - p[q][gone];
    }
  };
  // Only the ends of the row need their indices clamped.
  const std::int64_t mid_begin = std::min(r, n);
  const std::int64_t mid_end = std::max(mid_begin, n - r - 1);
  std::int64_t i = 0;
  for (; i < mid_begin; ++i) step(i, at(i + r + 1), at(i - r));
  for (; i < mid_end; ++i) step(i, i + r + 1, i - r);
  for (; i < n; ++i) step(i, at(i + r + 1), at(i - r));
}

constexpr std::size_t kColumnBlock = 1024;

// The box blur of every column (h values each, rows of w) with the running sum of blur_rows
// taken down the column, a block of columns side by side: the same operations per column as
// blurring the rows of the transposed plane, read and written row by row. Column blocks are the
// work items.
void box_blur_columns(std::span<const float> source, std::span<float> destination,
                      std::uint32_t width, std::uint32_t height, std::uint32_t radius) {
  const std::size_t w = width;
  const auto n = static_cast<std::int64_t>(height);
  const auto r = static_cast<std::int64_t>(radius);
  const float k = 1.0f / static_cast<float>(2 * r + 1);
  const std::size_t blocks = (w + kColumnBlock - 1) / kColumnBlock;
  auto at = [n](std::int64_t j) {
    return static_cast<std::size_t>(j < 0 ? 0 : (j >= n ? n - 1 : j));
  };
  const std::size_t grain =
      std::max<std::size_t>(1, kChunkValues / (std::size_t{height} * kColumnBlock));
  parallel_chunks(blocks, grain, [&](std::size_t begin, std::size_t end) {
    for (std::size_t b = begin; b < end; ++b) {
      const std::size_t x0 = b * kColumnBlock;
      const std::size_t cols = std::min(kColumnBlock, w - x0);
      float sum[kColumnBlock] = {};
      for (std::int64_t j = -r; j <= r; ++j) {
        const float* row = source.data() + at(j) * w + x0;
        for (std::size_t x = 0; x < cols; ++x) sum[x] += row[x];
      }
      for (std::int64_t i = 0; i < n; ++i) {
        // Source and destination never overlap; saying so lets the loop run on vectors.
        float* __restrict out = destination.data() + static_cast<std::size_t>(i) * w + x0;
        const float* __restrict in = source.data() + at(i + r + 1) * w + x0;
        const float* __restrict gone = source.data() + at(i - r) * w + x0;
        for (std::size_t x = 0; x < cols; ++x) {
          out[x] = k * sum[x];
          sum[x] += in[x] - gone[x];
        }
      }
    }
  });
}

// Down the columns; a radius of 0 copies.
void blur_columns(std::span<const float> source, std::span<float> destination,
                  std::uint32_t width, std::uint32_t height, std::uint32_t radius) {
  if (radius == 0) {
    box_blur_rows(source, destination, width, 0);
    return;
  }
  box_blur_columns(source, destination, width, height, radius);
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
  const auto length = static_cast<std::int64_t>(n);
  parallel_chunks(rows, grain_for(n), [&](std::size_t begin, std::size_t end) {
    std::size_t row = begin;
    for (; row + 4 <= end; row += 4) {
      const float* in[4];
      float* out[4];
      for (std::size_t q = 0; q < 4; ++q) {
        in[q] = source.data() + (row + q) * n;
        out[q] = destination.data() + (row + q) * n;
      }
      blur_rows<4>(in, out, length, r, k);
    }
    for (; row < end; ++row) {
      const float* in = source.data() + row * n;
      float* out = destination.data() + row * n;
      blur_rows<1>(&in, &out, length, r, k);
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
  // The first box reads the caller's plane itself: it is only read, like a copy would be.
  Plane a(plane.size());
  Plane b(plane.size());
  const auto across = [&](int i) { return std::min(boxes.radii[i], width); };
  const auto down = [&](int i) { return std::min(boxes.radii[i], height); };
  box_blur_rows(plane, b, width, across(0));
  box_blur_rows(b, a, width, across(1));
  box_blur_rows(a, b, width, across(2));
  blur_columns(b, a, width, height, down(0));
  blur_columns(a, b, width, height, down(1));
  blur_columns(b, a, width, height, down(2));
  return a;
}

Plane box_blur(std::span<const float> plane, std::uint32_t width, std::uint32_t height,
               std::uint32_t radius) {
  assert(plane.size() == std::size_t{width} * height);
  if (width == 0 || height == 0) return Plane(plane.begin(), plane.end());
  Plane a(plane.size());
  Plane b(plane.size());
  box_blur_rows(plane, a, width, std::min(radius, width));
  blur_columns(a, b, width, height, std::min(radius, height));
  return b;
}

}  // namespace render
