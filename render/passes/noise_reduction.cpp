#include "render/passes/noise_reduction.h"

#include <algorithm>
#include <cmath>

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
// coefficients. Four box blurs: the luma, its square, and the two coefficients.
GuidedCoefficients guided_coefficients(const Plane& luma, std::uint32_t w, std::uint32_t h,
                                       std::uint32_t r, float eps) {
  const std::size_t n = luma.size();
  const Plane mean = box_blur(luma, w, h, r);
  Plane square(n);
  parallel_chunks(n, kPlaneGrain, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) square[i] = luma[i] * luma[i];
  });
  Plane mean_square = box_blur(square, w, h, r);
  // a goes over the squares and b over their mean, each read only at its own index.
  Plane& a = square;
  Plane& b = mean_square;
  parallel_chunks(n, kPlaneGrain, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const float m = mean[i];
      // Rounding can make the variance slightly negative on flat areas; it counts as 0.
      const float v = std::max(mean_square[i] - m * m, 0.0f);
      const float ai = v / (eps + v);
      a[i] = ai;
      b[i] = m - ai * m;
    }
  });
  return {box_blur(a, w, h, r), box_blur(b, w, h, r)};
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
  const NoiseParams p = noise_params(noise, color_noise, render_scale);
  const bool with_luma = noise > 0;
  const bool with_colour = color_noise > 0;
  const LumaChromaPlanes planes = split_luma_chroma(image, tables);
  GuidedCoefficients guided;
  if (with_luma) guided = guided_coefficients(planes.luma, w, h, p.radius, p.epsilon);
  Plane cb_blurred;
  Plane cr_blurred;
  if (with_colour) {
    cb_blurred = gaussian_blur(planes.cb, w, h, p.colour_sigma);
    cr_blurred = gaussian_blur(planes.cr, w, h, p.colour_sigma);
  }
  const std::size_t n = std::size_t{w} * h;
  // The blends go straight into the merge, a block at a time.
  parallel_chunks(n, kPlaneGrain, [&](std::size_t begin, std::size_t end) {
    float luma[kPlaneBlock];
    float cb[kPlaneBlock];
    float cr[kPlaneBlock];
    for (std::size_t at = begin; at < end; at += kPlaneBlock) {
      const std::size_t m = std::min(kPlaneBlock, end - at);
      const float* l = planes.luma.data() + at;
      const float* b = planes.cb.data() + at;
      const float* r = planes.cr.data() + at;
      // A part that is left out hands its plane to the merge as the split made it.
      const float* luma_out = l;
      const float* cb_out = b;
      const float* cr_out = r;
      if (with_luma) {
        const float* a_bar = guided.a.data() + at;
        const float* b_bar = guided.b.data() + at;
        for (std::size_t i = 0; i < m; ++i) {
          const float filtered = a_bar[i] * l[i] + b_bar[i];
          luma[i] = l[i] + (filtered - l[i]) * p.luma_strength;
        }
        luma_out = luma;
      }
      if (with_colour) {
        const float* bb = cb_blurred.data() + at;
        const float* rb = cr_blurred.data() + at;
        for (std::size_t i = 0; i < m; ++i) {
          cb[i] = b[i] + (bb[i] - b[i]) * p.colour_strength;
          cr[i] = r[i] + (rb[i] - r[i]) * p.colour_strength;
        }
        cb_out = cb;
        cr_out = cr;
      }
      merge_pixels(tables, luma_out, cb_out, cr_out, image.samples + at * 3, m);
    }
  });
}

bool develop_noise_reduction(const RenderContext& c, ImageView image) {
  const settings::Detail& d = c.settings.detail;
  if (!(d.noise > 0) && !(d.color_noise > 0)) return false;
  apply_noise_reduction(image, d.noise, d.color_noise, c.render_scale, c.tables);
  return true;
}

}  // namespace render::passes
