#include "gui/animation.h"

#include <algorithm>

namespace gui {

float linear(float t) {
  return t;
}

float ease_in_out(float t) {
  static const std::function<float(float)> curve = cubic_bezier(0.42f, 0, 0.58f, 1);
  return curve(t);
}

std::function<float(float)> cubic_bezier(float x1, float y1, float x2, float y2) {
  // B(s) = 3(1-s)^2 s p1 + 3(1-s) s^2 p2 + s^3, for x and y; find s with x(s) = t.
  auto bez = [](float s, float p1, float p2) {
    const float u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
  };
  auto slope = [](float s, float p1, float p2) {
    const float u = 1 - s;
    return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
  };
  x1 = std::clamp(x1, 0.0f, 1.0f);
  x2 = std::clamp(x2, 0.0f, 1.0f);
  return [=](float t) {
    if (t <= 0) return 0.0f;
    if (t >= 1) return 1.0f;
    float s = t;
    for (int i = 0; i < 8; ++i) {
      float dx = bez(s, x1, x2) - t;
      if (std::fabs(dx) < 1e-6f) return bez(s, y1, y2);
      float d = slope(s, x1, x2);
      if (std::fabs(d) < 1e-6f) break;
      s = std::clamp(s - dx / d, 0.0f, 1.0f);
    }
    // Newton stalled on a flat stretch: bisect, x(s) rises monotonically on [0, 1].
    float lo = 0, hi = 1;
    s = t;
    for (int i = 0; i < 40; ++i) {
      float x = bez(s, x1, x2);
      if (std::fabs(x - t) < 1e-6f) break;
      (x < t ? lo : hi) = s;
      s = (lo + hi) / 2;
    }
    return bez(s, y1, y2);
  };
}

}  // namespace gui
