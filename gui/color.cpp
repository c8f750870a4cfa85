#include "gui/color.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace gui {

Hsla Rgba::to_hsla() const {
  float mx = std::max({r, g, b});
  float mn = std::min({r, g, b});
  float delta = mx - mn;
  float l = (mx + mn) / 2;
  float s = 0;
  if (l > 0 && l < 1) s = l < 0.5f ? delta / (2 * l) : delta / (2 - 2 * l);
  float h = 0;
  if (delta != 0) {
    if (mx == r) {
      h = std::fmod((g - b) / delta, 6.0f);
      if (h < 0) h += 6;
    } else if (mx == g) {
      h = (b - r) / delta + 2;
    } else {
      h = (r - g) / delta + 4;
    }
    h /= 6;
  }
  return {h, s, l, a};
}

Rgba Hsla::to_rgba() const {
  float c = (1 - std::fabs(2 * l - 1)) * s;
  // Hue is periodic: a hue pushed past either end (a hue slider's sum) wraps into 0..1, and a
  // hue that is not a number counts as 0, so the sector below is always one of the six.
  float turns = std::isfinite(h) ? h - std::floor(h) : 0.0f;
  if (!(turns < 1)) turns = 0;
  float h6 = turns * 6;
  float x = c * (1 - std::fabs(std::fmod(h6, 2.0f) - 1));
  float m = l - c / 2;
  float r = 0, g = 0, b = 0;
  int sector = static_cast<int>(std::floor(h6));
  switch (((sector % 6) + 6) % 6) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  return {clamp01(r + m), clamp01(g + m), clamp01(b + m), a};
}

std::optional<Hsla> Hsla::from_hex(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  std::uint32_t v = 0;
  const char* first = text.data() + 1;
  const char* last = text.data() + text.size();
  // from_chars takes no sign for unsigned types, so only the hex digits pass.
  auto [end, ec] = std::from_chars(first, last, v, 16);
  if (ec != std::errc{} || end != last) return std::nullopt;
  return text.size() == 7 ? Hsla(rgb(v)) : Hsla(rgba(v));
}

Hsla Hsla::blend(const Hsla& over) const {
  if (over.a >= 1) return over;
  // An alpha that is not a number composites as nothing, as is_transparent() reads it.
  if (!(over.a > 0)) return *this;
  Rgba b = to_rgba();
  Rgba o = over.to_rgba();
  float t = over.a;
  Rgba mixed{o.r * t + b.r * (1 - t), o.g * t + b.g * (1 - t), o.b * t + b.b * (1 - t), a};
  return mixed.to_hsla();
}

}  // namespace gui
