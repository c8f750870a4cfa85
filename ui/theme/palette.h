// The kit's colour palette: 43 named colours per theme mode, the first seven derived from the
// mode's accent table, the rest constant. Each record is built once and shared read-only.
#pragma once

#include <span>

#include "gui/color.h"
#include "ui/theme/overrides.h"

namespace gui {
class App;
}

namespace ui::theme {

struct AccentPalette {
  gui::Hsla accent;
  gui::Hsla accent_hover;
  gui::Hsla accent_pressed;
  gui::Hsla on_accent;    // white, or near-black on a light accent
  gui::Hsla accent_text;  // the accent made readable on `background` and `surface`
  gui::Hsla accent_tint;  // the accent faded for selected rows
  gui::Hsla focus_ring;   // accent_text, faded as far as it stays visible
  gui::Hsla blue;
  gui::Hsla sunken;
  gui::Hsla panel;
  gui::Hsla background;
  gui::Hsla surface;
  gui::Hsla canvas;
  gui::Hsla well;
  gui::Hsla hover_overlay;
  gui::Hsla pressed_overlay;
  gui::Hsla border;
  gui::Hsla border_strong;
  gui::Hsla text;
  gui::Hsla text_muted;
  gui::Hsla text_subtle;
  gui::Hsla text_faint;
  gui::Hsla success;
  gui::Hsla warning;
  gui::Hsla danger;
  gui::Hsla info;
  gui::Hsla success_tint;
  gui::Hsla warning_tint;
  gui::Hsla info_tint;
  gui::Hsla scrim;
  gui::Hsla toast_background;
  gui::Hsla toast_text;
  gui::Hsla toast_button;
  gui::Hsla toast_button_hover;
  gui::Hsla toast_danger;
  gui::Hsla on_danger;
  gui::Hsla segment_selected;
  gui::Hsla thumb;
  gui::Hsla thumb_border;
  gui::Hsla thumb_shadow;
  gui::Hsla surface_high;
  gui::Hsla surface_low;
  gui::Hsla shadow;
  gui::Hsla shade;  // behind a photo that does not fill its square
  bool dark = false;
};

// The palette of the component library theme's current mode (light when there is no theme).
// Built on first use, once per mode, safely against a concurrent first use.
const AccentPalette& accent_palette(const gui::App& app);

// A palette of `mode` whose accent colours come from `accent` (entries "primary.background",
// "primary.hover.background" and "primary.active.background"; a missing or unreadable one is
// transparent).
AccentPalette build_accent_palette(ThemeMode mode, std::span<const ThemeOverride> accent);

// Relative luminance of a colour's RGB (sRGB channels linearised).
float relative_luminance(const gui::Hsla& color);
// The contrast of `color` composited onto `background`, against `background`: 1 to 21.
float contrast_ratio(const gui::Hsla& color, const gui::Hsla& background);

}  // namespace ui::theme
