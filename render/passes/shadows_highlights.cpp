#include "render/passes/shadows_highlights.h"

#include <algorithm>
#include <cmath>

#include "render/blur.h"
#include "render/pass.h"
#include "render/passes/encoded_values.h"
#include "render/passes/exp_log.h"
#include "render/passes/stop_shift.h"

namespace render::passes {

namespace {

// The shift for an encoded local luminance g.
inline float shift_for(float g, ShadowsHighlightsAmounts amounts) {
  const float a = clamp01(g / 0.55f);
  const float b = clamp01((std::min(g, 1.0f) - 0.45f) / 0.55f);
  const float dark = 1.0f - smoothstep(a);
  const float bright = smoothstep(b);
  return 1.6f * amounts.shadows * (dark * dark) + 1.2f * amounts.highlights * (bright * bright);
}

}  // namespace

float shadows_highlights_shift(float local, ShadowsHighlightsAmounts amounts,
                               const TransferTables& tables) {
  // Above white the sRGB curve continues (encode_value does), so that brighter surroundings
  // still count as brighter: about 1.82 at the cap of 4.
  return shift_for(encode_value(tables, std::min(local, 4.0f)), amounts);
}

void shadows_highlights(ImageView image, float shadows, float highlights, float diagonal,
                        const TransferTables& tables) {
  const std::uint32_t w = image.width;
  const std::uint32_t h = image.height;
  if (w == 0 || h == 0) return;
  const ShadowsHighlightsAmounts amounts{shadows / 100.0f, highlights / 100.0f};
  const Plane lum = log_luminance_plane(image);
  const Plane wide = gaussian_blur(lum, w, h, std::max(0.015f * diagonal, 1.0f));
  // The shift is applied where it is worked out: each pixel reads only its own plane entries.
  // Each block goes through the steps one after the other (shadows_highlights_shift split up),
  // so that the exponentials and the table reads go four at a time.
  parallel_chunks(h, row_grain(w), [&](std::size_t begin, std::size_t end) {
    float v[kShiftBlock];
    for (std::size_t y = begin; y < end; ++y) {
      float* row = image.row(static_cast<std::uint32_t>(y));
      for (std::size_t at = 0; at < w; at += kShiftBlock) {
        const std::size_t m = std::min<std::size_t>(kShiftBlock, w - at);
        const float* l = lum.data() + y * w + at;
        const float* lb = wide.data() + y * w + at;
        // The local luminance mixes the pixel's own (40 %) with its wide surroundings (60 %).
        for (std::size_t i = 0; i < m; ++i) v[i] = 0.4f * l[i] + 0.6f * lb[i];
        exp2_values(v, v, m);
        for (std::size_t i = 0; i < m; ++i) v[i] = std::min(v[i], 4.0f);
        encode_values(tables, v, v, m);
        for (std::size_t i = 0; i < m; ++i) v[i] = shift_for(v[i], amounts);
        shift_stops(row + at * 3, v, m);
      }
    }
  });
}

bool develop_shadows_highlights(const RenderContext& c, ImageView image) {
  if (c.settings.highlights == 0 && c.settings.shadows == 0) return false;
  shadows_highlights(image, c.settings.shadows, c.settings.highlights, c.output_diagonal, c.tables);
  return true;
}

}  // namespace render::passes
