#include "render/passes/colour.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

#include "render/pass.h"
#include "render/passes/encoded_values.h"
#include "settings/hue.h"

namespace render::passes {

namespace {

// The band centres with Reds again at 360, so that every hue lies between two of them.
constexpr float kCentres[9] = {0, 30, 60, 120, 180, 240, 270, 300, 360};

// The two bands whose centres enclose a hue, and the weight of each (summing to 1).
struct BandWeights {
  int a = 0;
  int b = 1;
  float wa = 1;
  float wb = 0;

  float sum(const settings::Bands& v) const { return wa * v[a] + wb * v[b]; }
};

// `hue` is within 0..360 (the pixel's own), where fmod by 360 only takes 360 to 0.
BandWeights band_weights(float hue) {
  const float h = hue < 360.0f ? hue : 0.0f;
  int j = 0;
  while (j < 7 && !(h < kCentres[j + 1])) ++j;
  const float t = (h - kCentres[j]) / (kCentres[j + 1] - kCentres[j]);
  return {j, (j + 1) % 8, 1.0f - t, t};
}

}  // namespace

std::array<float, 3> grading_tint(const settings::Wheel& wheel) {
  if (!(wheel.saturation > 0)) return {0, 0, 0};
  float h = std::fmod(wheel.hue, 360.0f);
  if (h < 0.0f) h += 360.0f;
  h /= 60.0f;
  const float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
  float r = 1, g = 0, b = x;  // sector 5
  switch (static_cast<int>(std::floor(h))) {
    case 0:
      r = 1, g = x, b = 0;
      break;
    case 1:
      r = x, g = 1, b = 0;
      break;
    case 2:
      r = 0, g = 1, b = x;
      break;
    case 3:
      r = 0, g = x, b = 1;
      break;
    case 4:
      r = x, g = 0, b = 1;
      break;
    default:
      break;
  }
  const float l = luma(r, g, b);
  const float k = wheel.saturation / 100.0f * 0.25f;
  return {k * (r - l), k * (g - l), k * (b - l)};
}

ColourInputs colour_inputs(const settings::Settings& s) {
  ColourInputs in;
  in.sat_factor = 1.0f + s.saturation / 100.0f;
  in.vib = s.vibrance / 100.0f;
  in.hsl = s.hsl;
  for (std::size_t i = 0; i < settings::band_count; ++i) {
    if (s.hsl.hue[i] != 0 || s.hsl.saturation[i] != 0 || s.hsl.luminance[i] != 0) {
      in.hsl_active = true;
    }
  }
  in.black_white = s.black_white;
  in.bw_mix = s.bw_mix;
  const settings::Wheel* wheels[4] = {&s.grading.shadows, &s.grading.midtones,
                                      &s.grading.highlights, &s.grading.global};
  for (int i = 0; i < 4; ++i) {
    if (wheels[i]->saturation > 0 || wheels[i]->luminance != 0) in.grading_active = true;
    in.tints.tint[i] = grading_tint(*wheels[i]);
    in.wheel_lum[i] = wheels[i]->luminance;
  }
  in.centre = 0.5f - 0.25f * s.grading.balance / 100.0f;
  in.width = 0.1f + 0.4f * s.grading.blending / 100.0f;
  in.shadow_tint = s.calibration.shadow_tint / 100.0f;
  in.active = s.calibration.shadow_tint != 0 || in.grading_active || s.vibrance != 0 ||
              s.saturation != 0 || in.hsl_active || s.black_white;
  return in;
}

namespace {

struct ColourParams {
  ColourInputs in;
  // Per band, as the pixel loop weighs them: the hue turn in degrees (30 per full slider), and
  // the saturation, luminance and black-and-white mix as slider / 100.
  settings::Bands hue_degrees{};
  settings::Bands saturation{};
  settings::Bands luminance{};
  settings::Bands bw{};
  const TransferTables* tables = nullptr;
};

ColourParams plan_colour(const ColourInputs& in, const TransferTables& tables) {
  ColourParams p;
  p.in = in;
  for (std::size_t i = 0; i < settings::band_count; ++i) {
    p.hue_degrees[i] = in.hsl.hue[i] / 100.0f * 30.0f;
    p.saturation[i] = in.hsl.saturation[i] / 100.0f;
    p.luminance[i] = in.hsl.luminance[i] / 100.0f;
    p.bw[i] = in.bw_mix[i] / 100.0f;
  }
  p.tables = &tables;
  return p;
}

constexpr std::size_t kBlock = 256;

// Step 2: the hue (degrees) and chroma of an encoded pixel, used unchanged by every later step.
inline void hue_chroma(float r, float g, float b, float& hue, float& c) {
  const float mx = std::max(std::max(r, g), b);
  const float mn = std::min(std::min(r, g), b);
  c = mx - mn;
  hue = 0.0f;
  if (c <= 1e-6f) {
    c = 0.0f;
  } else if (r == mx) {
    // (g − b) / c lies within −1..1, where fmod by 6 changes nothing.
    float h = (g - b) / c;
    if (h < 0.0f) h += 6.0f;
    hue = 60.0f * h;
  } else if (g == mx) {
    hue = 60.0f * ((b - r) / c + 2.0f);
  } else {
    hue = 60.0f * ((r - g) / c + 4.0f);
  }
}

// Step 3: saturation and vibrance.
inline void saturate(const ColourInputs& in, float hue, float c, float& r, float& g, float& b) {
  const float lp = luma(r, g, b);
  // Skin tones get half of a positive vibrance; a negative one is not halved.
  const float k = in.vib > 0.0f && hue >= 15.0f && hue < 55.0f ? 0.5f : 1.0f;
  const float boost = 1.0f + k * ((1.0f - c) * (1.0f - c)) * in.vib;
  r = (r - lp) * in.sat_factor * boost + lp;
  g = (g - lp) * in.sat_factor * boost + lp;
  b = (b - lp) * in.sat_factor * boost + lp;
}

// Steps 2 and 3 on four pixels at once: every branch worked out and the lanes chosen by masks,
// the same operations lane by lane as hue_chroma and saturate. Encoded values are never NaN
// or −0 (they come from the tables or the exact curve), so max, min and the comparisons agree
// with the scalar forms.
inline void hue_saturate_4(const ColourInputs& in, bool saturation, float* rp, float* gp, float* bp,
                           float* hue_out, float* c_out) {
  __m128 r = _mm_loadu_ps(rp);
  __m128 g = _mm_loadu_ps(gp);
  __m128 b = _mm_loadu_ps(bp);
  const __m128 mx = _mm_max_ps(_mm_max_ps(r, g), b);
  const __m128 mn = _mm_min_ps(_mm_min_ps(r, g), b);
  __m128 c = _mm_sub_ps(mx, mn);
  const __m128 grey = _mm_cmple_ps(c, _mm_set1_ps(1e-6f));
  const __m128 sixty = _mm_set1_ps(60.0f);
  __m128 hr = _mm_div_ps(_mm_sub_ps(g, b), c);
  hr = _mm_add_ps(hr, _mm_and_ps(_mm_cmplt_ps(hr, _mm_setzero_ps()), _mm_set1_ps(6.0f)));
  hr = _mm_mul_ps(sixty, hr);
  const __m128 hg =
      _mm_mul_ps(sixty, _mm_add_ps(_mm_div_ps(_mm_sub_ps(b, r), c), _mm_set1_ps(2.0f)));
  const __m128 hb =
      _mm_mul_ps(sixty, _mm_add_ps(_mm_div_ps(_mm_sub_ps(r, g), c), _mm_set1_ps(4.0f)));
  const __m128 is_r = _mm_cmpeq_ps(r, mx);
  const __m128 is_g = _mm_andnot_ps(is_r, _mm_cmpeq_ps(g, mx));
  __m128 hue = _mm_or_ps(_mm_and_ps(is_r, hr),
                         _mm_or_ps(_mm_and_ps(is_g, hg), _mm_andnot_ps(_mm_or_ps(is_r, is_g), hb)));
  hue = _mm_andnot_ps(grey, hue);
  c = _mm_andnot_ps(grey, c);
  if (saturation) {
    const __m128 lp = _mm_add_ps(
        _mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.2126f), r), _mm_mul_ps(_mm_set1_ps(0.7152f), g)),
        _mm_mul_ps(_mm_set1_ps(0.0722f), b));
    const __m128 skin =
        _mm_and_ps(_mm_cmpge_ps(hue, _mm_set1_ps(15.0f)), _mm_cmplt_ps(hue, _mm_set1_ps(55.0f)));
    const __m128 halve = in.vib > 0.0f ? skin : _mm_setzero_ps();
    const __m128 k =
        _mm_or_ps(_mm_and_ps(halve, _mm_set1_ps(0.5f)), _mm_andnot_ps(halve, _mm_set1_ps(1.0f)));
    const __m128 u = _mm_sub_ps(_mm_set1_ps(1.0f), c);
    const __m128 boost = _mm_add_ps(
        _mm_set1_ps(1.0f), _mm_mul_ps(_mm_mul_ps(k, _mm_mul_ps(u, u)), _mm_set1_ps(in.vib)));
    const __m128 sat = _mm_set1_ps(in.sat_factor);
    r = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_sub_ps(r, lp), sat), boost), lp);
    g = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_sub_ps(g, lp), sat), boost), lp);
    b = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_sub_ps(b, lp), sat), boost), lp);
    _mm_storeu_ps(rp, r);
    _mm_storeu_ps(gp, g);
    _mm_storeu_ps(bp, b);
  }
  _mm_storeu_ps(hue_out, hue);
  _mm_storeu_ps(c_out, c);
}

// Steps 4 to 8 on one pixel's encoded values, with its hue and chroma from step 2.
[[gnu::always_inline]] inline void colour_rest(const ColourParams& p, float hue, float c, float& r,
                                               float& g, float& b) {
  const ColourInputs& in = p.in;
  const TransferTables& tables = *p.tables;
  const bool mixer = c > 1e-4f && in.hsl_active;
  BandWeights w;
  if (mixer || in.black_white) w = band_weights(hue);

  if (mixer) {
    const settings::Rgb turned = settings::shift_hue({r, g, b}, w.sum(p.hue_degrees));
    const float ds = 1.0f + w.sum(p.saturation);
    const float x = luma(turned.r, turned.g, turned.b);
    const float gain = std::exp2(std::min(2.0f * c, 1.0f) * w.sum(p.luminance) * 0.8f);
    r = ((turned.r - x) * ds + x) * gain;
    g = ((turned.g - x) * ds + x) * gain;
    b = ((turned.b - x) * ds + x) * gain;
  }

  if (in.black_white) {
    const float lin =
        luma(table_at(tables.decode, r), table_at(tables.decode, g), table_at(tables.decode, b));
    const float f = std::exp2(std::min(2.0f * c, 1.0f) * 1.2f * w.sum(p.bw));
    const float y = std::min(f * lin, 1.0f);
    r = g = b = table_at(tables.encode, y);
  }

  if (in.grading_active) {
    const float l = clamp01(luma(r, g, b));
    const float s = smoothstep(clamp01((l - (in.centre - in.width)) / (2.0f * in.width)));
    const float ws = 1.0f - s;
    const float wh = s;
    const float wm = clamp01(1.0f - std::fabs(l - in.centre) / (in.width + 0.25f));
    const auto& t = in.tints.tint;
    const float lum = 1.0f + 0.4f *
                                 (ws * in.wheel_lum[0] + wm * in.wheel_lum[1] +
                                  wh * in.wheel_lum[2] + in.wheel_lum[3]) /
                                 100.0f;
    float* ch[3] = {&r, &g, &b};
    for (int k = 0; k < 3; ++k) {
      *ch[k] = (*ch[k] + ws * t[0][k] + wm * t[1][k] + wh * t[2][k] + t[3][k]) * lum;
    }
  }

  if (in.shadow_tint != 0.0f) {
    // Only green moves: towards magenta for a positive tint, towards green for a negative one.
    const float q = clamp01(luma(r, g, b) / 0.45f);
    g += (1.0f - smoothstep(q)) * (-0.05f * in.shadow_tint);
  }
}

// Whether steps 4 to 8 have anything to do.
inline bool has_rest(const ColourInputs& in) {
  return in.hsl_active || in.black_white || in.grading_active || in.shadow_tint != 0.0f;
}

inline bool has_saturation(const ColourInputs& in) {
  return in.sat_factor != 1.0f || in.vib != 0.0f;
}

// The pass over blocks of pixels: the encoding, steps 2 and 3 and the decoding go four values
// at a time over the whole block, and any pixel gets the bits it would get on its own.
void run_colour(const ColourParams& p, const RowTarget& t, RowRange rows) noexcept {
  // A copy the pixel stores cannot alias, so its fields stay in registers.
  const ColourParams local = p;
  const TransferTables& tables = *p.tables;
  const bool saturation = has_saturation(local.in);
  const bool rest = has_rest(local.in);
  const std::uint32_t w = t.image.width;
  float v[kBlock * 3];
  float r[kBlock];
  float g[kBlock];
  float b[kBlock];
  float hue[kBlock];
  float c[kBlock];
  for (std::uint32_t y = rows.begin; y < rows.end; ++y) {
    float* row = t.image.row(y);
    for (std::size_t at = 0; at < w; at += kBlock) {
      const std::size_t n = std::min<std::size_t>(kBlock, w - at);
      float* px = row + at * 3;
      encode_values(tables, px, v, n * 3);
      std::size_t i = 0;
      for (; i + 4 <= n; i += 4) {
        __m128 rv, gv, bv;
        load_rgb_4(v + i * 3, rv, gv, bv);
        _mm_storeu_ps(r + i, rv);
        _mm_storeu_ps(g + i, gv);
        _mm_storeu_ps(b + i, bv);
      }
      for (; i < n; ++i) {
        r[i] = v[i * 3];
        g[i] = v[i * 3 + 1];
        b[i] = v[i * 3 + 2];
      }
      i = 0;
      for (; i + 4 <= n; i += 4) {
        hue_saturate_4(local.in, saturation, r + i, g + i, b + i, hue + i, c + i);
      }
      for (; i < n; ++i) {
        hue_chroma(r[i], g[i], b[i], hue[i], c[i]);
        if (saturation) saturate(local.in, hue[i], c[i], r[i], g[i], b[i]);
      }
      if (rest) {
        for (std::size_t k = 0; k < n; ++k) colour_rest(local, hue[k], c[k], r[k], g[k], b[k]);
      }
      std::size_t k = 0;
      for (; k + 4 <= n; k += 4) {
        // clamp01 lane by lane.
        const auto held = [](const float* c) {
          return _mm_min_ps(_mm_max_ps(_mm_loadu_ps(c), _mm_setzero_ps()), _mm_set1_ps(1.0f));
        };
        store_rgb_4(v + k * 3, held(r + k), held(g + k), held(b + k));
      }
      for (; k < n; ++k) {
        v[k * 3] = clamp01(r[k]);
        v[k * 3 + 1] = clamp01(g[k]);
        v[k * 3 + 2] = clamp01(b[k]);
      }
      table_values(tables.decode, v, px, n * 3);
    }
  }
}

}  // namespace

void apply_colour(ImageView image, const TransferTables& tables, const ColourInputs& in) {
  run_rows(plan_colour(in, tables), run_colour, image);
}

}  // namespace render::passes
