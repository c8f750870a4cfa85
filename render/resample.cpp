#include "render/resample.h"

#include <algorithm>
#include <cstring>

#include "render/pass.h"

namespace render {

namespace {

struct DownsampleParams {
  ConstImageView source;
  std::uint64_t factor = 2;
};

// Adds the pixels of one source row into the scratch entries, block by block, each block's
// pixels in order. F is the factor when it is known at compile time (0: use f).
template <std::uint64_t F>
void add_row(const float* src, std::uint32_t w, std::uint64_t f, std::uint32_t out_w, float* acc) {
  const std::uint64_t step = F != 0 ? F : f;
  const std::uint64_t full = w / step;  // blocks that hold `step` pixels
  for (std::uint64_t ox = 0; ox < full; ++ox) {
    float* e = acc + ox * 4;
    const float* px = src + ox * step * 3;
    for (std::uint64_t x = 0; x < step; ++x) {
      e[0] += px[x * 3 + 0];
      e[1] += px[x * 3 + 1];
      e[2] += px[x * 3 + 2];
    }
  }
  if (full < out_w) {
    float* e = acc + full * 4;
    for (std::uint64_t x = full * step; x < w; ++x) {
      e[0] += src[x * 3 + 0];
      e[1] += src[x * 3 + 1];
      e[2] += src[x * 3 + 2];
    }
  }
}

// A pixel count as a float sum of ones would hold it: exact up to 2^24, where adding one more
// no longer changes the sum.
float counted(std::uint64_t n) {
  return static_cast<float>(std::min<std::uint64_t>(n, 16777216));
}

// Each output row sums its source rows into a scratch row of (R, G, B, unused) entries, reading
// the source in order, then divides by the number of pixels each block holds.
template <std::uint64_t F>
void run_downsample_with(const DownsampleParams& p, const RowTarget& t, RowRange rows) noexcept {
  const std::uint64_t f = p.factor;
  const std::uint32_t w = p.source.width;
  const std::uint32_t out_w = t.image.width;
  float* acc = t.scratch.data();
  for (std::uint32_t y = rows.begin; y < rows.end; ++y) {
    std::fill(acc, acc + std::size_t{out_w} * 4, 0.0f);
    const std::uint64_t first = std::uint64_t{y} * f;
    const std::uint64_t last = std::min<std::uint64_t>(first + f, p.source.height);
    for (std::uint64_t sy = first; sy < last; ++sy) {
      add_row<F>(p.source.row(static_cast<std::uint32_t>(sy)), w, f, out_w, acc);
    }
    const std::uint64_t row_count = last - first;
    float* out = t.image.row(y);
    for (std::uint32_t ox = 0; ox < out_w; ++ox) {
      const std::uint64_t x0 = std::uint64_t{ox} * f;
      const std::uint64_t cols = std::min<std::uint64_t>(x0 + f, w) - x0;
      const float c = std::max(counted(row_count * cols), 1.0f);
      const float* e = acc + std::size_t{ox} * 4;
      out[ox * 3 + 0] = e[0] / c;
      out[ox * 3 + 1] = e[1] / c;
      out[ox * 3 + 2] = e[2] / c;
    }
  }
}

void run_downsample(const DownsampleParams& p, const RowTarget& t, RowRange rows) noexcept {
  switch (p.factor) {
    case 2:
      return run_downsample_with<2>(p, t, rows);
    case 3:
      return run_downsample_with<3>(p, t, rows);
    case 4:
      return run_downsample_with<4>(p, t, rows);
    default:
      return run_downsample_with<0>(p, t, rows);
  }
}

}  // namespace

RenderedImage downsample(ConstImageView image, std::uint32_t factor) {
  if (factor <= 1) {
    RenderedImage copy = make_image(image.width, image.height);
    parallel_copy(image, copy);
    return copy;
  }
  const auto out_w = static_cast<std::uint32_t>((std::uint64_t{image.width} + factor - 1) / factor);
  const auto out_h =
      static_cast<std::uint32_t>((std::uint64_t{image.height} + factor - 1) / factor);
  RenderedImage out = make_image(out_w, out_h);
  const DownsampleParams params{image, factor};
  run_rows(params, run_downsample, out, RowShape{0, std::size_t{out_w} * 4});
  return out;
}

}  // namespace render
