// sRGB-encoded values for the passes that judge brightness the way a viewer does. Within 0..1
// they come from the render's 4097-entry tables; above 1 the exact curve continues, so that
// values past white keep their order instead of collapsing onto 1.
#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "render/transfer.h"

namespace render::passes {

// The table read with linear interpolation at x, taken as 0 below 0 or NaN and as 1 above:
// the operations of render::lookup, with a 32-bit index (the scaled value lies within 0..4096),
// which converts far cheaper than a 64-bit unsigned one.
inline float table_at(const TransferTable& t, float x) {
  // maxss gives its second operand when either is NaN, which is exactly (x > 0 ? x : 0), and
  // minss then (c < 1 ? c : 1): the plain comparisons without a branch each.
  const float c =
      _mm_cvtss_f32(_mm_min_ss(_mm_max_ss(_mm_set_ss(x), _mm_setzero_ps()), _mm_set_ss(1.0f)));
  const float v = c * 4096.0f;
  int i = static_cast<int>(v);
  i = i < 4095 ? i : 4095;
  const float f = v - static_cast<float>(i);
  return (t[i + 1] - t[i]) * f + t[i];
}

// table_at of four values: the same operations lane by lane, the table read one lane at a
// time, each lane's two neighbouring entries in one load.
[[gnu::always_inline]] inline __m128 table_at_4(const TransferTable& t, __m128 x) {
  const __m128 c = _mm_min_ps(_mm_max_ps(x, _mm_setzero_ps()), _mm_set1_ps(1.0f));
  const __m128 v = _mm_mul_ps(c, _mm_set1_ps(4096.0f));
  __m128i i = _mm_cvttps_epi32(v);
  // min(i, 4095) with SSE2 alone.
  const __m128i top = _mm_set1_epi32(4095);
  const __m128i above = _mm_cmpgt_epi32(i, top);
  i = _mm_or_si128(_mm_andnot_si128(above, i), _mm_and_si128(above, top));
  const __m128 f = _mm_sub_ps(v, _mm_cvtepi32_ps(i));
  alignas(16) std::int32_t k[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(k), i);
  // Entries k and k + 1 of each lane as the low pair of a vector.
  const auto pair = [&](int lane) {
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(t.data() + k[lane])));
  };
  const __m128 ab = _mm_unpacklo_ps(pair(0), pair(1));  // t[k0] t[k1] t[k0+1] t[k1+1]
  const __m128 cd = _mm_unpacklo_ps(pair(2), pair(3));
  const __m128 lo = _mm_movelh_ps(ab, cd);
  const __m128 hi = _mm_movehl_ps(cd, ab);
  return _mm_add_ps(_mm_mul_ps(_mm_sub_ps(hi, lo), f), lo);
}

// out[i] = table_at(t, in[i]) for n values (in and out may be the same array).
inline void table_values(const TransferTable& t, const float* in, float* out, std::size_t n) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) _mm_storeu_ps(out + i, table_at_4(t, _mm_loadu_ps(in + i)));
  for (; i < n; ++i) out[i] = table_at(t, in[i]);
}

// Negative values and NaN encode to 0.
inline float encode_value(const TransferTables& t, float x) {
  return x > 1.0f ? 1.055f * std::pow(x, 0.41666666f) - 0.055f : table_at(t.encode, x);
}

inline float decode_value(const TransferTables& t, float y) {
  return y > 1.0f ? std::pow((y + 0.055f) / 1.055f, 2.4f) : table_at(t.decode, y);
}

// encode_value and decode_value of n values (in and out may be the same array): the tables for
// all, then the exact curve for the few above 1.
inline void encode_values(const TransferTables& t, const float* in, float* out, std::size_t n) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 x = _mm_loadu_ps(in + i);
    const int above = _mm_movemask_ps(_mm_cmpgt_ps(x, _mm_set1_ps(1.0f)));
    if (above == 0) {
      _mm_storeu_ps(out + i, table_at_4(t.encode, x));
    } else {
      for (std::size_t k = i; k < i + 4; ++k) out[k] = encode_value(t, in[k]);
    }
  }
  for (; i < n; ++i) out[i] = encode_value(t, in[i]);
}

inline void decode_values(const TransferTables& t, const float* in, float* out, std::size_t n) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 x = _mm_loadu_ps(in + i);
    const int above = _mm_movemask_ps(_mm_cmpgt_ps(x, _mm_set1_ps(1.0f)));
    if (above == 0) {
      _mm_storeu_ps(out + i, table_at_4(t.decode, x));
    } else {
      for (std::size_t k = i; k < i + 4; ++k) out[k] = decode_value(t, in[k]);
    }
  }
  for (; i < n; ++i) out[i] = decode_value(t, in[i]);
}

// Rec. 709 luma, the same weights on linear and on encoded values, summed left to right.
inline float luma(float r, float g, float b) {
  return 0.2126f * r + 0.7152f * g + 0.0722f * b;
}

// Four interleaved RGB pixels (twelve floats from px) as one vector per channel.
[[gnu::always_inline]] inline void load_rgb_4(const float* px, __m128& r, __m128& g, __m128& b) {
  const __m128 a = _mm_loadu_ps(px);      // r0 g0 b0 r1
  const __m128 m = _mm_loadu_ps(px + 4);  // g1 b1 r2 g2
  const __m128 c = _mm_loadu_ps(px + 8);  // b2 r3 g3 b3
  r = _mm_shuffle_ps(a, _mm_shuffle_ps(m, c, _MM_SHUFFLE(1, 1, 2, 2)), _MM_SHUFFLE(2, 0, 3, 0));
  g = _mm_shuffle_ps(_mm_shuffle_ps(a, m, _MM_SHUFFLE(0, 0, 1, 1)),
                     _mm_shuffle_ps(m, c, _MM_SHUFFLE(2, 2, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
  b = _mm_shuffle_ps(_mm_shuffle_ps(a, m, _MM_SHUFFLE(1, 1, 2, 2)), c, _MM_SHUFFLE(3, 0, 2, 0));
}

// The channel vectors of four pixels back into their interleaved twelve floats at px.
[[gnu::always_inline]] inline void store_rgb_4(float* px, __m128 r, __m128 g, __m128 b) {
  const __m128 a =
      _mm_shuffle_ps(_mm_unpacklo_ps(r, g), _mm_shuffle_ps(b, r, _MM_SHUFFLE(1, 1, 0, 0)),
                     _MM_SHUFFLE(2, 0, 1, 0));
  const __m128 m =
      _mm_shuffle_ps(_mm_shuffle_ps(g, b, _MM_SHUFFLE(1, 1, 1, 1)),
                     _mm_shuffle_ps(r, g, _MM_SHUFFLE(2, 2, 2, 2)), _MM_SHUFFLE(2, 0, 2, 0));
  const __m128 c =
      _mm_shuffle_ps(_mm_shuffle_ps(b, r, _MM_SHUFFLE(3, 3, 2, 2)),
                     _mm_shuffle_ps(g, b, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
  _mm_storeu_ps(px, a);
  _mm_storeu_ps(px + 4, m);
  _mm_storeu_ps(px + 8, c);
}

// luma of four pixels held channel by channel: the same operations lane by lane.
[[gnu::always_inline]] inline __m128 luma_4(__m128 r, __m128 g, __m128 b) {
  return _mm_add_ps(
      _mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.2126f), r), _mm_mul_ps(_mm_set1_ps(0.7152f), g)),
      _mm_mul_ps(_mm_set1_ps(0.0722f), b));
}

// Each pixel of n (from px) whose luma l[i] is above 1e-6 scaled by v[i] / l[i]; the others,
// black, left as they are. Four pixels at a time, the same operations as one at a time.
inline void scale_by_luma(float* px, const float* v, const float* l, std::size_t n) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 lum = _mm_loadu_ps(l + i);
    const __m128 k = _mm_div_ps(_mm_loadu_ps(v + i), lum);
    const __m128 lit = _mm_cmpgt_ps(lum, _mm_set1_ps(1e-6f));
    __m128 r, g, b;
    load_rgb_4(px + i * 3, r, g, b);
    r = _mm_or_ps(_mm_and_ps(lit, _mm_mul_ps(r, k)), _mm_andnot_ps(lit, r));
    g = _mm_or_ps(_mm_and_ps(lit, _mm_mul_ps(g, k)), _mm_andnot_ps(lit, g));
    b = _mm_or_ps(_mm_and_ps(lit, _mm_mul_ps(b, k)), _mm_andnot_ps(lit, b));
    store_rgb_4(px + i * 3, r, g, b);
  }
  for (; i < n; ++i) {
    if (!(l[i] > 1e-6f)) continue;
    const float k = v[i] / l[i];
    px[i * 3] *= k;
    px[i * 3 + 1] *= k;
    px[i * 3 + 2] *= k;
  }
}

// (v > 0 ? v : 0), then (c < 1 ? c : 1): NaN gives 0.
inline float clamp01(float v) {
  return _mm_cvtss_f32(_mm_min_ss(_mm_max_ss(_mm_set_ss(v), _mm_setzero_ps()), _mm_set_ss(1.0f)));
}

// t² (3 − 2t) for t already within 0..1.
inline float smoothstep(float t) {
  return t * t * (3.0f - 2.0f * t);
}

// The larger of two values, or the one that is a number: a NaN channel takes no part in a
// maximum (fmax without the library call). NaN only when both are.
inline float max_skipping_nan(float a, float b) {
  return a > b || b != b ? a : b;
}

// max_skipping_nan lane by lane: maxps(a, b) is (a > b ? a : b), and a where b is NaN.
[[gnu::always_inline]] inline __m128 max_skipping_nan_4(__m128 a, __m128 b) {
  const __m128 b_nan = _mm_cmpunord_ps(b, b);
  return _mm_or_ps(_mm_and_ps(b_nan, a), _mm_andnot_ps(b_nan, _mm_max_ps(a, b)));
}

// The range compression of one pixel, shared by the curves pass and the masks: a pixel whose
// largest channel m is above 1 moves towards its own luma L until that channel is 1, so the
// colour desaturates instead of clipping channel by channel: each channel c becomes
// (c − L)·(1 − L)/(m − L) + L, and all three become 1 when L is 1 or more.
inline void compress_range(float& r, float& g, float& b) {
  const float m = max_skipping_nan(max_skipping_nan(r, g), b);
  if (!(m > 1.0f)) return;
  const float l = luma(r, g, b);
  if (l >= 1.0f) {
    r = g = b = 1.0f;
    return;
  }
  const float s = (1.0f - l) / (m - l);
  r = (r - l) * s + l;
  g = (g - l) * s + l;
  b = (b - l) * s + l;
}

// compress_range of four pixels held channel by channel: the same operations lane by lane,
// the branches as selects.
[[gnu::always_inline]] inline void compress_range_4(__m128& r, __m128& g, __m128& b) {
  const __m128 one = _mm_set1_ps(1.0f);
  const auto select = [](__m128 mask, __m128 x, __m128 y) {
    return _mm_or_ps(_mm_and_ps(mask, x), _mm_andnot_ps(mask, y));
  };
  const __m128 m = max_skipping_nan_4(max_skipping_nan_4(r, g), b);
  const __m128 l = _mm_add_ps(
      _mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.2126f), r), _mm_mul_ps(_mm_set1_ps(0.7152f), g)),
      _mm_mul_ps(_mm_set1_ps(0.0722f), b));
  const __m128 s = _mm_div_ps(_mm_sub_ps(one, l), _mm_sub_ps(m, l));
  const __m128 over = _mm_cmpgt_ps(m, one);
  const __m128 white = _mm_cmpge_ps(l, one);
  const auto pull = [&](__m128 x) {
    return select(over, select(white, one, _mm_add_ps(_mm_mul_ps(_mm_sub_ps(x, l), s), l)), x);
  };
  r = pull(r);
  g = pull(g);
  b = pull(b);
}

}  // namespace render::passes
