// Base-2 exponential and logarithm of four floats at once (SSE2), for the passes that take one
// of each per pixel: the library's exp2f and log2f cost several nanoseconds a call, which for a
// full-size render is most of the pass. exp2 is within 1.3 units in the last place of the exact
// result, log2 within 3 (the most just above 1, where the result is small and only differences
// of it matter); the single-value forms run the same lanes, so a pixel gets the same bits
// whichever loop handles it.
#pragma once

#include <emmintrin.h>

#include <cstddef>

namespace render::passes {

// 2^x. Arguments are held to −126..127 (the passes stay within ±40); NaN gives NaN.
inline __m128 exp2_4(__m128 x) {
  const __m128 held = _mm_min_ps(_mm_max_ps(x, _mm_set1_ps(-126.0f)), _mm_set1_ps(127.0f));
  const __m128i n = _mm_cvtps_epi32(held);                // nearest, ties to even
  const __m128 f = _mm_sub_ps(held, _mm_cvtepi32_ps(n));  // −0.5..0.5, exact
  // 2^f = 1 + f q(f), a minimax fit with a relative error of 2.6e-9.
  __m128 q = _mm_set1_ps(1.559467755e-4f);
  q = _mm_add_ps(_mm_mul_ps(q, f), _mm_set1_ps(1.340664391e-3f));
  q = _mm_add_ps(_mm_mul_ps(q, f), _mm_set1_ps(9.617692975e-3f));
  q = _mm_add_ps(_mm_mul_ps(q, f), _mm_set1_ps(5.550310551e-2f));
  q = _mm_add_ps(_mm_mul_ps(q, f), _mm_set1_ps(2.402265278e-1f));
  q = _mm_add_ps(_mm_mul_ps(q, f), _mm_set1_ps(6.931472150e-1f));
  const __m128 p = _mm_add_ps(_mm_mul_ps(q, f), _mm_set1_ps(1.0f));
  const __m128 scale = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(n, _mm_set1_epi32(127)), 23));
  const __m128 r = _mm_mul_ps(p, scale);
  const __m128 nan = _mm_cmpunord_ps(x, x);
  return _mm_or_ps(_mm_and_ps(nan, x), _mm_andnot_ps(nan, r));
}

// log2(x) for x > 0, including subnormals; 0 gives −infinity, +infinity itself, and negative
// values and NaN give NaN.
inline __m128 log2_4(__m128 x) {
  // Subnormals are scaled into the normal range first.
  const __m128 tiny = _mm_cmplt_ps(x, _mm_set1_ps(1.17549435e-38f));
  const __m128 scaled =
      _mm_or_ps(_mm_and_ps(tiny, _mm_mul_ps(x, _mm_set1_ps(8388608.0f))), _mm_andnot_ps(tiny, x));
  const __m128i bits = _mm_castps_si128(scaled);
  __m128i e = _mm_sub_epi32(_mm_srli_epi32(bits, 23), _mm_set1_epi32(127));
  e = _mm_sub_epi32(e, _mm_and_si128(_mm_castps_si128(tiny), _mm_set1_epi32(23)));
  __m128 m = _mm_castsi128_ps(
      _mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(0x007fffff)), _mm_set1_epi32(0x3f800000)));
  // m within √½..√2, so that the series below converges fast on both sides of 1.
  const __m128 big = _mm_cmpgt_ps(m, _mm_set1_ps(1.41421356f));
  m = _mm_or_ps(_mm_and_ps(big, _mm_mul_ps(m, _mm_set1_ps(0.5f))), _mm_andnot_ps(big, m));
  e = _mm_sub_epi32(e, _mm_castps_si128(big));  // the mask is −1 where m was halved
  // log2 m = (2 / ln 2) atanh s with s = (m − 1) / (m + 1), |s| ≤ 0.1716: the odd series to
  // s⁹ leaves a relative error below 5e-9.
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 s = _mm_div_ps(_mm_sub_ps(m, one), _mm_add_ps(m, one));
  const __m128 s2 = _mm_mul_ps(s, s);
  __m128 c = _mm_set1_ps(0.320598898f);
  c = _mm_add_ps(_mm_mul_ps(c, s2), _mm_set1_ps(0.412198583f));
  c = _mm_add_ps(_mm_mul_ps(c, s2), _mm_set1_ps(0.577078016f));
  c = _mm_add_ps(_mm_mul_ps(c, s2), _mm_set1_ps(0.961796694f));
  c = _mm_add_ps(_mm_mul_ps(c, s2), _mm_set1_ps(2.88539008f));
  __m128 r = _mm_add_ps(_mm_cvtepi32_ps(e), _mm_mul_ps(s, c));
  // 0 → −∞; +∞ stays; below 0 or NaN → NaN.
  const __m128 zero = _mm_cmpeq_ps(x, _mm_setzero_ps());
  r = _mm_or_ps(_mm_and_ps(zero, _mm_set1_ps(-__builtin_inff())), _mm_andnot_ps(zero, r));
  const __m128 inf = _mm_cmpeq_ps(x, _mm_set1_ps(__builtin_inff()));
  r = _mm_or_ps(_mm_and_ps(inf, x), _mm_andnot_ps(inf, r));
  const __m128 bad = _mm_cmpnge_ps(x, _mm_setzero_ps());  // x < 0 or NaN
  return _mm_or_ps(_mm_and_ps(bad, _mm_set1_ps(__builtin_nanf(""))), _mm_andnot_ps(bad, r));
}

inline float exp2_1(float x) {
  return _mm_cvtss_f32(exp2_4(_mm_set1_ps(x)));
}
inline float log2_1(float x) {
  return _mm_cvtss_f32(log2_4(_mm_set1_ps(x)));
}

// out[i] = 2^in[i] for n values (in and out may be the same array).
inline void exp2_values(const float* in, float* out, std::size_t n) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) _mm_storeu_ps(out + i, exp2_4(_mm_loadu_ps(in + i)));
  for (; i < n; ++i) out[i] = exp2_1(in[i]);
}

// v[i] = log2(v[i]) for n values.
inline void log2_values(float* v, std::size_t n) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) _mm_storeu_ps(v + i, log2_4(_mm_loadu_ps(v + i)));
  for (; i < n; ++i) v[i] = log2_1(v[i]);
}

}  // namespace render::passes
