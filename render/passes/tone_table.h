// The global tone transfer folded into lookup tables once per render: contrast, whites, blacks,
// the four regions of the tone curve and its master point curve make the master table; the red,
// green and blue point curves make the channel tables. The curves pass reads them per pixel, so
// any combination of these controls costs one interpolated lookup. Point curves are monotone
// cubic Hermite curves (Fritsch–Carlson tangents); the develop panel draws them with the same
// evaluation. Everything here runs on the calling thread, allocates only the tangents of a curve
// and cannot fail.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "settings/settings.h"

namespace render::passes {

inline constexpr std::size_t kToneEntries = 1025;

// values[k] is the output for the input k / 1024. `identity` is set when every value lies within
// 1e-6 of its input; reading such a table gives the input back unchanged.
struct ToneTable {
  std::array<float, kToneEntries> values{};
  bool identity = false;
};

// A prepared point curve: the points it was built from (borrowed, so it must not outlive them)
// and one tangent per point.
struct Curve {
  std::span<const settings::Point> points;
  std::vector<float> tangents;
};

// No curve for fewer than 2 points. The points must be sorted by x (sanitized settings are).
std::optional<Curve> build_curve(std::span<const settings::Point> points);

// The curve at x; the first or last y outside the points' x range.
float curve_value(const Curve& curve, float x);
// out[k] = curve_value(curve, k / (out.size() − 1)) for every k, walking the segments in
// order instead of searching for each input.
void sample_curve(const Curve& curve, std::span<float> out);

// The master transfer at one input, with contrast c, whites wh and blacks bk as slider / 100.
float tone_value(float x, float c, float wh, float bk, const settings::ToneCurve& tone,
                 const Curve* master);

// The master table of a render's settings: the identity without touching the curve maths when
// contrast, whites and blacks are 0 and neither a master curve nor a region amount is set.
ToneTable build_tone_table(const settings::Settings& s);

// The table of one channel curve, or nothing when the points give no curve or the identity.
std::optional<ToneTable> build_channel_table(std::span<const settings::Point> points);

// The table at x: the input itself for an identity table; above 1 the last segment continues
// with its slope (never falling); below 0 the first value.
inline float eval_tone_table(const ToneTable& t, float x) {
  if (t.identity) return x;
  if (x >= 1.0f) {
    const float slope = (t.values[1024] - t.values[1023]) * 1024.0f;
    return t.values[1024] + (slope > 0.0f ? slope : 0.0f) * (x - 1.0f);
  }
  // p lies within 0..1024 here, so a 32-bit conversion truncates it exactly.
  const float p = (x > 0.0f ? x : 0.0f) * 1024.0f;
  int i = static_cast<int>(p);
  i = i < 1023 ? i : 1023;
  return t.values[i] + (t.values[i + 1] - t.values[i]) * (p - static_cast<float>(i));
}

}  // namespace render::passes
