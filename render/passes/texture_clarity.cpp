#include "render/passes/texture_clarity.h"

#include <algorithm>
#include <cmath>

#include "render/blur.h"
#include "render/pass.h"
#include "render/passes/encoded_values.h"
#include "render/passes/exp_log.h"
#include "render/passes/stop_shift.h"

namespace render::passes {

namespace {

float clamp2(float v) {
  return std::min(2.0f, std::max(-2.0f, v));
}

}  // namespace

void texture_clarity(ImageView image, float texture, float clarity, float diagonal,
                     const TransferTables& tables) {
  if (texture == 0 && clarity == 0) return;
  const std::uint32_t w = image.width;
  const std::uint32_t h = image.height;
  if (w == 0 || h == 0) return;
  const float t_amt = texture / 100.0f * 0.7f;
  const float c_amt = clarity / 100.0f * 0.9f;
  const Plane lum = log_luminance_plane(image);
  Plane fine;
  Plane coarse;
  if (texture != 0) fine = gaussian_blur(lum, w, h, std::max(0.0015f * diagonal, 0.8f));
  if (clarity != 0) coarse = gaussian_blur(lum, w, h, std::max(0.01f * diagonal, 1.5f));
  const bool with_texture = texture != 0;
  const bool with_clarity = clarity != 0;
  // Both contributions go into one shift that is applied where it is worked out: each pixel
  // reads only its own plane entries.
  parallel_chunks(h, row_grain(w), [&](std::size_t begin, std::size_t end) {
    float shift[kShiftBlock];
    float own[kShiftBlock];
    for (std::size_t y = begin; y < end; ++y) {
      float* row = image.row(static_cast<std::uint32_t>(y));
      for (std::size_t at = 0; at < w; at += kShiftBlock) {
        const std::size_t m = std::min<std::size_t>(kShiftBlock, w - at);
        const std::size_t first = y * w + at;
        const float* l = lum.data() + first;
        std::fill(shift, shift + m, 0.0f);
        if (with_texture) {
          const float* lt = fine.data() + first;
          for (std::size_t i = 0; i < m; ++i) shift[i] += clamp2(l[i] - lt[i]) * t_amt;
        }
        if (with_clarity) {
          // The pixel's own encoded luminance, at most 1: clarity is strongest at mid grey and
          // keeps 0.15 of its strength at black and white.
          exp2_values(l, own, m);
          for (std::size_t i = 0; i < m; ++i) own[i] = std::min(own[i], 1.0f);
          table_values(tables.encode, own, own, m);
          const float* lc = coarse.data() + first;
          for (std::size_t i = 0; i < m; ++i) {
            const float e = own[i];
            const float weight = std::max(4.0f * e * (1.0f - e), 0.15f);
            shift[i] += clamp2(l[i] - lc[i]) * c_amt * weight;
          }
        }
        shift_stops(row + at * 3, shift, m);
      }
    }
  });
}

bool develop_texture_clarity(const RenderContext& c, ImageView image) {
  if (c.settings.texture == 0 && c.settings.clarity == 0) return false;
  texture_clarity(image, c.settings.texture, c.settings.clarity, c.output_diagonal, c.tables);
  return true;
}

}  // namespace render::passes
