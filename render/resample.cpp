#include "render/resample.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "render/pass.h"

namespace render {

namespace {

struct DownsampleParams {
  ConstImageView source;
  std::uint64_t factor = 2;
};

// Each output row sums its source rows into a scratch row of (R, G, B, count) entries, reading
// the source in order, then divides.
void run_downsample(const DownsampleParams& p, const RowTarget& t, RowRange rows) noexcept {
  const std::uint64_t f = p.factor;
  const std::uint32_t w = p.source.width;
  const std::uint32_t out_w = t.image.width;
  float* acc = t.scratch.data();
  for (std::uint32_t y = rows.begin; y < rows.end; ++y) {
    std::fill(acc, acc + std::size_t{out_w} * 4, 0.0f);
    const std::uint64_t first = std::uint64_t{y} * f;
    const std::uint64_t last = std::min<std::uint64_t>(first + f, p.source.height);
    for (std::uint64_t sy = first; sy < last; ++sy) {
      const float* src = p.source.row(static_cast<std::uint32_t>(sy));
      for (std::uint32_t ox = 0; ox < out_w; ++ox) {
        float* e = acc + std::size_t{ox} * 4;
        const std::uint64_t x0 = std::uint64_t{ox} * f;
        const std::uint64_t x1 = std::min<std::uint64_t>(x0 + f, w);
        for (std::uint64_t x = x0; x < x1; ++x) {
          const float* px = src + x * 3;
          e[0] += px[0];
          e[1] += px[1];
          e[2] += px[2];
          e[3] += 1.0f;
        }
      }
    }
    float* out = t.image.row(y);
    for (std::uint32_t ox = 0; ox < out_w; ++ox) {
      const float* e = acc + std::size_t{ox} * 4;
      const float c = std::max(e[3], 1.0f);
      out[ox * 3 + 0] = e[0] / c;
      out[ox * 3 + 1] = e[1] / c;
      out[ox * 3 + 2] = e[2] / c;
    }
  }
}

}  // namespace

RenderedImage downsample(const RenderedImage& image, std::uint32_t factor) {
  assert(image.samples.size() == sample_count(image.width, image.height));
  if (factor <= 1) return image;
  const auto out_w = static_cast<std::uint32_t>((std::uint64_t{image.width} + factor - 1) / factor);
  const auto out_h = static_cast<std::uint32_t>((std::uint64_t{image.height} + factor - 1) / factor);
  RenderedImage out = make_image(out_w, out_h);
  const DownsampleParams params{image, factor};
  run_rows(params, run_downsample, out, RowShape{0, std::size_t{out_w} * 4});
  return out;
}

}  // namespace render
