// Logical-pixel geometry and CSS-like lengths shared by layout, painting and events.
// Plain value types; nothing here allocates or knows about windows.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gui {

// Logical pixels; the window's scale factor turns them into device pixels at paint.
using Pixels = float;

template <class T = Pixels>
struct Point {
  T x{};
  T y{};
  friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr bool operator==(const Point&, const Point&) = default;
};

template <class T = Pixels>
struct Size {
  T width{};
  T height{};
  friend constexpr bool operator==(const Size&, const Size&) = default;
};

template <class T = Pixels>
struct Bounds {
  Point<T> origin{};
  Size<T> size{};

  static constexpr Bounds from_corners(Point<T> a, Point<T> b) {
    return {{a.x, a.y}, {b.x - a.x, b.y - a.y}};
  }
  constexpr T left() const { return origin.x; }
  constexpr T top() const { return origin.y; }
  constexpr T right() const { return origin.x + size.width; }
  constexpr T bottom() const { return origin.y + size.height; }
  constexpr Point<T> center() const {
    return {origin.x + size.width / 2, origin.y + size.height / 2};
  }
  // Half-open on the far edges, so adjacent bounds never both contain a point.
  constexpr bool contains(Point<T> p) const {
    return p.x >= left() && p.x < right() && p.y >= top() && p.y < bottom();
  }
  constexpr bool is_empty() const { return !(size.width > 0) || !(size.height > 0); }
  constexpr Bounds intersect(const Bounds& o) const {
    T l = std::max(left(), o.left()), t = std::max(top(), o.top());
    T r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    return {{l, t}, {std::max(r - l, T{}), std::max(b - t, T{})}};
  }
  constexpr Bounds offset(Point<T> d) const { return {origin + d, size}; }
  constexpr Bounds dilate(T d) const {
    return {{origin.x - d, origin.y - d}, {size.width + 2 * d, size.height + 2 * d}};
  }
  friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

template <class T>
struct Edges {
  T top{};
  T right{};
  T bottom{};
  T left{};
  static constexpr Edges all(T v) { return {v, v, v, v}; }
  friend constexpr bool operator==(const Edges&, const Edges&) = default;
};

template <class T>
struct Corners {
  T top_left{};
  T top_right{};
  T bottom_right{};
  T bottom_left{};
  static constexpr Corners all(T v) { return {v, v, v, v}; }
  friend constexpr bool operator==(const Corners&, const Corners&) = default;
};

// A length as styles state it: absolute pixels, rems (of the window's rem size), a
// fraction of the parent's content box, or auto.
struct Length {
  enum class Kind : std::uint8_t { Auto, Px, Rems, Fraction };
  Kind kind = Kind::Auto;
  float value = 0;

  constexpr bool is_auto() const { return kind == Kind::Auto; }
  friend constexpr bool operator==(const Length&, const Length&) = default;
};

constexpr Length px(float v) {
  return {Length::Kind::Px, v};
}
constexpr Length rems(float v) {
  return {Length::Kind::Rems, v};
}
constexpr Length relative(float fraction) {
  return {Length::Kind::Fraction, fraction};
}
constexpr Length percent(float p) {
  return {Length::Kind::Fraction, p / 100.0f};
}
constexpr Length auto_len() {
  return {};
}

// The length in pixels: a fraction is of `percent_base`, rems are of `rem`; auto counts as 0.
constexpr Pixels resolve_px(Length l, Pixels percent_base, Pixels rem) {
  switch (l.kind) {
    case Length::Kind::Px:
      return l.value;
    case Length::Kind::Rems:
      return l.value * rem;
    case Length::Kind::Fraction:
      return l.value * percent_base;
    case Length::Kind::Auto:
      return 0;
  }
  return 0;
}

}  // namespace gui
