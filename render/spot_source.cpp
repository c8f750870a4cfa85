#include "render/spot_source.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "render/resample.h"

namespace render {

namespace {

struct Ring {
  double distance;  // in radii
  double penalty;
};

// Nearer ring first: with equal content it wins by the smaller penalty and by coming first.
constexpr Ring kRings[] = {{2.3, 0.0046}, {3.2, 0.0064}};

// The patch grid: a 13 × 13 grid over the disc's square, in sixths of the radius, cut to the
// disc (a² + b² ≤ 36 is dx² + dy² ≤ r² without rounding).
constexpr int kGrid = 6;
constexpr int kPatchSamples = 113;

SpotSource sideways(float x, float y, float radius) {
  float moved = x > 0.5f ? x - 2.5f * radius : x + 2.5f * radius;
  if (moved < 0.0f) moved = 0.0f;
  if (moved > 1.0f) moved = 1.0f;
  return {moved, y};
}

}  // namespace

Rgb spot_ring_mean(ConstImageView image, double cx, double cy, double radius) noexcept {
  float sum[3] = {0, 0, 0};
  for (int k = 0; k < 24; ++k) {
    const double theta = static_cast<double>(k) / 24.0 * (2.0 * std::numbers::pi);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    for (const double f : {1.05, 1.25}) {
      const Rgb v = sample_bilinear_rgb(image, cx + f * radius * c, cy + f * radius * s);
      sum[0] += v.r;
      sum[1] += v.g;
      sum[2] += v.b;
    }
  }
  return {sum[0] / 48.0f, sum[1] / 48.0f, sum[2] / 48.0f};
}

float spot_luminance(Rgb c) noexcept {
  return (0.2126f * c.r + 0.7152f * c.g) + 0.0722f * c.b;
}

SpotSource find_spot_source(ConstImageView image, float x, float y, float radius) noexcept {
  if (image.width == 0 || image.height == 0 || image.samples == nullptr) {
    return sideways(x, y, radius);
  }
  const double w = image.width;
  const double h = image.height;
  const double r = static_cast<double>(radius) * std::max(w, h);
  const double cx = static_cast<double>(x) * w;
  const double cy = static_cast<double>(y) * h;
  const float target = spot_luminance(spot_ring_mean(image, cx, cy, r));

  double best = DBL_MAX;
  SpotSource result{x, y};
  float lum[kPatchSamples];
  for (const Ring& ring : kRings) {
    const double distance = ring.distance * r;
    for (int i = 0; i < 12; ++i) {
      const double theta = static_cast<double>(i) / 12.0 * (2.0 * std::numbers::pi);
      const double px = cx + distance * std::cos(theta);
      const double py = cy + distance * std::sin(theta);
      // Only discs wholly inside: one that crosses the border would copy repeated edge pixels.
      if (!(r <= px && r <= py && px + r <= w && py + r <= h)) continue;
      int n = 0;
      float sum = 0;
      for (int a = -kGrid; a <= kGrid; ++a) {
        const double dy = static_cast<double>(a) / 6.0 * r;
        for (int b = -kGrid; b <= kGrid; ++b) {
          if (a * a + b * b > kGrid * kGrid) continue;
          const double dx = static_cast<double>(b) / 6.0 * r;
          const float l = spot_luminance(sample_bilinear_rgb(image, px + dx, py + dy));
          lum[n++] = l;
          sum += l;
        }
      }
      const float count = static_cast<float>(n);
      const float mean = sum / count;
      float squares = 0;
      for (int k = 0; k < n; ++k) {
        const float d = lum[k] - mean;
        squares += d * d;
      }
      const float variance = squares / count;
      const double score = 2.0 * std::sqrt(static_cast<double>(variance)) +
                           std::fabs(static_cast<double>(mean) - static_cast<double>(target)) +
                           ring.penalty;
      // Strictly lower: an equal score never displaces an earlier candidate.
      if (score < best) {
        best = score;
        result = {static_cast<float>(px / w), static_cast<float>(py / h)};
      }
    }
  }
  if (best == DBL_MAX) return sideways(x, y, radius);
  return result;
}

}  // namespace render
