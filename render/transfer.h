// The sRGB transfer curve of the program, exact and tabulated. TransferTables is built once per
// render and shared read-only by the passes that judge brightness on encoded values.
#pragma once

#include <array>
#include <cstddef>

namespace render {

inline constexpr std::size_t kTransferEntries = 4097;
using TransferTable = std::array<float, kTransferEntries>;

// 12.92·x up to 0.0031308, else 1.055·x^0.41666666 − 0.055, in single precision.
float srgb_encode(float linear);
// v / 12.92 up to 0.04045, else ((v + 0.055) / 1.055)^2.4, in single precision.
float srgb_decode(float encoded);

// Entry i (i < 4096) is srgb_encode(i × (1/4096)); the last entry is 0.99999994, the curve's
// single-precision value at 1.
TransferTable build_encode_table();
// Entry i (i < 4096) is srgb_decode(i × (1/4096)); the last entry is 1.
TransferTable build_decode_table();

// The table read with linear interpolation at x, taken as 0 when below 0 or NaN and as 1 above.
inline float lookup(const TransferTable& table, float x) {
  const float c = x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
  const float v = c * 4096.0f;
  std::size_t i = static_cast<std::size_t>(v);
  if (i > 4095) i = 4095;
  const float f = v - static_cast<float>(i);
  return (table[i + 1] - table[i]) * f + table[i];
}

struct TransferTables {
  TransferTable encode;
  TransferTable decode;
};

TransferTables build_transfer_tables();

}  // namespace render
