// The theme colour overrides of the brand: the neutral base tables and the red accent tables
// of each mode, how they combine into the list a theme takes, and the two themes built so.
#pragma once

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/widgets/theme.h"

namespace gui {
class App;
}

namespace ui::theme {

using gui::widgets::ThemeMode;

// A theme key and its colour text ("#rrggbb" or "#rrggbbaa").
using ThemeOverride = std::pair<std::string_view, std::string_view>;

// One table per mode.
struct ModeTables {
  std::span<const ThemeOverride> light;
  std::span<const ThemeOverride> dark;
  std::span<const ThemeOverride> of(ThemeMode mode) const {
    return mode == ThemeMode::Dark ? dark : light;
  }
};

// The neutral overrides put in front of the accent: 6 entries light, 21 dark.
extern const ModeTables BASE_THEME_OVERRIDES;
// The six accent entries of each mode ("primary.background" and the others).
extern const ModeTables BRAND_ACCENT_COLORS;

// `base`, then the six entries of `accent`, then ("caret", colour) with the colour of the
// first "primary.background" of `accent` when it has one.
std::vector<ThemeOverride> accent_color_overrides(std::span<const ThemeOverride> base,
                                                  std::span<const ThemeOverride> accent);

// The library's default theme of `mode` with that mode's base and accent overrides.
gui::widgets::ThemeConfig brand_theme(ThemeMode mode);
// Installs both brand themes as the component library's light and dark colours.
void install_brand_themes(gui::App& app);

}  // namespace ui::theme
