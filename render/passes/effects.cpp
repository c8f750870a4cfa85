#include "render/passes/effects.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "render/pass.h"
#include "render/passes/encoded_values.h"

namespace render::passes {

namespace {

// The part of a grain lattice lookup that depends on one coordinate only: the cell, its two
// corners' hash products, and the smoothed position within the cell.
struct GrainAxis {
  std::uint64_t lo = 0;  // cell × the axis's hash constant
  std::uint64_t hi = 0;  // (cell + 1) × the constant
  float s = 0;           // smoothstep of the position within the cell
};

// An octave's lattice read by rows. Where its cells along a row are not many more than the
// row's pixels (as at full size), a row works out the lattice value at every cell corner of
// the row once for each of its two y corners, instead of four values per pixel, and the next
// row of the same cell, or of the next cell, keeps what it shares. The values are the ones a
// pixel would hash for itself.
struct LatticeColumns {
  std::uint64_t first = 0;                 // the first column's cell
  std::vector<std::uint32_t> column_cell;  // each column's cell, counted from `first`
  std::size_t corners = 0;                 // corner columns a row holds; 0: read per pixel
};

struct EffectsParams {
  EffectsInputs in;
  VignetteShape shape;
  // Per output column: the vignette's stretched x squared, and the grain's x axis for the base
  // and the fine octave. Rows work out their own y terms once.
  std::vector<double> column_nx2;
  std::vector<GrainAxis> column_base;
  std::vector<GrainAxis> column_fine;
  LatticeColumns base_columns;
  LatticeColumns fine_columns;
  const TransferTables* tables = nullptr;
};

constexpr std::uint64_t kHashX = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kHashY = 0xC2B2AE3D27D4EB4Full;

// The lattice value from the two coordinates' hash products: 24 bits of a xorshift-multiply
// mix, in [0, 1).
inline float lattice(std::uint64_t a, std::uint64_t b) {
  std::uint64_t v = a ^ b;
  v ^= v >> 31;
  v *= 0xBF58476D1CE4E5B9ull;
  // 24 bits fit a signed 32-bit value, whose conversion is one instruction (a 64-bit unsigned
  // one is a branchy sequence).
  return static_cast<float>(static_cast<std::int32_t>(v >> 40)) * (1.0f / 16777216.0f);
}

// floor as a signed 64-bit integer; NaN gives 0 and values past the range saturate.
inline std::int64_t floor_i64(double v) {
  if (!(v == v)) return 0;
  const double f = std::floor(v);
  if (f >= 9.2e18) return INT64_MAX;
  if (f <= -9.2e18) return INT64_MIN;
  return static_cast<std::int64_t>(f);
}

// Products wrap, as two's-complement cells times the constant modulo 2^64.
GrainAxis grain_axis(double v, std::uint64_t constant) {
  const std::int64_t i = floor_i64(v);
  const auto cell = static_cast<std::uint64_t>(i);
  return {cell * constant, (cell + 1) * constant,
          smoothstep(clamp01(static_cast<float>(v - static_cast<double>(i))))};
}

inline float noise(const GrainAxis& x, const GrainAxis& y) {
  const float h00 = lattice(x.lo, y.lo);
  const float h10 = lattice(x.hi, y.lo);
  const float h01 = lattice(x.lo, y.hi);
  const float h11 = lattice(x.hi, y.hi);
  const float top = h00 + (h10 - h00) * x.s;
  const float bottom = h01 + (h11 - h01) * x.s;
  return top + (bottom - top) * y.s;
}

}  // namespace

float grain_noise(double x, double y) noexcept {
  return noise(grain_axis(x, kHashX), grain_axis(y, kHashY));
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

VignetteShape vignette_shape(const EffectsInputs& in) {
  const double k =
      in.aspect > 1 ? (in.aspect - 1) * in.shape + 1 : 1 - (1 - in.shape) * (1 - in.aspect);
  return {static_cast<float>(k), in.midpoint - 0.5f * in.feather, in.midpoint + in.feather};
}

namespace {

// The cells of the columns at positions v(x), or none (corners 0) when a row would hold more
// corners than a lattice read per pixel costs.
template <class Position>
LatticeColumns lattice_columns(std::uint32_t width, Position v) {
  LatticeColumns c;
  const std::int64_t first = floor_i64(v(0));
  // Two corners per pixel and row cost as much as the four reads per pixel they replace
  // (fewer, as neighbouring rows share them); beyond that the pixels read for themselves.
  const std::size_t most = std::size_t{width} * 7 / 4 + 2;
  c.column_cell.resize(width);
  std::size_t corners = 0;
  for (std::uint32_t x = 0; x < width; ++x) {
    const std::int64_t i = floor_i64(v(x));
    // The difference in wrapping arithmetic, as the cell products wrap.
    const std::uint64_t offset = static_cast<std::uint64_t>(i) - static_cast<std::uint64_t>(first);
    if (offset > most - 2) return {};
    c.column_cell[x] = static_cast<std::uint32_t>(offset);
    corners = std::max<std::size_t>(corners, offset + 2);
  }
  c.first = static_cast<std::uint64_t>(first);
  c.corners = corners;
  return c;
}

std::optional<EffectsParams> plan_effects(const EffectsInputs& in, const TransferTables& tables) {
  if (in.vignette == 0 && !(in.grain > 0)) return std::nullopt;
  EffectsParams p;
  p.in = in;
  p.shape = vignette_shape(in);
  p.tables = &tables;
  const float fw = static_cast<float>(in.width);
  if (in.vignette != 0) {
    p.column_nx2.resize(in.width);
    for (std::uint32_t x = 0; x < in.width; ++x) {
      const float nx = ((static_cast<float>(x) + 0.5f) / fw - 0.5f) * 2.0f * p.shape.stretch;
      p.column_nx2[x] = static_cast<double>(nx) * nx;  // exact
    }
  }
  if (in.grain > 0) {
    p.column_base.resize(in.width);
    p.column_fine.resize(in.width);
    for (std::uint32_t x = 0; x < in.width; ++x) {
      const double gx = static_cast<double>(x) * in.grain_scale / in.grain_size;
      p.column_base[x] = grain_axis(gx, kHashX);
      p.column_fine[x] = grain_axis(2.3 * gx + 17.0, kHashX);
    }
    const auto base_x = [&](std::uint32_t x) {
      return static_cast<double>(x) * in.grain_scale / in.grain_size;
    };
    p.base_columns = lattice_columns(in.width, base_x);
    p.fine_columns =
        lattice_columns(in.width, [&](std::uint32_t x) { return 2.3 * base_x(x) + 17.0; });
  }
  return p;
}

// Scratch floats a chunk needs for the lattice rows: two rows of corners per octave read by rows.
std::size_t lattice_scratch(const EffectsParams& p) {
  return 2 * (p.base_columns.corners + p.fine_columns.corners);
}

// The two rows of corner values an octave read by rows holds within a chunk, and the y corners
// (as hash products) they were worked out for.
struct LatticeRows {
  float* lo = nullptr;
  float* hi = nullptr;
  std::uint64_t lo_key = 0;
  std::uint64_t hi_key = 0;
  bool valid = false;
};

// (first + k) × kHashX for k = 0, 1, …, each product the last plus the constant (both wrap).
void fill_row(const LatticeColumns& c, std::uint64_t y_key, float* out) {
  std::uint64_t x_key = c.first * kHashX;
  for (std::size_t k = 0; k < c.corners; ++k, x_key += kHashX) out[k] = lattice(x_key, y_key);
}

// The rows for y corners `y`: kept when they are the held ones, the upper row moved down when
// the row below has entered the next cell.
void lattice_rows_for(const LatticeColumns& c, const GrainAxis& y, LatticeRows& rows) {
  if (rows.valid && rows.lo_key == y.lo && rows.hi_key == y.hi) return;
  if (rows.valid && rows.hi_key == y.lo) {
    std::swap(rows.lo, rows.hi);
  } else {
    fill_row(c, y.lo, rows.lo);
  }
  fill_row(c, y.hi, rows.hi);
  rows.lo_key = y.lo;
  rows.hi_key = y.hi;
  rows.valid = true;
}

// The octave's noise for n columns from `first`: read from the lattice rows when it has them,
// else hashed per pixel; noise()'s operations either way.
void octave_noise(const LatticeColumns& c, const GrainAxis* columns, const LatticeRows& rows,
                  const GrainAxis& y, std::size_t first, std::size_t n, float* out) {
  if (c.corners == 0) {
    for (std::size_t i = 0; i < n; ++i) out[i] = noise(columns[first + i], y);
    return;
  }
  const std::uint32_t* cell = c.column_cell.data() + first;
  const float* lo = rows.lo;
  const float* hi = rows.hi;
  const float ys = y.s;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t k = cell[i];
    const float xs = columns[first + i].s;
    const float top = lo[k] + (lo[k + 1] - lo[k]) * xs;
    const float bottom = hi[k] + (hi[k + 1] - hi[k]) * xs;
    out[i] = top + (bottom - top) * ys;
  }
}

constexpr std::size_t kBlock = 256;

// The vignette's weight for n columns starting at `first` of a row whose ny² is given: four
// columns at a time, the same operations as one at a time.
void vignette_weights(const EffectsParams& p, std::size_t first, std::size_t n, double ny2,
                      float* g) {
  const float inner = p.shape.inner;
  const float span = p.shape.outer - p.shape.inner;
  const double* nx2 = p.column_nx2.data() + first;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    // hypot(nx, ny) from the squares in double precision: exact before the one rounding.
    const __m128d lo = _mm_sqrt_pd(_mm_add_pd(_mm_loadu_pd(nx2 + i), _mm_set1_pd(ny2)));
    const __m128d hi = _mm_sqrt_pd(_mm_add_pd(_mm_loadu_pd(nx2 + i + 2), _mm_set1_pd(ny2)));
    const __m128 h = _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
    const __m128 d = _mm_mul_ps(_mm_div_ps(h, _mm_set1_ps(1.41421356f)), _mm_set1_ps(1.25f));
    __m128 t = _mm_div_ps(_mm_sub_ps(d, _mm_set1_ps(inner)), _mm_set1_ps(span));
    t = _mm_min_ps(_mm_max_ps(t, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    const __m128 s = _mm_mul_ps(_mm_mul_ps(t, t),
                                _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(_mm_set1_ps(2.0f), t)));
    _mm_storeu_ps(g + i, s);
  }
  for (; i < n; ++i) {
    const auto h = static_cast<float>(std::sqrt(nx2[i] + ny2));
    const float d = h / 1.41421356f * 1.25f;
    g[i] = smoothstep(clamp01((d - inner) / span));
  }
}

void run_effects(const EffectsParams& p, const RowTarget& t, RowRange rows) noexcept {
  const EffectsInputs& in = p.in;
  const TransferTables& tables = *p.tables;
  const std::uint32_t w = in.width;  // the image's: apply_effects and the pass list see to it
  const float fh = static_cast<float>(in.height);
  // Locals, not the params' fields: stores to the pixels could alias those floats and force
  // a reload after each one.
  const float vig = in.vignette;
  const float amt = in.grain;
  const bool vignette = vig != 0.0f;
  const bool grain = amt > 0.0f;
  const float half_rough = in.roughness / 2.0f;
  // Each block goes through the steps one after the other, every step over all its pixels:
  // short independent chains instead of one long chain per pixel.
  float g[kBlock];
  float noise_n[kBlock];
  float fine_n[kBlock];
  float lum[kBlock];
  float f[kBlock];
  LatticeRows base_rows;
  LatticeRows fine_rows;
  if (grain) {
    base_rows.lo = t.scratch.data();
    base_rows.hi = base_rows.lo + p.base_columns.corners;
    fine_rows.lo = base_rows.hi + p.base_columns.corners;
    fine_rows.hi = fine_rows.lo + p.fine_columns.corners;
  }
  for (std::uint32_t y = rows.begin; y < rows.end; ++y) {
    float* row = t.image.row(y);
    const float ny = ((static_cast<float>(y) + 0.5f) / fh - 0.5f) * 2.0f;
    const double ny2 = static_cast<double>(ny) * ny;
    GrainAxis base_y;
    GrainAxis fine_y;
    if (grain) {
      const double gy = static_cast<double>(y) * in.grain_scale / in.grain_size;
      base_y = grain_axis(gy, kHashY);
      fine_y = grain_axis(2.3 * gy + 5.0, kHashY);
      if (p.base_columns.corners > 0) lattice_rows_for(p.base_columns, base_y, base_rows);
      if (p.fine_columns.corners > 0) lattice_rows_for(p.fine_columns, fine_y, fine_rows);
    }
    for (std::size_t at = 0; at < w; at += kBlock) {
      const std::size_t n = std::min<std::size_t>(kBlock, w - at);
      float* px = row + at * 3;
      if (vignette) {
        vignette_weights(p, at, n, ny2, g);
        if (vig < 0.0f) {
          std::size_t i = 0;
          for (; i + 4 <= n; i += 4) {
            const __m128 k =
                _mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(_mm_loadu_ps(g + i), _mm_set1_ps(vig)));
            __m128 r, gr, b;
            load_rgb_4(px + i * 3, r, gr, b);
            store_rgb_4(px + i * 3, _mm_mul_ps(r, k), _mm_mul_ps(gr, k), _mm_mul_ps(b, k));
          }
          for (; i < n; ++i) {
            const float k = 1.0f + g[i] * vig;
            px[i * 3] *= k;
            px[i * 3 + 1] *= k;
            px[i * 3 + 2] *= k;
          }
        } else {
          std::size_t i = 0;
          for (; i + 4 <= n; i += 4) {
            const __m128 gi = _mm_loadu_ps(g + i);
            const auto lift = [&](__m128 v) {
              return _mm_add_ps(
                  v,
                  _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(vig), _mm_sub_ps(_mm_set1_ps(1.0f), v)), gi));
            };
            __m128 r, gr, b;
            load_rgb_4(px + i * 3, r, gr, b);
            store_rgb_4(px + i * 3, lift(r), lift(gr), lift(b));
          }
          for (; i < n; ++i) {
            for (int c = 0; c < 3; ++c) {
              float& v = px[i * 3 + c];
              v = v + vig * (1.0f - v) * g[i];
            }
          }
        }
      }
      if (!grain) continue;
      octave_noise(p.base_columns, p.column_base.data(), base_rows, base_y, at, n, noise_n);
      octave_noise(p.fine_columns, p.column_fine.data(), fine_rows, fine_y, at, n, fine_n);
      for (std::size_t i = 0; i < n; ++i) {
        noise_n[i] = (1.0f - half_rough) * noise_n[i] + half_rough * fine_n[i] - 0.5f;
      }
      std::size_t i = 0;
      for (; i + 4 <= n; i += 4) {
        __m128 r, gr, b;
        load_rgb_4(px + i * 3, r, gr, b);
        const __m128 l = luma_4(r, gr, b);
        _mm_storeu_ps(lum + i, l);
        // minps(1, l) is (1 < l ? 1 : l), std::min(l, 1) for every l, NaN included.
        _mm_storeu_ps(f + i, _mm_min_ps(_mm_set1_ps(1.0f), l));
      }
      for (; i < n; ++i) {
        lum[i] = luma(px[i * 3], px[i * 3 + 1], px[i * 3 + 2]);
        f[i] = std::min(lum[i], 1.0f);
      }
      table_values(tables.encode, f, f, n);
      // Strongest in the midtones, a fifth of that at black and white; brightness only. Four
      // at a time, the same operations lane by lane.
      const __m128 one = _mm_set1_ps(1.0f);
      for (i = 0; i + 4 <= n; i += 4) {
        const __m128 e = _mm_loadu_ps(f + i);
        const __m128 weight = _mm_add_ps(
            _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(4.0f), e), _mm_sub_ps(one, e)), _mm_set1_ps(0.2f));
        const __m128 v = _mm_add_ps(
            e, _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(amt), _mm_loadu_ps(noise_n + i)), weight));
        _mm_storeu_ps(f + i, _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), one));
      }
      for (; i < n; ++i) {
        const float e = f[i];
        f[i] = clamp01(e + amt * noise_n[i] * (4.0f * e * (1.0f - e) + 0.2f));
      }
      table_values(tables.decode, f, f, n);
      scale_by_luma(px, f, lum, n);  // black gets no grain
    }
  }
}

}  // namespace

void apply_effects(ImageView image, const EffectsInputs& in, const TransferTables& tables) {
  EffectsInputs sized = in;
  sized.width = image.width;
  sized.height = image.height;
  const std::optional<EffectsParams> p = plan_effects(sized, tables);
  if (p) run_rows(*p, run_effects, image, RowShape{0, lattice_scratch(*p)});
}

}  // namespace render::passes
