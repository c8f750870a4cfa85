/*
 * Turns pixels into log2 luminance and multiplies pixels by gains of two to a per-pixel shift.
 * Image-wide functions split the work by rows and hand each row to a span function, which takes
 * four pixels at a time with SSE and finishes the remainder in scalar code. Both paths must keep
 * the same rules for NaN and limits, since a pixel's position decides which one it meets.
 */
#include "render/passes/stop_shift.h"

#include <algorithm>

#include "render/pass.h"
#include "render/passes/encoded_values.h"
#include "render/passes/exp_log.h"

namespace render::passes {

void log_luminance_values(const float* px, float* out, std::size_t n) {
  std::size_t i = 0;
  // Four pixels at a time, luminance_argument lane by lane: maxps gives (sum > floor ? sum :
  // floor), NaN to the floor.
  for (; i + 4 <= n; i += 4) {
    __m128 r, g, b;
    load_rgb_4(px + i * 3, r, g, b);
    // Added in the same order as in luminance_argument, because float sums round differently when
    // regrouped.
    const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.0722f), b),
                                             _mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.2126f), r),
                                                        _mm_mul_ps(_mm_set1_ps(0.7152f), g))),
                                  _mm_set1_ps(0.0001f));
    // The operand order matters: maxps returns its second operand when either is NaN, so swapping
    // them would let NaN through.
    _mm_storeu_ps(out + i, log2_4(_mm_max_ps(sum, _mm_set1_ps(0.0001f))));
  }
  for (; i < n; ++i) out[i] = luminance_argument(px + i * 3);
  // Finishes the tail: with n = 10 the vector loop wrote 0 to 7, so this takes 2 values from index
  // 8.
  log2_values(out + (n & ~std::size_t{3}), n & 3);
}

namespace {

void run_stop_shift(const float* const& shift, const RowTarget& t, RowRange rows) noexcept {
  const std::uint32_t w = t.image.width;
  float gains[kShiftBlock];
  for (std::uint32_t y = rows.begin; y < rows.end; ++y) {
    float* px = t.image.row(y);
    const float* s = shift + std::size_t{y} * w;
    for (std::size_t at = 0; at < w; at += kShiftBlock) {
      const std::size_t m = std::min<std::size_t>(kShiftBlock, w - at);
      // shift_stops overwrites its shifts with gains, so it gets a copy and the plane stays
      // intact.
      std::copy(s + at, s + at + m, gains);
      shift_stops(px + at * 3, gains, m);
    }
  }
}

}  // namespace

Plane log_luminance_plane(ConstImageView image) {
  const std::uint32_t w = image.width;
  Plane plane(std::size_t{w} * image.height);
  run_chunks(image.height, std::size_t{w} * 3, [&](std::size_t begin, std::size_t end) {
    // Row y writes only entries y × w up to (y + 1) × w, so chunks never overlap.
    for (std::size_t y = begin; y < end; ++y) {
      log_luminance_values(image.row(static_cast<std::uint32_t>(y)), plane.data() + y * w, w);
    }
  });
  return plane;
}

void shift_stops(float* px, float* shift, std::size_t n) {
  // Four pixels at a time, the steps below lane by lane: a NaN shift is held to 0 and left
  // out, and maxps / minps give the comparisons' choices for every other value, −0 and the
  // infinities included.
  std::size_t done = 0;
  for (; done + 4 <= n; done += 4) {
    const __m128 v = _mm_loadu_ps(shift + done);
    const __m128 number = _mm_cmpord_ps(v, v);
    const __m128 moves = _mm_and_ps(number, _mm_cmpneq_ps(v, _mm_setzero_ps()));
    // A shift of 5 is held to 3, a gain of 8; −4 becomes −3, a gain of 1/8.
    const __m128 held =
        _mm_min_ps(_mm_max_ps(_mm_and_ps(number, v), _mm_set1_ps(-3.0f)), _mm_set1_ps(3.0f));
    const __m128 gain = exp2_4(held);
    _mm_storeu_ps(shift + done, gain);
    float* p = px + done * 3;
    __m128 r, g, b;
    load_rgb_4(p, r, g, b);
    // Lanes outside the mask keep their original bits rather than relying on a multiplication by
    // 1.
    r = _mm_or_ps(_mm_and_ps(moves, _mm_mul_ps(r, gain)), _mm_andnot_ps(moves, r));
    g = _mm_or_ps(_mm_and_ps(moves, _mm_mul_ps(g, gain)), _mm_andnot_ps(moves, g));
    b = _mm_or_ps(_mm_and_ps(moves, _mm_mul_ps(b, gain)), _mm_andnot_ps(moves, b));
    store_rgb_4(p, r, g, b);
  }
  // At most three pixels remain from here.
  px += done * 3;
  shift += done;
  n -= done;
  bool flags[kShiftBlock];
  for (std::size_t at = 0; at < n; at += kShiftBlock) {
    const std::size_t m = std::min(kShiftBlock, n - at);
    float* s = shift + at;
    for (std::size_t i = 0; i < m; ++i) {
      const float v = s[i];
      // Recorded before the next line replaces NaN with 0, after which the two cases look alike.
      flags[i] = v != 0.0f && v == v;
      s[i] = v < -3.0f ? -3.0f : (v > 3.0f ? 3.0f : (v == v ? v : 0.0f));
    }
    exp2_values(s, s, m);
    float* p = px + at * 3;
    for (std::size_t i = 0; i < m; ++i, p += 3) {
      if (!flags[i]) continue;
      p[0] *= s[i];
      p[1] *= s[i];
      p[2] *= s[i];
    }
  }
}

// The plane must hold width × height entries in row order, as log_luminance_plane lays them out.
void apply_stop_shift(ImageView image, const Plane& shift) {
  const float* const s = shift.data();
  run_rows(s, run_stop_shift, image);
}

}  // namespace render::passes
