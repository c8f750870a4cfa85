/*
 * Holds the brand's colour tables for light and dark and turns them into ready component themes.
 * For each mode the base and accent tables are joined into one override list, which is applied to
 * the library's default theme and then installed. The accent tables are also visible outside, so
 * the palette takes its accent from the same entries.
 */
#include "ui/theme/overrides.h"

#include <algorithm>
#include <array>

namespace ui::theme {
namespace {

constexpr std::array<ThemeOverride, 6> kBaseLight{{
    {"overlay", "#0000005c"},
    {"title_bar.background", "#f4f4f5"},
    {"title_bar.border", "#d9d9dc"},
    {"sidebar.background", "#f4f4f5"},
    {"sidebar.border", "#d9d9dc"},
    {"sidebar.accent.background", "#e4e4e7"},
}};

// The four danger colours appear twice, under "danger" and "button.danger"; a change to one set
// has to be repeated in the other to keep them equal.
constexpr std::array<ThemeOverride, 21> kBaseDark{{
    {"overlay", "#0000007a"},
    {"background", "#1e1e20"},
    {"border", "#3a3a3d"},
    {"input.border", "#3a3a3d"},
    {"popover.background", "#28282b"},
    {"muted.background", "#323235"},
    {"accent.background", "#323235"},
    {"secondary.background", "#323235"},
    {"title_bar.background", "#2a2a2d"},
    {"title_bar.border", "#0e0e0f"},
    {"sidebar.background", "#2a2a2d"},
    {"sidebar.border", "#0e0e0f"},
    {"sidebar.accent.background", "#3a3a3e"},
    {"danger.background", "#e5484d"},
    {"danger.foreground", "#ffffff"},
    {"danger.hover.background", "#ec5d61"},
    {"danger.active.background", "#d13b40"},
    {"button.danger.background", "#e5484d"},
    {"button.danger.foreground", "#ffffff"},
    {"button.danger.hover.background", "#ec5d61"},
    {"button.danger.active.background", "#d13b40"},
}};

constexpr std::array<ThemeOverride, 6> kAccentDark{{
    {"primary.active.background", "#c42d31"},
    {"primary.background", "#cf3236"},
    {"primary.foreground", "#ffffff"},
    {"primary.hover.background", "#d93a3e"},
    {"ring", "#e0474b99"},
    {"selection.background", "#cf32364d"},
}};

// Hover and active both darken the primary here, while in the dark table hover lightens it and
// active darkens it.
constexpr std::array<ThemeOverride, 6> kAccentLight{{
    {"primary.active.background", "#ad080c"},
    {"primary.background", "#d70a0f"},
    {"primary.foreground", "#ffffff"},
    {"primary.hover.background", "#c2090d"},
    {"ring", "#d70a0f80"},
    {"selection.background", "#d70a0f29"},
}};

}  // namespace

// The spans point into the constexpr arrays above, which live as long as the program, and
// constinit has them set before any dynamic initialiser runs.
constinit const ModeTables BASE_THEME_OVERRIDES{kBaseLight, kBaseDark};
constinit const ModeTables BRAND_ACCENT_COLORS{kAccentLight, kAccentDark};

std::vector<ThemeOverride> accent_color_overrides(std::span<const ThemeOverride> base,
                                                  std::span<const ThemeOverride> accent) {
  std::vector<ThemeOverride> out(base.begin(), base.end());
  out.insert(out.end(), accent.begin(), accent.end());
  auto primary = std::find_if(accent.begin(), accent.end(), [](const ThemeOverride& e) {
    return e.first == "primary.background";
  });
  // `primary` points into `accent`, so growing `out` leaves it valid. The brand lists come to 6 +
  // 6 + 1 = 13 entries in light and 21 + 6 + 1 = 28 in dark.
  if (primary != accent.end()) out.emplace_back("caret", primary->second);
  return out;
}

gui::widgets::ThemeConfig brand_theme(ThemeMode mode) {
  gui::widgets::ThemeConfig config = mode == ThemeMode::Dark
                                         ? gui::widgets::ThemeConfig::default_dark()
                                         : gui::widgets::ThemeConfig::default_light();
  config.apply_overrides(
      accent_color_overrides(BASE_THEME_OVERRIDES.of(mode), BRAND_ACCENT_COLORS.of(mode)));
  return config;
}

void install_brand_themes(gui::App& app) {
  for (ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark})
    gui::widgets::Theme::set_colors(mode, brand_theme(mode), app);
}

}  // namespace ui::theme
