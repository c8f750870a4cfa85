// IEEE 754 total order for sorting floats that callers hand in: −0 before +0, NaNs at the ends
// by sign. Header-only.
#pragma once

#include <bit>
#include <cstdint>

namespace document {

// a < b in the total order (−NaN < −∞ < … < −0 < +0 < … < +∞ < +NaN).
inline bool total_order_less(double a, double b) {
  // Flipping the magnitude bits of negatives makes the bit patterns sort as signed integers.
  auto key = [](double v) {
    const auto bits = std::bit_cast<std::int64_t>(v);
    return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
  };
  return key(a) < key(b);
}

}  // namespace document
