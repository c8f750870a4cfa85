// The elevation shadow pair of the kit's floating panels (popovers, tooltips, cards,
// drop-downs), after the palette of the current theme mode.
#pragma once

#include <vector>

#include "gui/style.h"
#include "ui/theme/palette.h"

namespace ui::theme {

// A soft drop shadow and a 1 px outline.
inline std::vector<gui::BoxShadow> elevation_shadows(const AccentPalette& p) {
  if (p.dark) {
    return {{gui::black().opacity(0.5f), {0, 6}, 20, 0},
            {gui::white().opacity(0.08f), {0, 0}, 0, 1}};
  }
  return {{gui::black().opacity(0.1f), {0, 4}, 16, 0}, {gui::black().opacity(0.06f), {0, 0}, 0, 1}};
}

}  // namespace ui::theme
