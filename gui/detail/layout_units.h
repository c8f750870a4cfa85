// Lengths and axes as the layout engine resolves them: percentages against the containing
// box, clamping, and the main and cross sides of a flex direction. Internal to layout.
#pragma once

#include <algorithm>
#include <optional>

#include "gui/geometry.h"
#include "gui/layout.h"
#include "gui/style.h"

namespace gui::detail::layout {

using OptPx = std::optional<Pixels>;

inline Length resolve_rems(Length l, Pixels rem) {
  if (l.kind == Length::Kind::Rems) return px(l.value * rem);
  return l;
}

inline OptPx resolve(Length l, OptPx parent) {
  switch (l.kind) {
    case Length::Kind::Px:
      return l.value;
    case Length::Kind::Fraction:
      if (parent) return l.value * *parent;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

inline Pixels resolve_or_zero(Length l, OptPx parent) {
  return resolve(l, parent).value_or(0);
}

// Margins and padding: a fraction of each side is of the containing width.
inline Edges<Pixels> resolve_edges(const Edges<Length>& e, OptPx width) {
  return {resolve_or_zero(e.top, width), resolve_or_zero(e.right, width),
          resolve_or_zero(e.bottom, width), resolve_or_zero(e.left, width)};
}

inline Pixels clamp_px(Pixels v, OptPx mn, OptPx mx) {
  if (mx) v = std::min(v, *mx);
  if (mn) v = std::max(v, *mn);
  return v;
}

template <class T>
T& main_of(Size<T>& s, bool row) {
  return row ? s.width : s.height;
}
template <class T>
T& cross_of(Size<T>& s, bool row) {
  return row ? s.height : s.width;
}
template <class T>
const T& main_of(const Size<T>& s, bool row) {
  return row ? s.width : s.height;
}
template <class T>
const T& cross_of(const Size<T>& s, bool row) {
  return row ? s.height : s.width;
}

// Start and end of an axis out of edges.
template <class T>
T start_of(const Edges<T>& e, bool horizontal) {
  return horizontal ? e.left : e.top;
}
template <class T>
T end_of(const Edges<T>& e, bool horizontal) {
  return horizontal ? e.right : e.bottom;
}
template <class T>
T& start_of(Edges<T>& e, bool horizontal) {
  return horizontal ? e.left : e.top;
}
template <class T>
T& end_of(Edges<T>& e, bool horizontal) {
  return horizontal ? e.right : e.bottom;
}

inline AvailableSpace shrink_by(AvailableSpace a, Pixels d) {
  if (a.is_definite()) return AvailableSpace::definite(std::max(0.0f, a.value - d));
  return a;
}

inline bool same(const OptPx& a, const OptPx& b) {
  return a.has_value() == b.has_value() && (!a || *a == *b);
}

}  // namespace gui::detail::layout
