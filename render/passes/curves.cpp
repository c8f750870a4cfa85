#include "render/passes/curves.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "render/pass.h"
#include "render/passes/encoded_values.h"
#include "render/passes/tone_table.h"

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

// v[i] = max(eval_tone_table(t, v[i]), 0) for n values of a table that is not the identity:
// four at a time, both of its branches worked out and each lane given its own, the same
// operations lane by lane (the lanes at or above 1 read the table at its end, in bounds, and
// drop what they read).
void master_values(const ToneTable& t, float* v, std::size_t n) {
  const float* values = t.values.data();
  const float slope = (values[1024] - values[1023]) * 1024.0f;
  const __m128 rise = _mm_set1_ps(slope > 0.0f ? slope : 0.0f);
  const __m128 one = _mm_set1_ps(1.0f);
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 x = _mm_loadu_ps(v + i);
    const __m128 above =
        _mm_add_ps(_mm_set1_ps(values[1024]), _mm_mul_ps(rise, _mm_sub_ps(x, one)));
    // (x > 0 ? x : 0) · 1024, and never past 1024 where the lane is above.
    const __m128 p =
        _mm_mul_ps(_mm_min_ps(_mm_max_ps(x, _mm_setzero_ps()), one), _mm_set1_ps(1024.0f));
    __m128i k = _mm_cvttps_epi32(p);
    const __m128i top = _mm_set1_epi32(1023);
    const __m128i over = _mm_cmpgt_epi32(k, top);
    k = _mm_or_si128(_mm_andnot_si128(over, k), _mm_and_si128(over, top));
    alignas(16) std::int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), k);
    const auto pair = [&](int lane) {
      return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(values + at[lane])));
    };
    const __m128 ab = _mm_unpacklo_ps(pair(0), pair(1));
    const __m128 cd = _mm_unpacklo_ps(pair(2), pair(3));
    const __m128 lo = _mm_movelh_ps(ab, cd);
    const __m128 hi = _mm_movehl_ps(cd, ab);
    const __m128 within =
        _mm_add_ps(lo, _mm_mul_ps(_mm_sub_ps(hi, lo), _mm_sub_ps(p, _mm_cvtepi32_ps(k))));
    const __m128 is_above = _mm_cmpge_ps(x, one);
    const __m128 value = _mm_or_ps(_mm_and_ps(is_above, above), _mm_andnot_ps(is_above, within));
    // maxps(0, value) is (value < 0 ? 0 : value), std::max(value, 0), NaN kept.
    _mm_storeu_ps(v + i, _mm_max_ps(_mm_setzero_ps(), value));
  }
  for (; i < n; ++i) v[i] = std::max(eval_tone_table(t, v[i]), 0.0f);
}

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
        master_values(p.master, v, n);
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
