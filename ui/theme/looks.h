// Looks the kit's components share: the keyboard focus ring of a focusable control and the
// elevation shadow pair of floating panels (popovers, tooltips, cards, drop-downs). Both follow
// the palette of the current theme mode.
#pragma once

#include <vector>

#include "gui/style.h"
#include "ui/theme/palette.h"

namespace ui::theme {

// Two shadows with no offset and no blur: spread 2 in the page colour, then spread 4 in the
// ring colour. For Div::focus_visible.
inline gui::StyleRefinement focus_ring(gui::StyleRefinement s, const AccentPalette& p) {
  return std::move(s).shadow({{p.background, {0, 0}, 0, 2}, {p.focus_ring, {0, 0}, 0, 4}});
}

// A soft drop shadow and a 1 px outline.
inline std::vector<gui::BoxShadow> elevation_shadows(const AccentPalette& p) {
  if (p.dark) {
    return {{gui::black().opacity(0.5f), {0, 6}, 20, 0},
            {gui::white().opacity(0.08f), {0, 0}, 0, 1}};
  }
  return {{gui::black().opacity(0.1f), {0, 4}, 16, 0}, {gui::black().opacity(0.06f), {0, 0}, 0, 1}};
}

}  // namespace ui::theme
