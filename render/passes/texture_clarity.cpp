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

struct TextureClarityParams {
  float texture = 0;              // slider / 100 × 0.7
  float clarity = 0;              // slider / 100 × 0.9
  const float* lum = nullptr;     // log luminance
  const float* fine = nullptr;    // its fine blur, when texture is set
  const float* coarse = nullptr;  // its coarse blur, when clarity is set
  const TransferTable* encode = nullptr;
};

// Both contributions go into one shift that is applied where it is worked out: each pixel reads
// only its own plane entries.
void run_texture_clarity(const TextureClarityParams& p, const RowTarget& t,
                         RowRange rows) noexcept {
  const std::uint32_t w = t.image.width;
  const float t_amt = p.texture;
  const float c_amt = p.clarity;
  float shift[kShiftBlock];
  float own[kShiftBlock];
  for (std::uint32_t y = rows.begin; y < rows.end; ++y) {
    float* row = t.image.row(y);
    for (std::size_t at = 0; at < w; at += kShiftBlock) {
      const std::size_t m = std::min<std::size_t>(kShiftBlock, w - at);
      const std::size_t first = std::size_t{y} * w + at;
      const float* l = p.lum + first;
      std::fill(shift, shift + m, 0.0f);
      if (p.fine != nullptr) {
        const float* lt = p.fine + first;
        for (std::size_t i = 0; i < m; ++i) shift[i] += clamp2(l[i] - lt[i]) * t_amt;
      }
      if (p.coarse != nullptr) {
        // The pixel's own encoded luminance, at most 1: clarity is strongest at mid grey and
        // keeps 0.15 of its strength at black and white.
        exp2_values(l, own, m);
        for (std::size_t i = 0; i < m; ++i) own[i] = std::min(own[i], 1.0f);
        table_values(*p.encode, own, own, m);
        const float* lc = p.coarse + first;
        for (std::size_t i = 0; i < m; ++i) {
          const float e = own[i];
          const float weight = std::max(4.0f * e * (1.0f - e), 0.15f);
          shift[i] += clamp2(l[i] - lc[i]) * c_amt * weight;
        }
      }
      shift_stops(row + at * 3, shift, m);
    }
  }
}

}  // namespace

void texture_clarity(ImageView image, float texture, float clarity, float diagonal,
                     const TransferTables& tables) {
  if (texture == 0 && clarity == 0) return;
  const std::uint32_t w = image.width;
  const std::uint32_t h = image.height;
  if (w == 0 || h == 0) return;
  const Plane lum = log_luminance_plane(image);
  Plane fine;
  Plane coarse;
  if (texture != 0) fine = gaussian_blur(lum, w, h, std::max(0.0015f * diagonal, 0.8f));
  if (clarity != 0) coarse = gaussian_blur(lum, w, h, std::max(0.01f * diagonal, 1.5f));
  TextureClarityParams p;
  p.texture = texture / 100.0f * 0.7f;
  p.clarity = clarity / 100.0f * 0.9f;
  p.lum = lum.data();
  p.fine = texture != 0 ? fine.data() : nullptr;
  p.coarse = clarity != 0 ? coarse.data() : nullptr;
  p.encode = &tables.encode;
  run_rows(p, run_texture_clarity, image);
}

}  // namespace render::passes
