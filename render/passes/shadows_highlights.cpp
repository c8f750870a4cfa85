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

// shift_for of four values, lane by lane: minps(1, g) is std::min(g, 1), clamp01 and
// smoothstep the same operations.
inline __m128 shift_for_4(__m128 g, ShadowsHighlightsAmounts amounts) {
  const __m128 one = _mm_set1_ps(1.0f);
  const auto clamp = [&](__m128 v) { return _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), one); };
  const auto smooth = [](__m128 t) {
    return _mm_mul_ps(_mm_mul_ps(t, t),
                      _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(_mm_set1_ps(2.0f), t)));
  };
  const __m128 a = clamp(_mm_div_ps(g, _mm_set1_ps(0.55f)));
  const __m128 b =
      clamp(_mm_div_ps(_mm_sub_ps(_mm_min_ps(one, g), _mm_set1_ps(0.45f)), _mm_set1_ps(0.55f)));
  const __m128 dark = _mm_sub_ps(one, smooth(a));
  const __m128 bright = smooth(b);
  const float shadows = 1.6f * amounts.shadows;
  const float highlights = 1.2f * amounts.highlights;
  return _mm_add_ps(_mm_mul_ps(_mm_set1_ps(shadows), _mm_mul_ps(dark, dark)),
                    _mm_mul_ps(_mm_set1_ps(highlights), _mm_mul_ps(bright, bright)));
}

}  // namespace

float shadows_highlights_shift(float local, ShadowsHighlightsAmounts amounts,
                               const TransferTables& tables) {
  // Above white the sRGB curve continues (encode_value does), so that brighter surroundings
  // still count as brighter: about 1.82 at the cap of 4.
  return shift_for(encode_value(tables, std::min(local, 4.0f)), amounts);
}

namespace {

struct ShadowsHighlightsParams {
  ShadowsHighlightsAmounts amounts;
  const float* lum = nullptr;   // log luminance
  const float* wide = nullptr;  // its wide blur
  const TransferTables* tables = nullptr;
};

// The shift is applied where it is worked out: each pixel reads only its own plane entries.
// Each block goes through the steps one after the other (shadows_highlights_shift split up), so
// that the exponentials and the table reads go four at a time.
void run_shadows_highlights(const ShadowsHighlightsParams& p, const RowTarget& t,
                            RowRange rows) noexcept {
  const std::uint32_t w = t.image.width;
  const ShadowsHighlightsAmounts amounts = p.amounts;
  float v[kShiftBlock];
  for (std::uint32_t y = rows.begin; y < rows.end; ++y) {
    float* row = t.image.row(y);
    for (std::size_t at = 0; at < w; at += kShiftBlock) {
      const std::size_t m = std::min<std::size_t>(kShiftBlock, w - at);
      const float* l = p.lum + std::size_t{y} * w + at;
      const float* lb = p.wide + std::size_t{y} * w + at;
      // The local luminance mixes the pixel's own (40 %) with its wide surroundings (60 %).
      for (std::size_t i = 0; i < m; ++i) v[i] = 0.4f * l[i] + 0.6f * lb[i];
      exp2_values(v, v, m);
      for (std::size_t i = 0; i < m; ++i) v[i] = std::min(v[i], 4.0f);
      encode_values(*p.tables, v, v, m);
      std::size_t i = 0;
      for (; i + 4 <= m; i += 4) _mm_storeu_ps(v + i, shift_for_4(_mm_loadu_ps(v + i), amounts));
      for (; i < m; ++i) v[i] = shift_for(v[i], amounts);
      shift_stops(row + at * 3, v, m);
    }
  }
}

}  // namespace

void shadows_highlights(ImageView image, float shadows, float highlights, float diagonal,
                        const TransferTables& tables) {
  const std::uint32_t w = image.width;
  const std::uint32_t h = image.height;
  if (w == 0 || h == 0) return;
  const Plane lum = log_luminance_plane(image);
  const Plane wide = gaussian_blur(lum, w, h, std::max(0.015f * diagonal, 1.0f));
  ShadowsHighlightsParams p;
  p.amounts = {shadows / 100.0f, highlights / 100.0f};
  p.lum = lum.data();
  p.wide = wide.data();
  p.tables = &tables;
  run_rows(p, run_shadows_highlights, image);
}

}  // namespace render::passes
