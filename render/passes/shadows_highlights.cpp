#include "render/passes/shadows_highlights.h"

#include <algorithm>
#include <cmath>

#include "render/blur.h"
#include "render/pass.h"
#include "render/passes/encoded_values.h"
#include "render/passes/stop_shift.h"

namespace render::passes {

float shadows_highlights_shift(float local, ShadowsHighlightsAmounts amounts,
                               const TransferTables& tables) {
  const float f = std::min(local, 4.0f);
  // Above white the sRGB curve continues, so that brighter surroundings still count as
  // brighter (about 1.82 at 4).
  const float g = f > 1.0f ? 1.055f * std::pow(f, 0.41666666f) - 0.055f : lookup(tables.encode, f);
  const float a = clamp01(g / 0.55f);
  const float b = clamp01((std::min(g, 1.0f) - 0.45f) / 0.55f);
  const float dark = 1.0f - smoothstep(a);
  const float bright = smoothstep(b);
  return 1.6f * amounts.shadows * (dark * dark) + 1.2f * amounts.highlights * (bright * bright);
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
  parallel_chunks(h, row_grain(w), [&](std::size_t begin, std::size_t end) {
    for (std::size_t y = begin; y < end; ++y) {
      float* px = image.row(static_cast<std::uint32_t>(y));
      const float* l = lum.data() + y * w;
      const float* lb = wide.data() + y * w;
      for (std::uint32_t x = 0; x < w; ++x, px += 3) {
        const float local = std::exp2(0.4f * l[x] + 0.6f * lb[x]);
        shift_stops(px, shadows_highlights_shift(local, amounts, tables));
      }
    }
  });
}

bool develop_shadows_highlights(const RenderContext& c, ImageView image) {
  if (c.settings.highlights == 0 && c.settings.shadows == 0) return false;
  shadows_highlights(image, c.settings.shadows, c.settings.highlights, c.output_diagonal,
                     c.tables);
  return true;
}

}  // namespace render::passes
