// Colours: HSLA (hue in turns) as styles hold them, RGBA for painting, and backgrounds.
// Value types; the RGB <-> HSL conversion and the blend rule live here and nowhere else.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace gui {

struct Hsla;

// Straight (not premultiplied) RGBA, each channel 0..1.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
  Hsla to_hsla() const;
  friend constexpr bool operator==(const Rgba&, const Rgba&) = default;
};

// Hue, saturation and lightness in 0..1 (hue in turns, so 1.25 and -0.75 are 0.25), alpha 0..1.
struct Hsla {
  float h = 0, s = 0, l = 0, a = 0;

  constexpr Hsla() = default;
  constexpr Hsla(float h_, float s_, float l_, float a_) : h(h_), s(s_), l(l_), a(a_) {}
  Hsla(const Rgba& c) : Hsla(c.to_hsla()) {}  // NOLINT: colours convert freely

  // "#rrggbb" or "#rrggbbaa", digits of either case; nothing else is accepted.
  static std::optional<Hsla> from_hex(std::string_view text);

  Rgba to_rgba() const;
  // This colour with its alpha multiplied by `factor`.
  constexpr Hsla opacity(float factor) const { return {h, s, l, a * factor}; }
  // `over` composited onto this colour by `over`'s alpha; this colour's alpha is kept.
  Hsla blend(const Hsla& over) const;
  constexpr bool is_transparent() const { return !(a > 0); }

  friend constexpr bool operator==(const Hsla&, const Hsla&) = default;
};

constexpr Hsla hsla(float h, float s, float l, float a) {
  return {h, s, l, a};
}
// 0xrrggbb, opaque.
constexpr Rgba rgb(std::uint32_t hex) {
  return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, 1};
}
// 0xrrggbbaa.
constexpr Rgba rgba(std::uint32_t hex) {
  return {((hex >> 24) & 0xff) / 255.0f, ((hex >> 16) & 0xff) / 255.0f,
          ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f};
}
constexpr Hsla black() {
  return {0, 0, 0, 1};
}
constexpr Hsla white() {
  return {0, 0, 1, 1};
}
constexpr Hsla transparent_black() {
  return {0, 0, 0, 0};
}

// A background: one colour, or a linear gradient between two colours. The angle follows
// CSS: 0 degrees runs bottom to top, 90 degrees left to right.
struct Background {
  enum class Kind : std::uint8_t { Solid, LinearGradient };
  Kind kind = Kind::Solid;
  Hsla color{};       // the solid colour, or the gradient's start
  Hsla to{};          // the gradient's end
  float angle = 180;  // degrees

  constexpr Background() = default;
  constexpr Background(Hsla c) : color(c) {}  // NOLINT: a colour is a background
  Background(Rgba c) : color(c) {}            // NOLINT
  constexpr bool is_transparent() const {
    return kind == Kind::Solid ? color.is_transparent()
                               : color.is_transparent() && to.is_transparent();
  }
  friend constexpr bool operator==(const Background&, const Background&) = default;
};

constexpr Background linear_gradient(float angle_degrees, Hsla from, Hsla to) {
  Background b;
  b.kind = Background::Kind::LinearGradient;
  b.angle = angle_degrees;
  b.color = from;
  b.to = to;
  return b;
}

}  // namespace gui
