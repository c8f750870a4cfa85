#include "render/passes/colour.h"

#include <algorithm>
#include <cmath>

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

BandWeights band_weights(float hue) {
  float h = std::fmod(hue, 360.0f);
  if (h < 0.0f) h += 360.0f;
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
    case 0: r = 1, g = x, b = 0; break;
    case 1: r = x, g = 1, b = 0; break;
    case 2: r = 0, g = 1, b = x; break;
    case 3: r = 0, g = x, b = 1; break;
    case 4: r = x, g = 0, b = 1; break;
    default: break;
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

std::optional<ColourParams> plan_colour(const ColourInputs& in, const TransferTables& tables) {
  if (!in.active) return std::nullopt;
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

void colour_pixel(const ColourParams& p, float* px) noexcept {
  const ColourInputs& in = p.in;
  const TransferTables& tables = *p.tables;
  float r = encode_value(tables, px[0]);
  float g = encode_value(tables, px[1]);
  float b = encode_value(tables, px[2]);

  // Hue (degrees) and chroma of the encoded pixel, used unchanged by every step below.
  const float mx = std::max(std::max(r, g), b);
  const float mn = std::min(std::min(r, g), b);
  float c = mx - mn;
  float hue = 0.0f;
  if (c <= 1e-6f) {
    c = 0.0f;
  } else if (r == mx) {
    float h = std::fmod((g - b) / c, 6.0f);
    if (h < 0.0f) h += 6.0f;
    hue = 60.0f * h;
  } else if (g == mx) {
    hue = 60.0f * ((b - r) / c + 2.0f);
  } else {
    hue = 60.0f * ((r - g) / c + 4.0f);
  }

  if (in.sat_factor != 1.0f || in.vib != 0.0f) {
    const float lp = luma(r, g, b);
    // Skin tones get half of a positive vibrance; a negative one is not halved.
    const float k = in.vib > 0.0f && hue >= 15.0f && hue < 55.0f ? 0.5f : 1.0f;
    const float boost = 1.0f + k * ((1.0f - c) * (1.0f - c)) * in.vib;
    r = (r - lp) * in.sat_factor * boost + lp;
    g = (g - lp) * in.sat_factor * boost + lp;
    b = (b - lp) * in.sat_factor * boost + lp;
  }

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
    const float lin = luma(lookup(tables.decode, r), lookup(tables.decode, g),
                           lookup(tables.decode, b));
    const float f = std::exp2(std::min(2.0f * c, 1.0f) * 1.2f * w.sum(p.bw));
    const float y = std::min(f * lin, 1.0f);
    r = g = b = lookup(tables.encode, y);
  }

  if (in.grading_active) {
    const float l = clamp01(luma(r, g, b));
    const float s = smoothstep(clamp01((l - (in.centre - in.width)) / (2.0f * in.width)));
    const float ws = 1.0f - s;
    const float wh = s;
    const float wm = clamp01(1.0f - std::fabs(l - in.centre) / (in.width + 0.25f));
    const auto& t = in.tints.tint;
    const float lum = 1.0f + 0.4f * (ws * in.wheel_lum[0] + wm * in.wheel_lum[1] +
                                     wh * in.wheel_lum[2] + in.wheel_lum[3]) / 100.0f;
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

  px[0] = lookup(tables.decode, clamp01(r));
  px[1] = lookup(tables.decode, clamp01(g));
  px[2] = lookup(tables.decode, clamp01(b));
}

void run_colour(const ColourParams& p, const RowTarget& t, RowRange rows) noexcept {
  const std::uint32_t w = t.image.width;
  for (std::uint32_t y = rows.begin; y < rows.end; ++y) {
    float* px = t.image.row(y);
    for (std::uint32_t x = 0; x < w; ++x, px += 3) colour_pixel(p, px);
  }
}

void apply_colour(ImageView image, const TransferTables& tables, const ColourInputs& in) {
  ColourInputs all = in;
  all.active = true;
  run_rows(*plan_colour(all, tables), run_colour, image);
}

bool develop_colour(const RenderContext& c, ImageView image) {
  const std::optional<ColourParams> p = plan_colour(colour_inputs(c.settings), c.tables);
  if (!p) return false;
  run_rows(*p, run_colour, image);
  return true;
}

}  // namespace render::passes
