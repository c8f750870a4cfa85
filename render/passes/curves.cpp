#include "render/passes/curves.h"

#include <algorithm>
#include <cmath>

#include "render/passes/encoded_values.h"

namespace render::passes {

namespace {

// The larger of two values, or the one that is a number (fmax without the library call).
inline float max_skipping_nan(float a, float b) {
  return a > b || b != b ? a : b;
}

inline float channel(const ToneTable& t, const TransferTables& tables, float c) {
  return table_at(tables.decode, clamp01(eval_tone_table(t, encode_value(tables, c))));
}

// The range compression of one pixel, step 2 of curve_pixel: towards the pixel's own luma until
// the largest channel is 1, so the colour desaturates instead of clipping channel by channel.
inline void compress(float* px) {
  const float m = max_skipping_nan(max_skipping_nan(px[0], px[1]), px[2]);
  if (!(m > 1.0f)) return;
  const float l = luma(px[0], px[1], px[2]);
  if (l >= 1.0f) {
    px[0] = px[1] = px[2] = 1.0f;
  } else {
    const float s = (1.0f - l) / (m - l);
    for (int k = 0; k < 3; ++k) px[k] = (px[k] - l) * s + l;
  }
}

template <bool Master, bool Channels>
inline void curve_pixel(const CurvesParams& p, float* px) {
  const TransferTables& tables = *p.tables;
  if constexpr (Master) {
    const float l = luma(px[0], px[1], px[2]);
    // Black has no luma to scale; it stays black whatever the table.
    if (l > 1e-6f) {
      const float e = encode_value(tables, l);
      const float y = std::max(eval_tone_table(p.master, e), 0.0f);
      const float k = decode_value(tables, y) / l;
      px[0] *= k;
      px[1] *= k;
      px[2] *= k;
    }
  }
  compress(px);
  if constexpr (Channels) {
    if (p.red) px[0] = channel(*p.red, tables, px[0]);
    if (p.green) px[1] = channel(*p.green, tables, px[1]);
    if (p.blue) px[2] = channel(*p.blue, tables, px[2]);
  }
}

constexpr std::size_t kBlock = 256;

// curve_pixel over blocks of pixels, each step over the whole block before the next: the table
// reads go four at a time and every step is a short chain. The same operations per pixel.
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
        for (std::size_t i = 0; i < n; ++i) lum[i] = luma(px[i * 3], px[i * 3 + 1], px[i * 3 + 2]);
        encode_values(tables, lum, v, n);
        for (std::size_t i = 0; i < n; ++i) v[i] = std::max(eval_tone_table(p.master, v[i]), 0.0f);
        decode_values(tables, v, v, n);
        for (std::size_t i = 0; i < n; ++i) {
          const float l = lum[i];
          // Black has no luma to scale; it stays black whatever the table.
          if (!(l > 1e-6f)) continue;
          const float k = v[i] / l;
          px[i * 3] *= k;
          px[i * 3 + 1] *= k;
          px[i * 3 + 2] *= k;
        }
      }
      for (std::size_t i = 0; i < n; ++i) compress(px + i * 3);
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

}  // namespace

CurvesParams plan_curves(const settings::Settings& s, const TransferTables& tables) {
  CurvesParams p;
  p.master = build_tone_table(s);
  p.red = build_channel_table(s.curve.red);
  p.green = build_channel_table(s.curve.green);
  p.blue = build_channel_table(s.curve.blue);
  p.any_channel = p.red || p.green || p.blue;
  p.tables = &tables;
  return p;
}

void run_curves(const CurvesParams& p, const RowTarget& t, RowRange rows) noexcept {
  const bool master = !p.master.identity;
  if (master && p.any_channel) {
    run_with<true, true>(p, t, rows);
  } else if (master) {
    run_with<true, false>(p, t, rows);
  } else if (p.any_channel) {
    run_with<false, true>(p, t, rows);
  } else {
    run_with<false, false>(p, t, rows);
  }
}

void curves_pixel(const CurvesParams& p, float* px) noexcept {
  if (!p.master.identity) {
    curve_pixel<true, true>(p, px);
  } else {
    curve_pixel<false, true>(p, px);
  }
}

void apply_curves(ImageView image, const ToneTable& master, const ToneTable* red,
                  const ToneTable* green, const ToneTable* blue, const TransferTables& tables) {
  CurvesParams p;
  p.master = master;
  if (red != nullptr) p.red = *red;
  if (green != nullptr) p.green = *green;
  if (blue != nullptr) p.blue = *blue;
  p.any_channel = p.red || p.green || p.blue;
  p.tables = &tables;
  run_rows(p, run_curves, image);
}

bool develop_curves(const RenderContext& c, ImageView image) {
  const CurvesParams p = plan_curves(c.settings, c.tables);
  run_rows(p, run_curves, image);
  return true;
}

}  // namespace render::passes
