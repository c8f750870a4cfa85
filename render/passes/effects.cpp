#include "render/passes/effects.h"

#include <algorithm>
#include <cmath>

#include "render/passes/encoded_values.h"

namespace render::passes {

namespace {

// The lattice value at (i, j): 24 bits of a multiply-xorshift hash, in [0, 1).
inline float lattice(std::int64_t i, std::int64_t j) {
  const std::uint64_t a = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull;
  const std::uint64_t b = static_cast<std::uint64_t>(j) * 0xC2B2AE3D27D4EB4Full;
  std::uint64_t v = a ^ b;
  v ^= v >> 31;
  v *= 0xBF58476D1CE4E5B9ull;
  return static_cast<float>(v >> 40) * (1.0f / 16777216.0f);
}

// floor as a signed 64-bit integer; NaN gives 0 and values past the range saturate.
inline std::int64_t floor_i64(double v) {
  if (!(v == v)) return 0;
  const double f = std::floor(v);
  if (f >= 9.2e18) return INT64_MAX;
  if (f <= -9.2e18) return INT64_MIN;
  return static_cast<std::int64_t>(f);
}

}  // namespace

float grain_noise(double x, double y) noexcept {
  const std::int64_t i = floor_i64(x);
  const std::int64_t j = floor_i64(y);
  const float sx = smoothstep(clamp01(static_cast<float>(x - static_cast<double>(i))));
  const float sy = smoothstep(clamp01(static_cast<float>(y - static_cast<double>(j))));
  // Wrapping neighbours, as the hash's products wrap.
  const auto next = [](std::int64_t k) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(k) + 1);
  };
  const float h00 = lattice(i, j);
  const float h10 = lattice(next(i), j);
  const float h01 = lattice(i, next(j));
  const float h11 = lattice(next(i), next(j));
  const float top = h00 + (h10 - h00) * sx;
  const float bottom = h01 + (h11 - h01) * sx;
  return top + (bottom - top) * sy;
}

EffectsInputs effects_inputs(const RenderContext& c) {
  const settings::Effects& e = c.settings.effects;
  EffectsInputs in;
  in.width = c.size.width;
  in.height = c.size.height;
  in.vignette = e.vignette / 100.0f;
  in.aspect = static_cast<double>(c.size.width) / static_cast<double>(c.size.height);
  in.shape = (static_cast<double>(e.roundness) + 100.0) / 200.0;
  in.midpoint = e.midpoint / 100.0f * 0.85f + 0.15f;
  in.feather = e.feather / 100.0f * 0.9f + 0.05f;
  in.grain = e.grain / 100.0f * 0.22f;
  in.grain_scale = static_cast<double>(c.size.natural_long_edge) /
                   static_cast<double>(std::max(c.size.width, c.size.height));
  in.grain_size = static_cast<double>(e.grain_size) / 100.0 * 3.4 + 0.6;
  in.roughness = e.roughness / 100.0f;
  return in;
}

std::optional<EffectsParams> plan_effects(const EffectsInputs& in, const TransferTables& tables) {
  if (in.vignette == 0 && !(in.grain > 0)) return std::nullopt;
  EffectsParams p;
  p.in = in;
  // A wide frame stretches x by up to its aspect (a circle in pixels at roundness +100); a tall
  // one shrinks it down to its aspect; roundness −100 follows the frame either way.
  const double k = in.aspect > 1 ? (in.aspect - 1) * in.shape + 1
                                 : 1 - (1 - in.shape) * (1 - in.aspect);
  p.shape_k = static_cast<float>(k);
  p.inner = in.midpoint - 0.5f * in.feather;
  p.outer = in.midpoint + in.feather;
  p.tables = &tables;
  return p;
}

void run_effects(const EffectsParams& p, const RowTarget& t, RowRange rows) noexcept {
  const EffectsInputs& in = p.in;
  const TransferTables& tables = *p.tables;
  const std::uint32_t w = t.image.width;
  const float fw = static_cast<float>(w);
  const float fh = static_cast<float>(t.image.height);
  const bool vignette = in.vignette != 0.0f;
  const bool grain = in.grain > 0.0f;
  const float half_rough = in.roughness / 2.0f;
  for (std::uint32_t y = rows.begin; y < rows.end; ++y) {
    float* px = t.image.row(y);
    const float ny = ((static_cast<float>(y) + 0.5f) / fh - 0.5f) * 2.0f;
    const double gy = static_cast<double>(y) * in.grain_scale / in.grain_size;
    for (std::uint32_t x = 0; x < w; ++x, px += 3) {
      if (vignette) {
        const float nx = ((static_cast<float>(x) + 0.5f) / fw - 0.5f) * 2.0f * p.shape_k;
        const float d = std::hypot(nx, ny) / 1.41421356f * 1.25f;
        const float g = smoothstep(clamp01((d - p.inner) / (p.outer - p.inner)));
        if (in.vignette < 0.0f) {
          const float k = 1.0f + g * in.vignette;
          px[0] *= k;
          px[1] *= k;
          px[2] *= k;
        } else {
          for (int c = 0; c < 3; ++c) px[c] = px[c] + in.vignette * (1.0f - px[c]) * g;
        }
      }
      if (grain) {
        const double gx = static_cast<double>(x) * in.grain_scale / in.grain_size;
        const float base = grain_noise(gx, gy);
        const float fine = grain_noise(2.3 * gx + 17.0, 2.3 * gy + 5.0);
        const float n = (1.0f - half_rough) * base + half_rough * fine - 0.5f;
        const float l = luma(px[0], px[1], px[2]);
        if (!(l > 1e-6f)) continue;
        const float f = lookup(tables.encode, std::min(l, 1.0f));
        // Strongest in the midtones, a fifth of that at black and white; brightness only.
        const float e = clamp01(f + in.grain * n * (4.0f * f * (1.0f - f) + 0.2f));
        const float k = lookup(tables.decode, e) / l;
        px[0] *= k;
        px[1] *= k;
        px[2] *= k;
      }
    }
  }
}

void apply_effects(ImageView image, const EffectsInputs& in, const TransferTables& tables) {
  const std::optional<EffectsParams> p = plan_effects(in, tables);
  if (p) run_rows(*p, run_effects, image);
}

bool develop_effects(const RenderContext& c, ImageView image) {
  const std::optional<EffectsParams> p = plan_effects(effects_inputs(c), c.tables);
  if (!p) return false;
  run_rows(*p, run_effects, image);
  return true;
}

}  // namespace render::passes
