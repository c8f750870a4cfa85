#include "gui/style.h"

#include <algorithm>

namespace gui {

void TextStyleRefinement::apply_to(TextStyle& s, Pixels rem_size) const {
  if (family) s.family = *family;
  if (size) {
    switch (size->kind) {
      case Length::Kind::Rems: s.size = size->value * rem_size; break;
      case Length::Kind::Fraction: s.size = size->value * s.size; break;
      default: s.size = size->value; break;
    }
  }
  if (line_height) {
    s.line_height = line_height->kind == Length::Kind::Rems ? px(line_height->value * rem_size) : *line_height;
  }
  if (weight) s.weight = *weight;
  if (color) s.color = *color;
  if (white_space) s.white_space = *white_space;
  if (overflow) s.overflow = *overflow;
  if (align) s.align = *align;
}

namespace {
Pixels resolve_radius(Length l, Size<Pixels> size, Pixels rem) {
  switch (l.kind) {
    case Length::Kind::Px: return l.value;
    case Length::Kind::Rems: return l.value * rem;
    case Length::Kind::Fraction: return l.value * std::min(size.width, size.height);
    default: return 0;
  }
}
}  // namespace

Corners<Pixels> resolve_corner_radii(const Corners<Length>& c, Size<Pixels> size, Pixels rem) {
  return {resolve_radius(c.top_left, size, rem), resolve_radius(c.top_right, size, rem),
          resolve_radius(c.bottom_right, size, rem), resolve_radius(c.bottom_left, size, rem)};
}

}  // namespace gui
