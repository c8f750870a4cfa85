// The two routes of half-precision conversion: the processor's F16C instructions and an exact
// software conversion. Both give identical bits; tests compare them over every half.
#pragma once

#include <cstddef>
#include <cstdint>

namespace imageio::detail {

// True when the processor has the F16C half-float conversion instructions.
bool has_f16c();

float half_bits_to_f32_soft(std::uint16_t bits);
std::uint16_t f32_to_half_bits_soft(float value);

// Only call these when has_f16c() holds.
float half_bits_to_f32_f16c(std::uint16_t bits);
std::uint16_t f32_to_half_bits_f16c(float value);
void halves_to_f32_f16c(const std::uint16_t* in, float* out, std::size_t n);

}  // namespace imageio::detail
