// sRGB-encoded values for the passes that judge brightness the way a viewer does. Within 0..1
// they come from the render's 4097-entry tables; above 1 the exact curve continues, so that
// values past white keep their order instead of collapsing onto 1.
#pragma once

#include <cmath>

#include "render/transfer.h"

namespace render::passes {

// Negative values and NaN encode to 0.
inline float encode_value(const TransferTables& t, float x) {
  return x > 1.0f ? 1.055f * std::pow(x, 0.41666666f) - 0.055f : lookup(t.encode, x);
}

inline float decode_value(const TransferTables& t, float y) {
  return y > 1.0f ? std::pow((y + 0.055f) / 1.055f, 2.4f) : lookup(t.decode, y);
}

// Rec. 709 luma, the same weights on linear and on encoded values, summed left to right.
inline float luma(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

inline float clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// t² (3 − 2t) for t already within 0..1.
inline float smoothstep(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace render::passes
