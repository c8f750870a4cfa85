/*
 * Evaluates the sRGB curve both ways in single precision and samples it at steps of 1/4096 into
 * the tables that lookup() interpolates.
 */
#include "render/transfer.h"

#include <cmath>

namespace render {

float srgb_encode(float x) {
  if (x <= 0.0031308f) return 12.92f * x;
  return 1.055f * std::pow(x, 0.41666666f) - 0.055f;
}

float srgb_decode(float v) {
  if (v <= 0.04045f) return v / 12.92f;
  return std::pow((v + 0.055f) / 1.055f, 2.4f);
}

TransferTable build_encode_table() {
  TransferTable t{};
  for (std::size_t i = 0; i < 4096; ++i)
    t[i] = srgb_encode(static_cast<float>(i) * (1.0f / 4096.0f));
  // lookup() reads entry i + 1 with i up to 4095, so inputs in the top step need this one.
  t[4096] = 0.99999994f;
  return t;
}

TransferTable build_decode_table() {
  TransferTable t{};
  for (std::size_t i = 0; i < 4096; ++i)
    t[i] = srgb_decode(static_cast<float>(i) * (1.0f / 4096.0f));
  t[4096] = 1.0f;
  return t;
}

TransferTables build_transfer_tables() {
  return {build_encode_table(), build_decode_table()};
}

}  // namespace render
