/*
 * Builds the colour palette of a theme mode and hands out one shared copy per mode. The constants
 * are filled in first, because the derived accent colours are measured against the panel,
 * background and surface among them. The measure is a contrast ratio from relative luminance,
 * which decides the text on the accent, the accent as text and the strength of the focus ring.
 */
#include "ui/theme/palette.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string_view>

#include "gui/app.h"

namespace ui::theme {
namespace {

// "#rrggbb[aa]" of the palette's own constants; they are literals of this file.
gui::Hsla color(std::string_view text) {
  return gui::Hsla::from_hex(text).value_or(gui::transparent_black());
}

gui::Hsla accent_entry(std::span<const ThemeOverride> accent, std::string_view key) {
  for (const ThemeOverride& e : accent) {
    if (e.first == key) return color(e.second);
  }
  return gui::transparent_black();
}

// Moves the lightness by 0.01 a step (up on a dark background, down on a light one), at most
// 100 steps, until the contrast reaches 4.5.
gui::Hsla readable_on(gui::Hsla c, const gui::Hsla& background) {
  // At the 0.18 split both ends still reach 4.5: white gives 1.05 / 0.23 = 4.57 and black 0.23 /
  // 0.05 = 4.6. An opaque colour on an opaque background therefore gets there within the 100
  // steps, which span the whole lightness range.
  const float step = relative_luminance(background) <= 0.18f ? 0.01f : -0.01f;
  for (int i = 0; i < 100; ++i) {
    if (contrast_ratio(c, background) >= 4.5f) break;
    c.l = std::clamp(c.l + step, 0.0f, 1.0f);
  }
  return c;
}

void fill_constants(AccentPalette& p, bool dark) {
  // The dark value comes first, the light one second.
  auto pick = [dark](std::string_view d, std::string_view l) { return color(dark ? d : l); };
  p.blue = pick("#4b8dff", "#2f7bf6");
  p.sunken = pick("#141416", "#ececef");
  p.panel = pick("#222225", "#f6f6f7");
  p.background = pick("#1b1b1e", "#fbfbfc");
  p.surface = pick("#2a2a2e", "#ffffff");
  p.canvas = pick("#111113", "#e4e4e8");
  p.well = pick("#00000047", "#0000000d");
  p.hover_overlay = pick("#ffffff12", "#18181b0f");
  p.pressed_overlay = pick("#ffffff1f", "#18181b1c");
  p.border = pick("#2e2e33", "#e4e4e7");
  p.border_strong = pick("#74747c", "#8e8e96");
  p.text = pick("#f4f4f5", "#18181b");
  p.text_muted = pick("#b4b4bc", "#52525b");
  p.text_subtle = pick("#8f8f98", "#6b6b74");
  p.text_faint = pick("#5c5c63", "#a1a1aa");
  p.success = pick("#3ecf7a", "#16803c");
  p.warning = pick("#f0b429", "#a15c00");
  p.danger = pick("#ff6b62", "#c4231b");
  p.info = pick("#6aa5ff", "#2457d6");
  p.success_tint = pick("#3ecf7a24", "#16803c1a");
  p.warning_tint = pick("#f0b42924", "#e08c0024");
  p.info_tint = pick("#6aa5ff24", "#2457d61a");
  p.scrim = pick("#0000007a", "#0000005c");
  p.toast_background = pick("#2f2f33", "#1f1f22");
  // The toast background is dark in both modes, so its text and button colours need no light
  // variant.
  p.toast_text = color("#f4f4f5");
  p.toast_button = color("#ffffff1a");
  p.toast_button_hover = color("#ffffff2e");
  p.toast_danger = color("#ff6b62");
  p.on_danger = color("#ffffff");
  p.segment_selected = pick("#ffffff21", "#ffffff");
  p.thumb = color("#ffffff");
  p.thumb_border = color("#0000002e");
  p.thumb_shadow = color("#00000040");
  p.surface_high = pick("#3a3a3f", "#ffffff");
  p.surface_low = pick("#2c2c30", "#e6e6ea");
  p.shadow = pick("#00000040", "#0000000d");
  p.shade = pick("#00000047", "#0000000d");
}

}  // namespace

float relative_luminance(const gui::Hsla& color) {
  const gui::Rgba c = color.to_rgba();
  auto linear = [](float v) {
    return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  // The weights add up to 1, so white gives 1 and black 0. Alpha plays no part, so a translucent
  // colour has to be blended first.
  return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float contrast_ratio(const gui::Hsla& color, const gui::Hsla& background) {
  const float a = relative_luminance(background.blend(color));
  const float b = relative_luminance(background);
  // White on black gives 1.05 / 0.05 = 21, and equal luminances give 1.
  return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

AccentPalette build_accent_palette(ThemeMode mode, std::span<const ThemeOverride> accent) {
  const bool dark = mode == ThemeMode::Dark;
  AccentPalette p;
  p.dark = dark;
  fill_constants(p, dark);
  p.accent = accent_entry(accent, "primary.background");
  p.accent_hover = accent_entry(accent, "primary.hover.background");
  p.accent_pressed = accent_entry(accent, "primary.active.background");

  const gui::Hsla near_black{2.0f / 3.0f, 0.0555556f, 0.0705882f, 1};
  const float on_white = contrast_ratio(gui::white(), p.accent);
  // White stays unless it falls below 4.5 and near-black does better; on the light accent #d70a0f
  // white reaches about 5.3.
  p.on_accent = on_white < 4.5f && contrast_ratio(near_black, p.accent) > on_white ? near_black
                                                                                   : gui::white();

  // The second pass keeps the first one's gain because background and surface are both dark or
  // both light, so both passes move the same way. The dark accent #cf3236 starts near 3.4 on the
  // background and is lightened.
  p.accent_text = readable_on(readable_on(p.accent, p.background), p.surface);
  p.accent_tint = p.accent.opacity(dark ? 0.24f : 0.12f);

  // As faint as it can be while it stays visible on every surface it is drawn on.
  gui::Hsla ring = p.accent_text.opacity(0.55f);
  for (;;) {
    const bool visible = contrast_ratio(ring, p.panel) >= 3 &&
                         contrast_ratio(ring, p.background) >= 3 &&
                         contrast_ratio(ring, p.surface) >= 3;
    // The cap at exactly 1 ends the loop even if the ring never reaches a contrast of 3 on all
    // three.
    if (visible || ring.a >= 1) break;
    ring.a = std::min(ring.a + 0.05f, 1.0f);
  }
  p.focus_ring = ring;
  return p;
}

// The reference stays valid for the whole run but belongs to one mode, so it has to be fetched
// again after a mode change.
const AccentPalette& accent_palette(const gui::App& app) {
  static std::once_flag light_once, dark_once;
  static AccentPalette light, dark;
  const auto* theme = app.try_global<gui::widgets::Theme>();
  if (theme && theme->is_dark()) {
    std::call_once(dark_once,
                   [] { dark = build_accent_palette(ThemeMode::Dark, BRAND_ACCENT_COLORS.dark); });
    return dark;
  }
  std::call_once(light_once,
                 [] { light = build_accent_palette(ThemeMode::Light, BRAND_ACCENT_COLORS.light); });
  return light;
}

}  // namespace ui::theme
