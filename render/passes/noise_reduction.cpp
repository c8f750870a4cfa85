#include "render/passes/noise_reduction.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "render/blur.h"
#include "render/pass.h"
#include "render/passes/planes.h"

namespace render::passes {

namespace {

// The guided filter's coefficient planes, box-blurred: filtered = a · luma + b.
struct GuidedCoefficients {
  Plane a;
  Plane b;
};

// The self-guided filter of the luma with box radius r and epsilon eps, up to its blurred
// coefficients. Four box blurs: the luma, its square, and the two coefficients; the square's
// plane and the mean's take the coefficients, and every blur after the first is in place.
GuidedCoefficients guided_coefficients(const Plane& luma, std::uint32_t w, std::uint32_t h,
                                       std::uint32_t r, float eps) {
  const std::size_t n = luma.size();
  Plane mean = box_blur(luma, w, h, r);
  Plane square(n);
  run_chunks(n, 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) square[i] = luma[i] * luma[i];
  });
  box_blur_in_place(square, w, h, r);
  // a goes over the squares' mean and b over the mean, each read only at its own index.
  Plane& a = square;
  Plane& b = mean;
  run_chunks(n, 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const float m = mean[i];
      // Rounding can make the variance slightly negative on flat areas; it counts as 0.
      const float v = std::max(square[i] - m * m, 0.0f);
      const float ai = v / (eps + v);
      a[i] = ai;
      b[i] = m - ai * m;
    }
  });
  box_blur_in_place(a, w, h, r);
  box_blur_in_place(b, w, h, r);
  return {std::move(a), std::move(b)};
}

struct NoiseReductionParams {
  float luma_strength = 0;
  float colour_strength = 0;
  const float* luma = nullptr;
  const float* cb = nullptr;
  const float* cr = nullptr;
  const float* a_bar = nullptr;  // the guided filter's blurred coefficients; null without it
  const float* b_bar = nullptr;
  const float* cb_blurred = nullptr;  // null without the colour part
  const float* cr_blurred = nullptr;
  const TransferTables* tables = nullptr;
};

// The blends go straight into the merge, a block at a time.
void run_noise_reduction(const NoiseReductionParams& p, ImageView image,
                         PixelRange pixels) noexcept {
  float luma[kPlaneBlock];
  float cb[kPlaneBlock];
  float cr[kPlaneBlock];
  for (std::size_t at = pixels.begin; at < pixels.end; at += kPlaneBlock) {
    const std::size_t m = std::min(kPlaneBlock, pixels.end - at);
    const float* l = p.luma + at;
    const float* b = p.cb + at;
    const float* r = p.cr + at;
    // A part that is left out hands its plane to the merge as the split made it.
    const float* luma_out = l;
    const float* cb_out = b;
    const float* cr_out = r;
    if (p.a_bar != nullptr) {
      const float* a_bar = p.a_bar + at;
      const float* b_bar = p.b_bar + at;
      for (std::size_t i = 0; i < m; ++i) {
        const float filtered = a_bar[i] * l[i] + b_bar[i];
        luma[i] = l[i] + (filtered - l[i]) * p.luma_strength;
      }
      luma_out = luma;
    }
    if (p.cb_blurred != nullptr) {
      const float* bb = p.cb_blurred + at;
      const float* rb = p.cr_blurred + at;
      for (std::size_t i = 0; i < m; ++i) {
        cb[i] = b[i] + (bb[i] - b[i]) * p.colour_strength;
        cr[i] = r[i] + (rb[i] - r[i]) * p.colour_strength;
      }
      cb_out = cb;
      cr_out = cr;
    }
    merge_pixels(*p.tables, luma_out, cb_out, cr_out, image.samples + at * 3, m);
  }
}

}  // namespace

NoiseParams noise_params(float noise, float color_noise, float render_scale) {
  NoiseParams p;
  const float twice = std::round(2.0f * render_scale);
  // A NaN scale gives the smallest radius; the blur limits a large one to the plane's size.
  const float r = twice > 1.0f ? twice : 1.0f;
  p.radius = r >= 4294967295.0f ? 4294967295u : static_cast<std::uint32_t>(r);
  const float amount = noise / 100.0f;
  p.epsilon = amount * amount * 0.004f;
  p.luma_strength = std::min(noise / 50.0f, 1.0f);
  p.colour_strength = std::min(color_noise / 25.0f, 1.0f);
  p.colour_sigma = std::max(render_scale, 0.25f) * (color_noise / 100.0f * 5.0f + 1.0f);
  return p;
}

void apply_noise_reduction(ImageView image, float noise, float color_noise, float render_scale,
                           const TransferTables& tables) {
  const std::uint32_t w = image.width;
  const std::uint32_t h = image.height;
  if (w == 0 || h == 0) return;
  const NoiseParams np = noise_params(noise, color_noise, render_scale);
  const bool with_luma = noise > 0;
  const bool with_colour = color_noise > 0;
  const LumaChromaPlanes planes = split_luma_chroma(image, tables);
  GuidedCoefficients guided;
  if (with_luma) guided = guided_coefficients(planes.luma, w, h, np.radius, np.epsilon);
  Plane cb_blurred;
  Plane cr_blurred;
  if (with_colour) {
    cb_blurred = gaussian_blur(planes.cb, w, h, np.colour_sigma);
    cr_blurred = gaussian_blur(planes.cr, w, h, np.colour_sigma);
  }
  NoiseReductionParams p;
  p.luma_strength = np.luma_strength;
  p.colour_strength = np.colour_strength;
  p.luma = planes.luma.data();
  p.cb = planes.cb.data();
  p.cr = planes.cr.data();
  if (with_luma) {
    p.a_bar = guided.a.data();
    p.b_bar = guided.b.data();
  }
  if (with_colour) {
    p.cb_blurred = cb_blurred.data();
    p.cr_blurred = cr_blurred.data();
  }
  p.tables = &tables;
  run_pixels(p, run_noise_reduction, image);
}

}  // namespace render::passes
