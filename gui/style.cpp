/*
 * Resolves an element's text refinement against the inherited style, and corner radii against the
 * size of a box.
 */
#include "gui/style.h"

#include <algorithm>

namespace gui {

void TextStyleRefinement::apply_to(TextStyle& s, Pixels rem_size) const {
  if (family) s.family = *family;
  if (size) {
    switch (size->kind) {
      case Length::Kind::Rems:
        s.size = size->value * rem_size;
        break;
      case Length::Kind::Fraction:
        // s.size still holds the inherited size here: 1.5 over 16 gives 24.
        s.size = size->value * s.size;
        break;
      default:
        s.size = size->value;
        break;
    }
  }
  if (line_height) {
    // Rems become pixels now; a fraction is kept, so that line_height_px multiplies it by whatever
    // the size is in the end.
    s.line_height =
        line_height->kind == Length::Kind::Rems ? px(line_height->value * rem_size) : *line_height;
  }
  if (weight) s.weight = *weight;
  if (color) s.color = *color;
  if (white_space) s.white_space = *white_space;
  if (overflow) s.overflow = *overflow;
  if (align) s.align = *align;
}

// A fraction of a corner's radius is of the box's shorter side.
Corners<Pixels> resolve_corner_radii(const Corners<Length>& c, Size<Pixels> size, Pixels rem) {
  // A 100 by 40 box has side 40, so a fraction of 0.5 gives 20.
  const Pixels side = std::min(size.width, size.height);
  return {resolve_px(c.top_left, side, rem), resolve_px(c.top_right, side, rem),
          resolve_px(c.bottom_right, side, rem), resolve_px(c.bottom_left, side, rem)};
}

}  // namespace gui
