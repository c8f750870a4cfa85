/*
 * Splits the image into luma and two chroma planes, blurs the luma, and rebuilds each pixel from
 * its own luma and faded chroma. The blurred plane serves only to find edges and is never written
 * to the image. The per-pixel factor comes from defringe_keep, which tests for an edge first and
 * works out the hue only when there is one. Blocks share nothing but read-only planes, so they can
 * run in any order.
 */
#include "render/passes/defringe.h"

#include <algorithm>
#include <cmath>

#include "render/blur.h"
#include "render/pass.h"
#include "render/passes/planes.h"

namespace render::passes {

namespace {

constexpr float kPi = 3.1415927f;

}  // namespace

float defringe_hue(float r, float g, float b) {
  const float mx = std::max({r, g, b});
  const float mn = std::min({r, g, b});
  const float d = mx - mn;
  // Written as a negation so that a NaN difference also returns here, before the divisions by d.
  if (!(d > 0.000001f)) return 0.0f;
  float h;
  if (mx == r) {
    h = std::fmod((g - b) / d, 6.0f);
    // fmod keeps the sign of its first argument: for (1, 0, 0.5) it gives −0.5, which becomes 5.5
    // and so 330 degrees, inside the purple band.
    if (h < 0) h += 6.0f;
  } else if (mx == g) {
    h = (b - r) / d + 2.0f;
  } else {
    h = (r - g) / d + 4.0f;
  }
  return h * 60.0f;
}

float green_band_weight(float hue) {
  if (!(hue >= 70.0f && hue <= 165.0f)) return 0.0f;
  return std::sin((hue - 70.0f) / 95.0f * kPi);
}

float purple_band_weight(float hue) {
  if (!(hue >= 255.0f && hue <= 340.0f)) return 0.0f;
  return std::sin((hue - 255.0f) / 85.0f * kPi);
}

float defringe_keep(float luma, float blurred, float cb, float cr, float purple, float green) {
  // 0.049999997 is 0.06 − 0.01 in single precision.
  const float e =
      std::min(1.0f, std::max(0.0f, (std::fabs(luma - blurred) - 0.01f) / 0.049999997f));
  const float w = (3.0f - 2.0f * e) * (e * e);
  if (!(w > 0)) return 1.0f;
  const float be = luma + cb;
  const float re = luma + cr;
  // Green is solved from the luma equation, since only blue and red have a stored difference.
  const float ge = ((be * -0.0722f) + ((re * -0.2126f) + luma)) / 0.7152f;
  const float hue = defringe_hue(re, ge, be);
  // A grey pixel has hue 0, outside both bands: it keeps its (tiny) colour.
  const float wp = purple_band_weight(hue);
  const float wg = green_band_weight(hue);
  // The bands do not overlap, so one slider acts per hue: purple 10 at hue 297.5 on a full edge
  // gives 0.5, halving the chroma.
  const float f = w * ((green / 20.0f) * wg + wp * (purple / 20.0f));
  return 1.0f - std::min(f, 1.0f);
}

namespace {

struct DefringeParams {
  float purple = 0;
  float green = 0;
  const float* luma = nullptr;
  const float* blurred = nullptr;  // the luma's blur
  const float* cb = nullptr;
  const float* cr = nullptr;
  const TransferTables* tables = nullptr;
};

void run_defringe(const DefringeParams& p, ImageView image, PixelRange pixels) noexcept {
  float cb[kPlaneBlock];
  float cr[kPlaneBlock];
  for (std::size_t at = pixels.begin; at < pixels.end; at += kPlaneBlock) {
    const std::size_t m = std::min(kPlaneBlock, pixels.end - at);
    const float* l = p.luma + at;
    const float* bl = p.blurred + at;
    const float* b = p.cb + at;
    const float* r = p.cr + at;
    for (std::size_t i = 0; i < m; ++i) {
      const float keep = defringe_keep(l[i], bl[i], b[i], r[i], p.purple, p.green);
      cb[i] = b[i] * keep;
      cr[i] = r[i] * keep;
    }
    merge_pixels(*p.tables, l, cb, cr, image.samples + at * 3, m);
  }
}

}  // namespace

void apply_defringe(ImageView image, float purple, float green, const TransferTables& tables) {
  const std::uint32_t w = image.width;
  const std::uint32_t h = image.height;
  if (w == 0 || h == 0) return;
  const LumaChromaPlanes planes = split_luma_chroma(image, tables);
  // The blur is in output pixels: a fringe is a few pixels wide at any scale.
  const Plane blurred = gaussian_blur(planes.luma, w, h, 2.0f);
  // The params hold bare pointers into `planes` and `blurred`, which must outlive the run.
  DefringeParams p;
  p.purple = purple;
  p.green = green;
  p.luma = planes.luma.data();
  p.blurred = blurred.data();
  p.cb = planes.cb.data();
  p.cr = planes.cr.data();
  p.tables = &tables;
  run_pixels(p, run_defringe, image);
}

}  // namespace render::passes
