#include "settings/hue.h"

#include <cmath>

namespace settings {

namespace {

// Rec. 709 luma; the terms are summed in this order so that every caller gets the same bits.
inline float luma(float r, float g, float b) noexcept {
  return 0.7152f * g + 0.2126f * r + 0.0722f * b;
}

}  // namespace

Rgb shift_hue(Rgb c, float degrees) noexcept {
  // fmax/fmin skip a NaN component.
  const float mx = std::fmax(std::fmax(c.r, c.g), c.b);
  const float mn = std::fmin(std::fmin(c.r, c.g), c.b);
  const float d = mx - mn;
  if (d <= 1e-6f) return c;

  // Hue position in sixths of a turn; on ties red wins over green, green over blue.
  float h;
  if (mx == c.r) {
    h = std::fmod((c.g - c.b) / d, 6.0f);
    if (h < 0.0f) h += 6.0f;
  } else if (mx == c.g) {
    h = (c.b - c.r) / d + 2.0f;
  } else {
    h = (c.r - c.g) / d + 4.0f;
  }
  if (degrees == 0.0f) return c;

  const float l = luma(c.r, c.g, c.b);
  float hue = std::fmod(degrees + h * 60.0f, 360.0f);
  if (hue < 0.0f) hue += 360.0f;
  const float p = hue / 60.0f;
  const float x = 1.0f - std::fabs(std::fmod(p, 2.0f) - 1.0f);

  // `p >= 0` is false for NaN, which takes sector 0 like a negative p.
  const int sector = p >= 0.0f ? static_cast<int>(std::fmin(p, 6.0f)) : 0;
  // The unit colour of the new hue.
  Rgb u;
  // clang-format off
  switch (sector) {
    case 0: u = {1.0f, x, 0.0f}; break;
    case 1: u = {x, 1.0f, 0.0f}; break;
    case 2: u = {0.0f, 1.0f, x}; break;
    case 3: u = {0.0f, x, 1.0f}; break;
    case 4: u = {x, 0.0f, 1.0f}; break;
    default: u = {1.0f, 0.0f, x}; break;
  }
  // clang-format on
  const float lc = luma(u.r, u.g, u.b);
  return {(u.r - lc) * d + l, (u.g - lc) * d + l, (u.b - lc) * d + l};
}

}  // namespace settings
