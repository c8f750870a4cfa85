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

// The per-pixel part of a mask's values.
struct LocalParams {
  float gain_r = 1;  // white balance × exposure, per channel
  float gain_g = 1;
  float gain_b = 1;
  bool tone = false;   // any of contrast, highlights, shadows, whites, blacks
  float contrast = 0;  // each slider / 100
  float highlights = 0;
  float shadows = 0;
  float whites = 0;
  float blacks = 0;
  float saturation = 1;  // 1 + slider / 100
  const TransferTables* tables = nullptr;
};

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

// A mask's per-pixel values on n ≤ kBlock pixels: the gains, the tone curve on the encoded luma
// (one gain for R, G and B; black stays black), saturation about the luma, then the range
// compression. Each step goes over the whole block before the next, so that the table reads go
// four at a time (encode_values and decode_values), four pixels at a time where it can, and any
// pixel gets the bits it would get on its own.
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
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128 r = _mm_loadu_ps(red + i);
    __m128 g = _mm_loadu_ps(green + i);
    __m128 b = _mm_loadu_ps(blue + i);
    compress_range_4(r, g, b);
    _mm_storeu_ps(red + i, r);
    _mm_storeu_ps(green + i, g);
    _mm_storeu_ps(blue + i, b);
  }
  for (; i < n; ++i) compress_range(red[i], green[i], blue[i]);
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

// Each channel of the image towards its own blur, by `amount` (0..1), through one plane.
void soften(ImageView image, float amount, float sigma) {
  const std::size_t n = std::size_t{image.width} * image.height;
  Plane plane;
  plane.resize(n);
  for (int c = 0; c < 3; ++c) {
    run_chunks(n, 3, [&](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) plane[k] = image.samples[k * 3 + c];
    });
    gaussian_blur_in_place(plane, image.width, image.height, sigma);
    run_chunks(n, 3, [&](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) {
        float& v = image.samples[k * 3 + c];
        v = v + amount * (plane[k] - v);
      }
    });
  }
}

void run_adjust(const LocalParams& p, ImageView image, PixelRange pixels) noexcept {
  for (std::size_t b = pixels.begin; b < pixels.end; b += kBlock) {
    adjust_block(p, image.samples + b * 3, std::min(kBlock, pixels.end - b));
  }
}

struct BlendParams {
  LocalParams values;           // for the one-sweep blend
  const float* copy = nullptr;  // the developed copy, for the blend of a copy
  const float* coverage = nullptr;
};

// The per-pixel values of a mask and its blend in one sweep, without a copy: the same
// operations on each pixel as adjusting a copy and blending it back.
void run_adjust_and_blend(const BlendParams& p, ImageView image, PixelRange pixels) noexcept {
  float a[kBlock * 3];
  for (std::size_t b = pixels.begin; b < pixels.end; b += kBlock) {
    const std::size_t count = std::min(kBlock, pixels.end - b);
    const float* w = p.coverage + b;
    // Most blocks of a small mask lie wholly outside it.
    if (std::none_of(w, w + count, [](float k) { return k > 0.0f; })) continue;
    float* px = image.samples + b * 3;
    std::copy(px, px + count * 3, a);
    adjust_block(p.values, a, count);
    for (std::size_t i = 0; i < count; ++i) {
      const float k = w[i];
      if (!(k > 0.0f)) continue;
      for (int c = 0; c < 3; ++c)
        px[i * 3 + c] = px[i * 3 + c] + (a[i * 3 + c] - px[i * 3 + c]) * k;
    }
  }
}

// image += (copy − image) × coverage for every pixel whose coverage is above 0; the others are
// not touched.
void run_blend(const BlendParams& p, ImageView image, PixelRange pixels) noexcept {
  for (std::size_t k = pixels.begin; k < pixels.end; ++k) {
    const float w = p.coverage[k];
    if (!(w > 0.0f)) continue;
    float* px = image.samples + k * 3;
    const float* a = p.copy + k * 3;
    for (int c = 0; c < 3; ++c) px[c] = px[c] + (a[c] - px[c]) * w;
  }
}

// Whether any weight is above 0: a mask that covers nothing of this output (painted elsewhere,
// or cropped away) need not develop a copy that its blend would not use.
bool any_coverage(std::span<const float> plane) {
  std::atomic<bool> any{false};
  run_chunks(plane.size(), 1, [&](std::size_t begin, std::size_t end) {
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

}  // namespace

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
    BlendParams blend;
    blend.values = params;
    blend.coverage = plane.data();
    if (!needs_copy(l)) {
      run_pixels(blend, run_adjust_and_blend, image);
    } else if (any_coverage(plane)) {
      // One copy buffer serves every mask that needs one: each starts as a full copy.
      if (copy.samples.empty()) copy = make_image(image.width, image.height);
      parallel_copy(image, copy);
      run_pixels(params, run_adjust, copy);
      if (l.dehaze != 0) dehaze(copy, l.dehaze, in.output_diagonal, *in.tables);
      texture_clarity(copy, l.texture, l.clarity, in.output_diagonal, *in.tables);
      if (l.sharpness > 0) {
        apply_sharpening(copy, l.sharpness, std::max(in.render_scale, 0.35f), 0.0f, *in.tables);
      } else if (l.sharpness < 0) {
        soften(copy, std::fabs(l.sharpness) / 100.0f, std::max(2.0f * in.render_scale, 0.6f));
      }
      blend.copy = copy.samples.data();
      run_pixels(blend, run_blend, image);
    }
    if (cancel()) return base::fail(RenderError::Cancelled);
  }
  return true;
}

}  // namespace render::passes
