#include "render/passes/sharpen.h"

#include <algorithm>
#include <cmath>

#include "render/blur.h"
#include "render/pass.h"
#include "render/passes/planes.h"

namespace render::passes {

namespace {

// The smoothstep from t0 to t1, with the step form for bounds that do not rise.
float edge_weight(float edge, float t0, float t1) {
  if (!(t0 < t1)) return edge >= t1 ? 1.0f : 0.0f;
  const float u = std::min(1.0f, std::max(0.0f, (edge - t0) / (t1 - t0)));
  return (3.0f - 2.0f * u) * (u * u);
}

struct SharpenParams {
  float k = 0;   // amount / 100 × 1.2
  float t0 = 0;  // the edge mask's smoothstep, when masked
  float t1 = 0;
  const float* luma = nullptr;
  const float* cb = nullptr;
  const float* cr = nullptr;
  const float* base = nullptr;  // the luma's blur
  const float* wide = nullptr;  // its wide blur, for the edge mask; null without masking
  const TransferTables* tables = nullptr;
};

// The sharpened luma goes straight into the merge, a block at a time.
void run_sharpen(const SharpenParams& p, ImageView image, PixelRange pixels) noexcept {
  const float k = p.k;
  float sharp[kPlaneBlock];
  for (std::size_t at = pixels.begin; at < pixels.end; at += kPlaneBlock) {
    const std::size_t m = std::min(kPlaneBlock, pixels.end - at);
    const float* l = p.luma + at;
    const float* b = p.base + at;
    if (p.wide != nullptr) {
      const float* wd = p.wide + at;
      for (std::size_t i = 0; i < m; ++i) {
        const float weight = edge_weight(std::fabs(l[i] - wd[i]), p.t0, p.t1);
        sharp[i] = weight * ((l[i] - b[i]) * k) + l[i];
      }
    } else {
      for (std::size_t i = 0; i < m; ++i) sharp[i] = (l[i] - b[i]) * k + l[i];
    }
    merge_pixels(*p.tables, sharp, p.cb + at, p.cr + at, image.samples + at * 3, m);
  }
}

}  // namespace

float sharpen_edge_weight(float edge, float masking) {
  if (!(masking > 0)) return 1.0f;
  const float t0 = masking / 100.0f * 0.05f;
  const float t1 = (t0 + t0) + 0.005f;
  return edge_weight(edge, t0, t1);
}

void apply_sharpening(ImageView image, float amount, float radius, float masking,
                      const TransferTables& tables) {
  const std::uint32_t w = image.width;
  const std::uint32_t h = image.height;
  if (w == 0 || h == 0) return;
  const LumaChromaPlanes planes = split_luma_chroma(image, tables);
  // A radius below 0.35 (or NaN) blurs at 0.35; the wide blur of the mask follows the radius
  // argument itself.
  const float sigma = radius > 0.35f ? radius : 0.35f;
  const Plane base = gaussian_blur(planes.luma, w, h, sigma);
  const bool masked = masking > 0;
  Plane wide;
  if (masked) wide = gaussian_blur(planes.luma, w, h, std::max(2.0f * radius, 1.0f));
  SharpenParams p;
  p.k = amount / 100.0f * 1.2f;
  p.t0 = masking / 100.0f * 0.05f;
  p.t1 = (p.t0 + p.t0) + 0.005f;
  p.luma = planes.luma.data();
  p.cb = planes.cb.data();
  p.cr = planes.cr.data();
  p.base = base.data();
  p.wide = masked ? wide.data() : nullptr;
  p.tables = &tables;
  run_pixels(p, run_sharpen, image);
}

}  // namespace render::passes
