#include "render/passes/curves.h"

#include <algorithm>
#include <cmath>

#include "render/passes/encoded_values.h"

namespace render::passes {

namespace {

inline float channel(const ToneTable& t, const TransferTables& tables, float c) {
  return lookup(tables.decode, clamp01(eval_tone_table(t, encode_value(tables, c))));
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
  // fmax skips a NaN channel.
  const float m = std::fmax(std::fmax(px[0], px[1]), px[2]);
  if (m > 1.0f) {
    const float l = luma(px[0], px[1], px[2]);
    if (l >= 1.0f) {
      px[0] = px[1] = px[2] = 1.0f;
    } else {
      // Towards the pixel's own luma until the largest channel is 1: the colour desaturates
      // instead of clipping channel by channel.
      const float s = (1.0f - l) / (m - l);
      for (int k = 0; k < 3; ++k) px[k] = (px[k] - l) * s + l;
    }
  }
  if constexpr (Channels) {
    if (p.red) px[0] = channel(*p.red, tables, px[0]);
    if (p.green) px[1] = channel(*p.green, tables, px[1]);
    if (p.blue) px[2] = channel(*p.blue, tables, px[2]);
  }
}

template <bool Master, bool Channels>
void run_with(const CurvesParams& p, const RowTarget& t, RowRange rows) {
  const std::uint32_t w = t.image.width;
  for (std::uint32_t y = rows.begin; y < rows.end; ++y) {
    float* px = t.image.row(y);
    for (std::uint32_t x = 0; x < w; ++x, px += 3) curve_pixel<Master, Channels>(p, px);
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
