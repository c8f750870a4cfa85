#include "render/passes/curves.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "render/pass.h"
#include "render/passes/encoded_values.h"

namespace render::passes {

namespace {

struct CurvesParams {
  ToneTable master;
  std::optional<ToneTable> red;
  std::optional<ToneTable> green;
  std::optional<ToneTable> blue;
  const TransferTables* tables = nullptr;
};

constexpr std::size_t kBlock = 256;

// Each block of pixels goes through the steps one after the other, every step over the whole
// block: the table reads go four at a time and every step is a short chain.
template <bool Master, bool Channels>
void run_with(const CurvesParams& p, const RowTarget& t, RowRange rows) {
  const TransferTables& tables = *p.tables;
  const std::uint32_t w = t.image.width;
  float lum[kBlock];
  float v[kBlock * 3];
  const ToneTable* channel_table[3] = {p.red ? &*p.red : nullptr, p.green ? &*p.green : nullptr,
                                       p.blue ? &*p.blue : nullptr};
  for (std::uint32_t y = rows.begin; y < rows.end; ++y) {
    float* row = t.image.row(y);
    for (std::size_t at = 0; at < w; at += kBlock) {
      const std::size_t n = std::min<std::size_t>(kBlock, w - at);
      float* px = row + at * 3;
      if constexpr (Master) {
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
          __m128 r, g, b;
          load_rgb_4(px + i * 3, r, g, b);
          _mm_storeu_ps(lum + i, luma_4(r, g, b));
        }
        for (; i < n; ++i) lum[i] = luma(px[i * 3], px[i * 3 + 1], px[i * 3 + 2]);
        encode_values(tables, lum, v, n);
        for (std::size_t k = 0; k < n; ++k) v[k] = std::max(eval_tone_table(p.master, v[k]), 0.0f);
        decode_values(tables, v, v, n);
        // Black has no luma to scale; it stays black whatever the table.
        scale_by_luma(px, v, lum, n);
      }
      std::size_t i = 0;
      for (; i + 4 <= n; i += 4) {
        __m128 r, g, b;
        load_rgb_4(px + i * 3, r, g, b);
        compress_range_4(r, g, b);
        store_rgb_4(px + i * 3, r, g, b);
      }
      for (; i < n; ++i) compress_range(px[i * 3], px[i * 3 + 1], px[i * 3 + 2]);
      if constexpr (Channels) {
        encode_values(tables, px, v, n * 3);
        for (std::size_t i = 0; i < n * 3; ++i) {
          const ToneTable* table = channel_table[i % 3];
          v[i] = table != nullptr ? clamp01(eval_tone_table(*table, v[i])) : 0.0f;
        }
        table_values(tables.decode, v, v, n * 3);
        for (std::size_t i = 0; i < n * 3; ++i) {
          if (channel_table[i % 3] != nullptr) px[i] = v[i];
        }
      }
    }
  }
}

void run_curves(const CurvesParams& p, const RowTarget& t, RowRange rows) noexcept {
  const bool master = !p.master.identity;
  const bool any_channel = p.red || p.green || p.blue;
  if (master && any_channel) {
    run_with<true, true>(p, t, rows);
  } else if (master) {
    run_with<true, false>(p, t, rows);
  } else if (any_channel) {
    run_with<false, true>(p, t, rows);
  } else {
    run_with<false, false>(p, t, rows);
  }
}

}  // namespace

void apply_curves(ImageView image, const ToneTable& master, const ToneTable* red,
                  const ToneTable* green, const ToneTable* blue, const TransferTables& tables) {
  CurvesParams p;
  p.master = master;
  if (red != nullptr) p.red = *red;
  if (green != nullptr) p.green = *green;
  if (blue != nullptr) p.blue = *blue;
  p.tables = &tables;
  run_rows(p, run_curves, image);
}

}  // namespace render::passes
