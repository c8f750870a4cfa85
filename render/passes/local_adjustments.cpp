#include "render/passes/local_adjustments.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>

#include "render/blur.h"
#include "render/pass.h"
#include "render/passes/dehaze.h"
#include "render/passes/encoded_values.h"
#include "render/passes/masks.h"
#include "render/passes/sharpen.h"
#include "render/passes/texture_clarity.h"

namespace render::passes {

namespace {

// (b > a ? b : a): skips a NaN b but keeps a NaN a, as maxps(b, a) does, so the vector and the
// scalar compress below agree bit for bit. Not the curves pass's helper, which skips either NaN.
inline float max_skipping_nan(float a, float b) {
  return b > a ? b : a;
}

// Pixels past white towards their own luma until the largest channel is 1, as the curves pass
// does: the colour desaturates instead of clipping channel by channel.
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

// The tone step on one encoded luma, e to max(e', 0).
inline float tone_shift(const LocalParams& p, float e) {
  const float q = std::min(e, 1.0f);
  const float hw = smoothstep(clamp01((q - 0.45f) / 0.55f));
  const float sw = 1.0f - smoothstep(clamp01(q / 0.55f));
  const float r = 1.0f - q;
  const float shifted = e + 1.6f * p.contrast * (q - 0.45f) * q * r +
                        0.25f * p.shadows * sw * sw * r + 0.25f * p.highlights * hw * hw +
                        0.25f * p.whites * q * q * q + 0.2f * p.blacks * r * r * r;
  return shifted > 0.0f ? shifted : 0.0f;
}

// The one-pixel form of local_adjust_pixel; the loops run adjust_block, which does the same.
inline void adjust_pixel(const LocalParams& p, float* px) noexcept {
  px[0] *= p.gain_r;
  px[1] *= p.gain_g;
  px[2] *= p.gain_b;
  if (p.tone) {
    const float l = luma(px[0], px[1], px[2]);
    if (l > 1e-6f) {
      const float d = decode_value(*p.tables, tone_shift(p, encode_value(*p.tables, l)));
      const float k = d / l;
      px[0] *= k;
      px[1] *= k;
      px[2] *= k;
    }
  }
  if (p.saturation != 1.0f) {
    const float l = luma(px[0], px[1], px[2]);
    for (int c = 0; c < 3; ++c) {
      const float v = (px[c] - l) * p.saturation + l;
      px[c] = v > 0.0f ? v : 0.0f;
    }
  }
  compress(px);
}

// Pixels per block of the block form: its luma and encoded planes stay on the stack.
constexpr std::size_t kBlock = 256;

// tone_shift on four encoded lumas: the same operations lane by lane (min(1, e) picks as
// std::min(e, 1) does, max(e', 0) and clamp01 turn NaN into 0).
[[gnu::always_inline]] inline void tone_shift_4(const LocalParams& p, float* enc) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 two = _mm_set1_ps(2.0f);
  const __m128 three = _mm_set1_ps(3.0f);
  const __m128 k045 = _mm_set1_ps(0.45f);
  const __m128 k055 = _mm_set1_ps(0.55f);
  const auto smooth4 = [&](__m128 t) {
    return _mm_mul_ps(_mm_mul_ps(t, t), _mm_sub_ps(three, _mm_mul_ps(two, t)));
  };
  const auto clamp4 = [&](__m128 v) { return _mm_min_ps(_mm_max_ps(v, zero), one); };
  const __m128 e = _mm_loadu_ps(enc);
  const __m128 q = _mm_min_ps(one, e);
  const __m128 hw = smooth4(clamp4(_mm_div_ps(_mm_sub_ps(q, k045), k055)));
  const __m128 sw = _mm_sub_ps(one, smooth4(clamp4(_mm_div_ps(q, k055))));
  const __m128 r = _mm_sub_ps(one, q);
  // e + 1.6·c·(q − 0.45)·q·r + 0.25·s·sw²·r + 0.25·h·hw² + 0.25·w·q³ + 0.2·b·r³, left to right.
  __m128 sum =
      _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(1.6f * p.contrast), _mm_sub_ps(q, k045)), q), r);
  sum = _mm_add_ps(e, sum);
  sum = _mm_add_ps(sum,
                   _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.25f * p.shadows), sw), sw), r));
  sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.25f * p.highlights), hw), hw));
  sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.25f * p.whites), q), q), q));
  sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.2f * p.blacks), r), r), r));
  _mm_storeu_ps(enc, _mm_max_ps(sum, zero));
}

// adjust_pixel of n ≤ kBlock pixels, each step over the whole block before the next, so that
// the table reads go four at a time (encode_values and decode_values): the same operations on
// each pixel as adjust_pixel.
void adjust_block(const LocalParams& p, float* px, std::size_t n) noexcept {
  // Planes of the block's channels: the loops over them vectorise, where loops over interleaved
  // pixels would not. Selects stand for the pixel form's branches; a factor of 1 changes nothing.
  float red[kBlock];
  float green[kBlock];
  float blue[kBlock];
  float lum[kBlock];
  for (std::size_t i = 0; i < n; ++i) {
    red[i] = px[i * 3] * p.gain_r;
    green[i] = px[i * 3 + 1] * p.gain_g;
    blue[i] = px[i * 3 + 2] * p.gain_b;
  }
  if (p.tone) {
    float enc[kBlock];
    for (std::size_t i = 0; i < n; ++i) lum[i] = luma(red[i], green[i], blue[i]);
    encode_values(*p.tables, lum, enc, n);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) tone_shift_4(p, enc + i);
    for (; i < n; ++i) {
      enc[i] = tone_shift(p, enc[i]);
    }
    decode_values(*p.tables, enc, enc, n);
    for (std::size_t k = 0; k < n; ++k) {
      const float f = enc[k] / lum[k];
      const float g = lum[k] > 1e-6f ? f : 1.0f;
      red[k] *= g;
      green[k] *= g;
      blue[k] *= g;
    }
  }
  if (p.saturation != 1.0f) {
    const float s = p.saturation;
    for (std::size_t i = 0; i < n; ++i) {
      const float l = luma(red[i], green[i], blue[i]);
      const float r = (red[i] - l) * s + l;
      const float g = (green[i] - l) * s + l;
      const float b = (blue[i] - l) * s + l;
      red[i] = r > 0.0f ? r : 0.0f;
      green[i] = g > 0.0f ? g : 0.0f;
      blue[i] = b > 0.0f ? b : 0.0f;
    }
  }
  // compress, pixel by pixel: towards the luma until the largest channel is 1, all 1 from a
  // luma of 1 on.
  std::size_t i = 0;
  {
    const __m128 one = _mm_set1_ps(1.0f);
    const auto select = [](__m128 mask, __m128 a, __m128 b) {
      return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
    };
    for (; i + 4 <= n; i += 4) {
      const __m128 r = _mm_loadu_ps(red + i);
      const __m128 g = _mm_loadu_ps(green + i);
      const __m128 b = _mm_loadu_ps(blue + i);
      // max_skipping_nan(a, b) is (b > a ? b : a), which maxps(b, a) gives.
      const __m128 m = _mm_max_ps(b, _mm_max_ps(g, r));
      const __m128 l = _mm_add_ps(
          _mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.2126f), r), _mm_mul_ps(_mm_set1_ps(0.7152f), g)),
          _mm_mul_ps(_mm_set1_ps(0.0722f), b));
      const __m128 s = _mm_div_ps(_mm_sub_ps(one, l), _mm_sub_ps(m, l));
      const __m128 over = _mm_cmpgt_ps(m, one);
      const __m128 white = _mm_cmpge_ps(l, one);
      const auto pull = [&](__m128 x) {
        const __m128 c = select(white, one, _mm_add_ps(_mm_mul_ps(_mm_sub_ps(x, l), s), l));
        return select(over, c, x);
      };
      _mm_storeu_ps(red + i, pull(r));
      _mm_storeu_ps(green + i, pull(g));
      _mm_storeu_ps(blue + i, pull(b));
    }
  }
  for (; i < n; ++i) {
    const float r = red[i];
    const float g = green[i];
    const float b = blue[i];
    const float m = max_skipping_nan(max_skipping_nan(r, g), b);
    const float l = luma(r, g, b);
    const float s = (1.0f - l) / (m - l);
    const bool over = m > 1.0f;
    const bool white = l >= 1.0f;
    const float cr = white ? 1.0f : (r - l) * s + l;
    const float cg = white ? 1.0f : (g - l) * s + l;
    const float cb = white ? 1.0f : (b - l) * s + l;
    red[i] = over ? cr : r;
    green[i] = over ? cg : g;
    blue[i] = over ? cb : b;
  }
  for (std::size_t i = 0; i < n; ++i) {
    px[i * 3] = red[i];
    px[i * 3 + 1] = green[i];
    px[i * 3 + 2] = blue[i];
  }
}

// Values that need more than the pixel itself: the mask then develops a whole copy.
bool needs_copy(const settings::Local& l) {
  return l.dehaze != 0 || l.texture != 0 || l.clarity != 0 || l.sharpness != 0;
}

std::size_t pixel_grain(std::uint32_t width) {
  return std::size_t{row_grain(width)} * width;
}

// Each channel of the image towards its own blur, by `amount` (0..1).
void soften(ImageView image, float amount, float sigma) {
  const std::size_t n = std::size_t{image.width} * image.height;
  Plane plane;
  plane.resize(n);
  for (int c = 0; c < 3; ++c) {
    parallel_chunks(n, pixel_grain(image.width), [&](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) plane[k] = image.samples[k * 3 + c];
    });
    const Plane blurred = gaussian_blur(plane, image.width, image.height, sigma);
    parallel_chunks(n, pixel_grain(image.width), [&](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) {
        float& v = image.samples[k * 3 + c];
        v = v + amount * (blurred[k] - v);
      }
    });
  }
}

// The per-pixel values of a mask and its blend in one sweep, without a copy: the same
// operations on each pixel as adjusting a copy and blending it back.
void adjust_and_blend(ImageView image, const LocalParams& p, std::span<const float> coverage) {
  const std::size_t n = std::size_t{image.width} * image.height;
  parallel_chunks(n, pixel_grain(image.width), [&](std::size_t begin, std::size_t end) {
    float a[kBlock * 3];
    for (std::size_t b = begin; b < end; b += kBlock) {
      const std::size_t count = std::min(kBlock, end - b);
      const float* w = coverage.data() + b;
      // Most blocks of a small mask lie wholly outside it.
      if (std::none_of(w, w + count, [](float k) { return k > 0.0f; })) continue;
      float* px = image.samples + b * 3;
      std::copy(px, px + count * 3, a);
      adjust_block(p, a, count);
      for (std::size_t i = 0; i < count; ++i) {
        const float k = w[i];
        if (!(k > 0.0f)) continue;
        for (int c = 0; c < 3; ++c)
          px[i * 3 + c] = px[i * 3 + c] + (a[i * 3 + c] - px[i * 3 + c]) * k;
      }
    }
  });
}

// Whether any weight is above 0: a mask that covers nothing of this output (painted elsewhere,
// or cropped away) need not develop a copy that its blend would not use.
bool any_coverage(std::span<const float> plane) {
  std::atomic<bool> any{false};
  parallel_chunks(plane.size(), 65536, [&](std::size_t begin, std::size_t end) {
    if (any.load(std::memory_order_relaxed)) return;
    for (std::size_t k = begin; k < end; ++k) {
      if (plane[k] > 0.0f) {
        any.store(true, std::memory_order_relaxed);
        return;
      }
    }
  });
  return any.load();
}

}  // namespace

LocalParams plan_local_adjust(const settings::Local& l, const TransferTables& tables) {
  LocalParams p;
  p.tables = &tables;
  float gr = std::exp2(0.45f * l.temperature / 100.0f);
  float gg = std::exp2(-0.35f * l.tint / 100.0f);
  float gb = std::exp2(-0.45f * l.temperature / 100.0f);
  // Normalised so that a grey pixel keeps its luma.
  const float y = 0.2126f * gr + 0.7152f * gg + 0.0722f * gb;
  gr /= y;
  gg /= y;
  gb /= y;
  const float e = std::exp2(l.exposure);
  p.gain_r = gr * e;
  p.gain_g = gg * e;
  p.gain_b = gb * e;
  p.contrast = l.contrast / 100.0f;
  p.highlights = l.highlights / 100.0f;
  p.shadows = l.shadows / 100.0f;
  p.whites = l.whites / 100.0f;
  p.blacks = l.blacks / 100.0f;
  p.tone = p.contrast != 0 || p.highlights != 0 || p.shadows != 0 || p.whites != 0 || p.blacks != 0;
  p.saturation = 1.0f + l.saturation / 100.0f;
  return p;
}

void local_adjust_pixel(const LocalParams& p, float* px) noexcept {
  adjust_pixel(p, px);
}

void apply_local_adjust(ImageView image, const LocalParams& p) {
  const std::size_t n = std::size_t{image.width} * image.height;
  parallel_chunks(n, pixel_grain(image.width), [&](std::size_t begin, std::size_t end) {
    for (std::size_t b = begin; b < end; b += kBlock) {
      adjust_block(p, image.samples + b * 3, std::min(kBlock, end - b));
    }
  });
}

void blend_by_coverage(ImageView image, ConstImageView copy, std::span<const float> coverage) {
  const std::size_t n = std::size_t{image.width} * image.height;
  parallel_chunks(n, pixel_grain(image.width), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      const float w = coverage[k];
      if (!(w > 0.0f)) continue;
      float* px = image.samples + k * 3;
      const float* a = copy.samples + k * 3;
      for (int c = 0; c < 3; ++c) px[c] = px[c] + (a[c] - px[c]) * w;
    }
  });
}

bool mask_applies(const settings::Mask& m) {
  if (!m.visible || !(m.amount > 0)) return false;
  const settings::Local& l = m.adjust;
  for (float v :
       {l.exposure, l.contrast, l.highlights, l.shadows, l.whites, l.blacks, l.temperature, l.tint,
        l.saturation, l.texture, l.clarity, l.dehaze, l.sharpness}) {
    if (v != 0) return true;
  }
  return false;
}

base::Result<bool, RenderError> apply_local_masks(ImageView image, const settings::Settings& s,
                                                  const LocalMaskInputs& in, CancelCheck cancel) {
  if (std::none_of(s.masks.begin(), s.masks.end(), mask_applies)) return false;
  // The coverage mapping has at least one pixel, which an empty image's plane would not hold.
  if (image.width == 0 || image.height == 0) return false;
  const CoverageMapping mapping = plan_coverage_mapping(in.geometry, image.width, image.height);
  // One plane serves every mask: each fill writes all of it.
  Plane plane;
  plane.resize(std::size_t{image.width} * image.height);
  std::uint64_t brush_left = in.brush_budget;
  RenderedImage copy;
  for (const settings::Mask& mask : s.masks) {
    if (!mask_applies(mask)) continue;
    {
      const PreparedMask prepared = prepare_mask(mask.area, in.full_width, in.full_height,
                                                 std::min(brush_left, kBrushCellBudget));
      brush_left -= std::min(brush_left, prepared.brush_work);
      fill_coverage_plane(prepared, mapping, mask.invert, mask.amount, plane);
    }
    const settings::Local& l = mask.adjust;
    const LocalParams params = plan_local_adjust(l, *in.tables);
    if (!needs_copy(l)) {
      adjust_and_blend(image, params, plane);
    } else if (any_coverage(plane)) {
      // One copy buffer serves every mask that needs one: each starts as a full copy.
      if (copy.samples.empty()) copy = make_image(image.width, image.height);
      parallel_copy(image, copy);
      apply_local_adjust(copy, params);
      if (l.dehaze != 0) dehaze(copy, l.dehaze, in.output_diagonal, *in.tables);
      texture_clarity(copy, l.texture, l.clarity, in.output_diagonal, *in.tables);
      if (l.sharpness > 0) {
        apply_sharpening(copy, l.sharpness, std::max(in.render_scale, 0.35f), 0.0f, *in.tables);
      } else if (l.sharpness < 0) {
        soften(copy, std::fabs(l.sharpness) / 100.0f, std::max(2.0f * in.render_scale, 0.6f));
      }
      blend_by_coverage(image, copy, plane);
    }
    if (cancel()) return base::fail(RenderError::Cancelled);
  }
  return true;
}

base::Result<bool, RenderError> develop_local_masks(const RenderContext& c, ImageView image,
                                                    CancelCheck cancel) {
  LocalMaskInputs in;
  in.geometry = c.geometry;
  in.full_width = c.geometry.source_width;
  in.full_height = c.geometry.source_height;
  in.render_scale = c.render_scale;
  in.output_diagonal = c.output_diagonal;
  in.tables = &c.tables;
  return apply_local_masks(image, c.settings, in, cancel);
}

}  // namespace render::passes
