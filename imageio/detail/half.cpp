#include "imageio/detail/half.h"

#include <cpuid.h>
#include <immintrin.h>

#include <bit>

namespace imageio::detail {

namespace {

// F16C, and AVX for the eight-wide form, both usable only when the system saves the YMM
// registers (OSXSAVE, and XCR0 with the SSE and AVX states).
bool detect_f16c() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  const bool f16c = ecx & (1u << 29), avx = ecx & (1u << 28), osxsave = ecx & (1u << 27);
  if (!f16c || !avx || !osxsave) return false;
  unsigned xcr0_lo = 0, xcr0_hi = 0;
  __asm__("xgetbv" : "=a"(xcr0_lo), "=d"(xcr0_hi) : "c"(0));
  return (xcr0_lo & 0x6u) == 0x6u;
}

}  // namespace

bool has_f16c() {
  static const bool yes = detect_f16c();
  return yes;
}

float half_bits_to_f32_soft(std::uint16_t h) {
  const std::uint32_t sign = std::uint32_t{h & 0x8000u} << 16;
  const std::uint32_t exponent = (h >> 10) & 0x1f;
  const std::uint32_t mantissa = h & 0x3ffu;
  std::uint32_t bits = 0;
  if (exponent == 0x1f) {
    // Infinity, or a NaN made quiet with its payload kept, as the F16C instruction does.
    bits = sign | 0x7f800000u | (mantissa != 0 ? 0x400000u : 0) | (mantissa << 13);
  } else if (exponent != 0) {
    bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
  } else if (mantissa != 0) {
    // A subnormal half is mantissa × 2^-24: normalise it around its leading one (bit p).
    const int p = std::bit_width(mantissa) - 1;
    const std::uint32_t fraction = (mantissa << (10 - p)) & 0x3ffu;
    bits = sign | (std::uint32_t(p + 103) << 23) | (fraction << 13);
  } else {
    bits = sign;
  }
  return std::bit_cast<float>(bits);
}

std::uint16_t f32_to_half_bits_soft(float value) {
  const std::uint32_t x = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t sign = (x >> 16) & 0x8000u;
  const std::uint32_t magnitude = x & 0x7fffffffu;

  if (magnitude > 0x7f800000u)  // NaN: quiet, upper ten payload bits kept
    return static_cast<std::uint16_t>(sign | 0x7e00u | ((magnitude >> 13) & 0x3ffu));
  if (magnitude >= 0x47800000u)  // 65536 and up, and infinity
    return static_cast<std::uint16_t>(sign | 0x7c00u);

  const std::uint32_t exponent = magnitude >> 23;
  if (exponent >= 113) {
    // Normal half: drop 13 mantissa bits, rounding to nearest even. A carry moves into the
    // exponent, which turns 65520 and up into infinity.
    std::uint32_t h = ((exponent - 112) << 10) | ((magnitude >> 13) & 0x3ffu);
    const std::uint32_t rest = magnitude & 0x1fffu;
    if (rest > 0x1000u || (rest == 0x1000u && (h & 1u))) ++h;
    return static_cast<std::uint16_t>(sign | h);
  }
  if (exponent < 102) return static_cast<std::uint16_t>(sign);  // below 2^-25: zero
  // Subnormal half in units of 2^-24: the 24-bit significand shifted right, rounded to even.
  // A carry out gives the smallest normal half, whose bits follow on.
  const std::uint32_t significand = (magnitude & 0x7fffffu) | 0x800000u;
  const std::uint32_t shift = 126 - exponent;  // 14 to 24
  std::uint32_t h = significand >> shift;
  const std::uint32_t rest = significand & ((1u << shift) - 1);
  const std::uint32_t half_unit = 1u << (shift - 1);
  if (rest > half_unit || (rest == half_unit && (h & 1u))) ++h;
  return static_cast<std::uint16_t>(sign | h);
}

__attribute__((target("f16c"))) float half_bits_to_f32_f16c(std::uint16_t bits) {
  return _cvtsh_ss(bits);
}

__attribute__((target("f16c"))) std::uint16_t f32_to_half_bits_f16c(float value) {
  return static_cast<std::uint16_t>(_cvtss_sh(value, _MM_FROUND_TO_NEAREST_INT));
}

__attribute__((target("avx,f16c"))) void halves_to_f32_f16c(const std::uint16_t* in, float* out,
                                                            std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    _mm256_storeu_ps(out + i, _mm256_cvtph_ps(h));
  }
  for (; i < n; ++i) out[i] = _cvtsh_ss(in[i]);
}

}  // namespace imageio::detail
