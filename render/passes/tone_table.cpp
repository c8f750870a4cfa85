#include "render/passes/tone_table.h"

#include <algorithm>
#include <cmath>

#include "render/passes/encoded_values.h"

namespace render::passes {

namespace {

constexpr float kPi = 3.14159265f;

// Holds the table level where the transfer would fall, and puts 0 for a value that is not a
// number, so that reading it never turns a brighter input darker.
void hold_rising(std::array<float, kToneEntries>& v) {
  float last = -3.4028235e38f;
  for (float& x : v) {
    if (!std::isfinite(x)) x = 0.0f;
    x = std::max(last, x);
    last = x;
  }
}

bool near_identity(const std::array<float, kToneEntries>& v) {
  for (std::size_t k = 0; k < kToneEntries; ++k) {
    if (!(std::fabs(v[k] - static_cast<float>(k) * 0.0009765625f) < 0.000001f)) return false;
  }
  return true;
}

}  // namespace

std::optional<Curve> build_curve(std::span<const settings::Point> points) {
  const std::size_t n = points.size();
  if (n < 2) return std::nullopt;
  std::vector<float> delta(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    delta[i] = (points[i + 1].y - points[i].y) / std::max(points[i + 1].x - points[i].x, 0.000001f);
  }
  Curve c{points, std::vector<float>(n)};
  std::vector<float>& m = c.tangents;
  m[0] = delta[0];
  m[n - 1] = delta[n - 2];
  for (std::size_t i = 1; i + 1 < n; ++i) {
    m[i] = delta[i - 1] * delta[i] <= 0.0f ? 0.0f : (delta[i - 1] + delta[i]) / 2.0f;
  }
  // Segment by segment, each seeing the tangents as the one before left them.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (delta[i] == 0.0f) {
      m[i] = 0.0f;
      m[i + 1] = 0.0f;
      continue;
    }
    const float a = m[i] / delta[i];
    const float b = m[i + 1] / delta[i];
    const float r = a * a + b * b;
    if (r > 9.0f) {
      const float tau = 3.0f / std::sqrt(r);
      m[i] = tau * a * delta[i];
      m[i + 1] = tau * b * delta[i];
    }
  }
  return c;
}

namespace {

// Segment i (0 <= i <= n - 2) of the curve at x, by the cubic Hermite basis.
inline float segment_value(const Curve& curve, std::size_t i, float x) {
  const std::span<const settings::Point> p = curve.points;
  const float h = std::max(p[i + 1].x - p[i].x, 0.000001f);
  const float t = (x - p[i].x) / h;
  const float t2 = t * t;
  const float t3 = t2 * t;
  const float* m = curve.tangents.data();
  return (2.0f * t3 - 3.0f * t2 + 1.0f) * p[i].y + (t3 - 2.0f * t2 + t) * h * m[i] +
         (3.0f * t2 - 2.0f * t3) * p[i + 1].y + (t3 - t2) * h * m[i + 1];
}

}  // namespace

float curve_value(const Curve& curve, float x) {
  const std::span<const settings::Point> p = curve.points;
  const std::size_t n = p.size();
  if (x <= p[0].x) return p[0].y;
  if (x >= p[n - 1].x) return p[n - 1].y;
  // The last point at or left of x; x lies strictly inside, so this is below n − 1.
  const auto after = std::upper_bound(p.begin(), p.end(), x,
                                      [](float v, const settings::Point& q) { return v < q.x; });
  std::size_t i = static_cast<std::size_t>(after - p.begin()) - 1;
  i = std::min(i, n - 2);
  return segment_value(curve, i, x);
}

void sample_curve(const Curve& curve, std::span<float> out) {
  const std::span<const settings::Point> p = curve.points;
  const std::size_t n = p.size();
  const float last = out.size() > 1 ? static_cast<float>(out.size() - 1) : 1.0f;
  std::size_t i = 0;
  for (std::size_t k = 0; k < out.size(); ++k) {
    const float x = static_cast<float>(k) / last;
    if (x <= p[0].x) {
      out[k] = p[0].y;
    } else if (x >= p[n - 1].x) {
      out[k] = p[n - 1].y;
    } else {
      // The inputs grow, so the segment only ever moves right: the same last point at or
      // left of x that curve_value's search finds, limited to n − 2.
      while (i + 2 < n && p[i + 1].x <= x) ++i;
      out[k] = segment_value(curve, i, x);
    }
  }
}

float tone_value(float x, float c, float wh, float bk, const settings::ToneCurve& tone,
                 const Curve* master) {
  // Contrast pivots at 0.45, so a mid grey slightly below the middle stays where it is.
  float v = ((x - 0.45f) * c * x) * (1.0f - x) * 1.6f + x;
  const float cw = clamp01(v);
  v = v + 0.25f * wh * (cw * cw * cw);
  const float cb = 1.0f - clamp01(v);
  v = v + 0.2f * bk * (cb * cb * cb);
  const float amounts[4] = {tone.shadows, tone.darks, tone.lights, tone.highlights};
  if (amounts[0] != 0.0f || amounts[1] != 0.0f || amounts[2] != 0.0f || amounts[3] != 0.0f) {
    const float m = clamp01(v);
    const float guard = smoothstep(clamp01(m / 0.08f));
    const float bounds[5] = {0.0f, tone.splits[0] / 100.0f, tone.splits[1] / 100.0f,
                             tone.splits[2] / 100.0f, 1.0f};
    v = m;
    // Each region is a sine-squared bump twice as wide as its band; the shadows bump fades out
    // at black so that black stays black.
    for (int i = 0; i < 4; ++i) {
      if (amounts[i] == 0.0f) continue;
      const float half = (bounds[i + 1] - bounds[i]) * 0.5f;
      const float lo = bounds[i] - half;
      const float hi = bounds[i + 1] + half;
      float w = 0.0f;
      if (m > lo && m < hi) {
        const float s = std::sin(kPi * (m - lo) / (hi - lo));
        w = s * s;
      }
      float bump = (amounts[i] / 100.0f * 0.18f) * w;
      if (i == 0) bump *= guard;
      v += bump;
    }
  }
  if (master != nullptr) v = curve_value(*master, clamp01(v));
  return v;
}

ToneTable build_tone_table(const settings::Settings& s) {
  ToneTable t;
  const std::optional<Curve> master = build_curve(s.curve.rgb);
  const float c = s.contrast / 100.0f;
  const float wh = s.whites / 100.0f;
  const float bk = s.blacks / 100.0f;
  const settings::ToneCurve& tone = s.curve;
  const bool regions =
      tone.shadows != 0 || tone.darks != 0 || tone.lights != 0 || tone.highlights != 0;
  if (c == 0 && wh == 0 && bk == 0 && !master && !regions) {
    for (std::size_t k = 0; k < kToneEntries; ++k) t.values[k] = static_cast<float>(k) / 1024.0f;
    t.identity = true;
    return t;
  }
  const Curve* m = master ? &*master : nullptr;
  for (std::size_t k = 0; k < kToneEntries; ++k) {
    t.values[k] = tone_value(static_cast<float>(k) * 0.0009765625f, c, wh, bk, tone, m);
  }
  hold_rising(t.values);
  t.identity = near_identity(t.values);
  return t;
}

std::optional<ToneTable> build_channel_table(std::span<const settings::Point> points) {
  const std::optional<Curve> c = build_curve(points);
  if (!c) return std::nullopt;
  ToneTable t;
  for (std::size_t k = 0; k < 1024; ++k) {
    t.values[k] = curve_value(*c, static_cast<float>(k) * 0.0009765625f);
  }
  t.values[1024] = curve_value(*c, 1.0f);
  hold_rising(t.values);
  if (near_identity(t.values)) return std::nullopt;
  return t;
}

}  // namespace render::passes
