/*
 * Checks the colours of the dark and light themes and the switches that choose between them. The
 * palette tests compare the built records with a table of expected values, then build one from a
 * blue accent to see the derived colours change. The override tests check how accent entries are
 * added to the base list and reach the installed theme. The appearance tests read the mode from
 * the colour of a drawn button, so they settle the kit before looking.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/widgets/theme.h"
#include "ui/components/button.h"
#include "ui/tests/kit_fixture.h"
#include "ui/theme/appearance.h"
#include "ui/theme/overrides.h"
#include "ui/theme/palette.h"

namespace {

using gui::widgets::Theme;
using gui::widgets::ThemeMode;
using ui::theme::AccentPalette;
using ui::theme::ThemeOverride;
using ui_test::hex;

// One row of the table. The pointer to member lets a single loop read the same slot from both
// records, each with its own expected hex and HSLA values.
struct Slot {
  const char* name;
  gui::Hsla AccentPalette::*field;
  const char* dark_hex;
  gui::Hsla dark;
  const char* light_hex;
  gui::Hsla light;
};

// Checks a colour twice because hex keeps only 8 bits a channel. An alpha of 0.24 is 61.2 of 255
// and is written 3d, which reads back as 0.2392; only the float comparison tells the two apart.
void expect_slot(const char* mode, const Slot& s, const gui::Hsla& got, const char* want_hex,
                 const gui::Hsla& want) {
  SCOPED_TRACE(std::string(mode) + " " + s.name);
  EXPECT_EQ(hex(got), want_hex);
  // The table gives four places.
  EXPECT_NEAR(got.h, want.h, 6e-5);
  EXPECT_NEAR(got.s, want.s, 6e-5);
  EXPECT_NEAR(got.l, want.l, 6e-5);
  EXPECT_NEAR(got.a, want.a, 6e-5);
}

TEST(Palette, BothRecordsEqualTheTableSlotBySlot) {
  using P = AccentPalette;
  // clang-format off
  const Slot slots[] = {
      {"accent", &P::accent, "#cf3236", {0.9958f, 0.6206f, 0.5039f, 1.0f}, "#d70a0f", {0.9959f, 0.9111f, 0.4412f, 1.0f}},
      {"accent_hover", &P::accent_hover, "#d93a3e", {0.9958f, 0.6766f, 0.5392f, 1.0f}, "#c2090d", {0.9964f, 0.9113f, 0.398f, 1.0f}},
      {"accent_pressed", &P::accent_pressed, "#c42d31", {0.9956f, 0.6266f, 0.4725f, 1.0f}, "#ad080c", {0.996f, 0.9116f, 0.3549f, 1.0f}},
      {"on_accent", &P::on_accent, "#ffffff", {0.0f, 0.0f, 1.0f, 1.0f}, "#ffffff", {0.0f, 0.0f, 1.0f, 1.0f}},
      {"accent_text", &P::accent_text, "#de7073", {0.9958f, 0.6206f, 0.6539f, 1.0f}, "#d70a0f", {0.9959f, 0.9111f, 0.4412f, 1.0f}},
      {"accent_tint", &P::accent_tint, "#cf32363d", {0.9958f, 0.6206f, 0.5039f, 0.24f}, "#d70a0f1f", {0.9959f, 0.9111f, 0.4412f, 0.12f}},
      {"focus_ring", &P::focus_ring, "#de7073bf", {0.9958f, 0.6206f, 0.6539f, 0.75f}, "#d70a0fa6", {0.9959f, 0.9111f, 0.4412f, 0.65f}},
      {"blue", &P::blue, "#4b8dff", {0.6056f, 1.0f, 0.6471f, 1.0f}, "#2f7bf6", {0.603f, 0.9171f, 0.5745f, 1.0f}},
      {"sunken", &P::sunken, "#141416", {0.6667f, 0.0476f, 0.0824f, 1.0f}, "#ececef", {0.6667f, 0.0857f, 0.9314f, 1.0f}},
      {"panel", &P::panel, "#222225", {0.6667f, 0.0423f, 0.1392f, 1.0f}, "#f6f6f7", {0.6667f, 0.0588f, 0.9667f, 1.0f}},
      {"background", &P::background, "#1b1b1e", {0.6667f, 0.0526f, 0.1118f, 1.0f}, "#fbfbfc", {0.6667f, 0.1429f, 0.9863f, 1.0f}},
      {"surface", &P::surface, "#2a2a2e", {0.6667f, 0.0455f, 0.1725f, 1.0f}, "#ffffff", {0.0f, 0.0f, 1.0f, 1.0f}},
      {"canvas", &P::canvas, "#111113", {0.6667f, 0.0556f, 0.0706f, 1.0f}, "#e4e4e8", {0.6667f, 0.08f, 0.902f, 1.0f}},
      {"well", &P::well, "#00000047", {0.0f, 0.0f, 0.0f, 0.2784f}, "#0000000d", {0.0f, 0.0f, 0.0f, 0.051f}},
      {"hover_overlay", &P::hover_overlay, "#ffffff12", {0.0f, 0.0f, 1.0f, 0.0706f}, "#18181b0f", {0.6667f, 0.0588f, 0.1f, 0.0588f}},
      {"pressed_overlay", &P::pressed_overlay, "#ffffff1f", {0.0f, 0.0f, 1.0f, 0.1216f}, "#18181b1c", {0.6667f, 0.0588f, 0.1f, 0.1098f}},
      {"border", &P::border, "#2e2e33", {0.6667f, 0.0515f, 0.1902f, 1.0f}, "#e4e4e7", {0.6667f, 0.0588f, 0.9f, 1.0f}},
      {"border_strong", &P::border_strong, "#74747c", {0.6667f, 0.0333f, 0.4706f, 1.0f}, "#8e8e96", {0.6667f, 0.0367f, 0.5725f, 1.0f}},
      {"text", &P::text, "#f4f4f5", {0.6667f, 0.0476f, 0.9588f, 1.0f}, "#18181b", {0.6667f, 0.0588f, 0.1f, 1.0f}},
      {"text_muted", &P::text_muted, "#b4b4bc", {0.6667f, 0.0563f, 0.7216f, 1.0f}, "#52525b", {0.6667f, 0.052f, 0.3392f, 1.0f}},
      {"text_subtle", &P::text_subtle, "#8f8f98", {0.6667f, 0.0419f, 0.5784f, 1.0f}, "#6b6b74", {0.6667f, 0.0404f, 0.4373f, 1.0f}},
      {"text_faint", &P::text_faint, "#5c5c63", {0.6667f, 0.0366f, 0.3745f, 1.0f}, "#a1a1aa", {0.6667f, 0.0503f, 0.649f, 1.0f}},
      {"success", &P::success, "#3ecf7a", {0.4023f, 0.6017f, 0.5275f, 1.0f}, "#16803c", {0.3931f, 0.7067f, 0.2941f, 1.0f}},
      {"warning", &P::warning, "#f0b429", {0.1164f, 0.869f, 0.551f, 1.0f}, "#a15c00", {0.0952f, 1.0f, 0.3157f, 1.0f}},
      {"danger", &P::danger, "#ff6b62", {0.0096f, 1.0f, 0.6922f, 1.0f}, "#c4231b", {0.0079f, 0.7578f, 0.4373f, 1.0f}},
      {"info", &P::info, "#6aa5ff", {0.6007f, 1.0f, 0.7078f, 1.0f}, "#2457d6", {0.6189f, 0.712f, 0.4902f, 1.0f}},
      {"success_tint", &P::success_tint, "#3ecf7a24", {0.4023f, 0.6017f, 0.5275f, 0.1412f}, "#16803c1a", {0.3931f, 0.7067f, 0.2941f, 0.102f}},
      {"warning_tint", &P::warning_tint, "#f0b42924", {0.1164f, 0.869f, 0.551f, 0.1412f}, "#e08c0024", {0.1042f, 1.0f, 0.4392f, 0.1412f}},
      {"info_tint", &P::info_tint, "#6aa5ff24", {0.6007f, 1.0f, 0.7078f, 0.1412f}, "#2457d61a", {0.6189f, 0.712f, 0.4902f, 0.102f}},
      {"scrim", &P::scrim, "#0000007a", {0.0f, 0.0f, 0.0f, 0.4784f}, "#0000005c", {0.0f, 0.0f, 0.0f, 0.3608f}},
      {"toast_background", &P::toast_background, "#2f2f33", {0.6667f, 0.0408f, 0.1922f, 1.0f}, "#1f1f22", {0.6667f, 0.0462f, 0.1275f, 1.0f}},
      {"toast_text", &P::toast_text, "#f4f4f5", {0.6667f, 0.0476f, 0.9588f, 1.0f}, "#f4f4f5", {0.6667f, 0.0476f, 0.9588f, 1.0f}},
      {"toast_button", &P::toast_button, "#ffffff1a", {0.0f, 0.0f, 1.0f, 0.102f}, "#ffffff1a", {0.0f, 0.0f, 1.0f, 0.102f}},
      {"toast_button_hover", &P::toast_button_hover, "#ffffff2e", {0.0f, 0.0f, 1.0f, 0.1804f}, "#ffffff2e", {0.0f, 0.0f, 1.0f, 0.1804f}},
      {"toast_danger", &P::toast_danger, "#ff6b62", {0.0096f, 1.0f, 0.6922f, 1.0f}, "#ff6b62", {0.0096f, 1.0f, 0.6922f, 1.0f}},
      {"on_danger", &P::on_danger, "#ffffff", {0.0f, 0.0f, 1.0f, 1.0f}, "#ffffff", {0.0f, 0.0f, 1.0f, 1.0f}},
      {"segment_selected", &P::segment_selected, "#ffffff21", {0.0f, 0.0f, 1.0f, 0.1294f}, "#ffffff", {0.0f, 0.0f, 1.0f, 1.0f}},
      {"thumb", &P::thumb, "#ffffff", {0.0f, 0.0f, 1.0f, 1.0f}, "#ffffff", {0.0f, 0.0f, 1.0f, 1.0f}},
      {"thumb_border", &P::thumb_border, "#0000002e", {0.0f, 0.0f, 0.0f, 0.1804f}, "#0000002e", {0.0f, 0.0f, 0.0f, 0.1804f}},
      {"thumb_shadow", &P::thumb_shadow, "#00000040", {0.0f, 0.0f, 0.0f, 0.251f}, "#00000040", {0.0f, 0.0f, 0.0f, 0.251f}},
      {"surface_high", &P::surface_high, "#3a3a3f", {0.6667f, 0.0413f, 0.2373f, 1.0f}, "#ffffff", {0.0f, 0.0f, 1.0f, 1.0f}},
      {"surface_low", &P::surface_low, "#2c2c30", {0.6667f, 0.0435f, 0.1804f, 1.0f}, "#e6e6ea", {0.6667f, 0.087f, 0.9098f, 1.0f}},
      {"shadow", &P::shadow, "#00000040", {0.0f, 0.0f, 0.0f, 0.251f}, "#0000000d", {0.0f, 0.0f, 0.0f, 0.051f}},
      // clang-format on
  };
  ui_test::Kit kit;
  gui::App& app = kit.cx.app();
  Theme::change(ThemeMode::Dark, nullptr, app);
  // This reference is kept across the change to light below. The test depends on each mode having
  // a record of its own that stays in place; with one record rewritten on each change, both names
  // would show the light colours.
  const AccentPalette& dark = ui::theme::accent_palette(app);
  Theme::change(ThemeMode::Light, nullptr, app);
  const AccentPalette& light = ui::theme::accent_palette(app);
  EXPECT_TRUE(dark.dark);
  EXPECT_FALSE(light.dark);
  for (const Slot& s : slots) {
    // The field is picked at run time through the member pointer, once in each record.
    expect_slot("dark", s, dark.*s.field, s.dark_hex, s.dark);
    expect_slot("light", s, light.*s.field, s.light_hex, s.light);
  }
  // Shared records, built once.
  EXPECT_EQ(&ui::theme::accent_palette(app), &light);
  EXPECT_NEAR(dark.focus_ring.a, 0.75f, 1e-6);
  EXPECT_NEAR(light.focus_ring.a, 0.65f, 1e-6);
}

TEST(Palette, ABlueAccentGetsDarkerTextAStrongerRingAndNearBlackOnIt) {
  // The three background entries carry the same blue, so the colours checked below are derived
  // from one known accent.
  const std::vector<ThemeOverride> blue{{"primary.background", "#2f7bf6"},
                                        {"primary.hover.background", "#2f7bf6"},
                                        {"primary.active.background", "#2f7bf6"}};
  const AccentPalette light = ui::theme::build_accent_palette(ThemeMode::Light, blue);
  EXPECT_EQ(hex(light.accent_text), "#176bf5");
  // The accent's lightness is (47 + 246) / 510 = 0.5745, so its text must come out at 0.5245,
  // which is "#176bf5" once rounded to 8 bits.
  EXPECT_NEAR(light.accent_text.l, light.accent.l - 0.05f, 1e-5);
  // The brand red has a ring of 0.65 in light mode, and a blue accent raises it to 0.8.
  EXPECT_NEAR(light.focus_ring.a, 0.8f, 1e-6);
  // The brand accent carries white in both modes; on this blue the foreground turns near black
  // instead, again in both modes.
  EXPECT_EQ(hex(light.on_accent), "#111113");
  const AccentPalette dark = ui::theme::build_accent_palette(ThemeMode::Dark, blue);
  EXPECT_EQ(hex(dark.on_accent), "#111113");
  // The tint is the accent itself at an alpha of 0.24, written 3d, just as with the brand colour
  // in dark mode.
  EXPECT_EQ(hex(dark.accent_tint), "#2f7bf63d");
}

TEST(Palette, ContrastFollowsTheRelativeLuminance) {
  // The ratio is (lighter + 0.05) / (darker + 0.05), so white on black gives 1.05 / 0.05 = 21, the
  // largest possible value, and equal colours give 1.
  EXPECT_NEAR(ui::theme::contrast_ratio(gui::black(), gui::white()), 21.0f, 1e-4);
  EXPECT_NEAR(ui::theme::contrast_ratio(gui::white(), gui::white()), 1.0f, 1e-6);
  // A transparent colour shows the background: no contrast at all.
  EXPECT_NEAR(ui::theme::contrast_ratio(gui::transparent_black(), gui::white()), 1.0f, 1e-6);
  // Luminance is taken from linear light, not from the stored value: 128 / 255 is 0.502, yet its
  // luminance is only 0.216.
  EXPECT_NEAR(ui::theme::relative_luminance(*gui::Hsla::from_hex("#808080")), 0.2158605f, 1e-5);
}

TEST(ThemeOverrides, TheAccentFollowsTheBaseAndGivesTheCaretItsColour) {
  struct Case {
    ThemeMode mode;
    std::size_t size;
    const char* caret;
  };
  for (const Case& c :
       {Case{ThemeMode::Light, 13, "#d70a0f"}, Case{ThemeMode::Dark, 28, "#cf3236"}}) {
    SCOPED_TRACE(c.size);
    // The result holds the base entries first, then the accent's, then the caret. For light that
    // is 6 + 6 + 1 = 13, and for dark 21 + 6 + 1 = 28.
    const auto list = ui::theme::accent_color_overrides(ui::theme::BASE_THEME_OVERRIDES.of(c.mode),
                                                        ui::theme::BRAND_ACCENT_COLORS.of(c.mode));
    ASSERT_EQ(list.size(), c.size);
    EXPECT_EQ(list.front(),
              (ThemeOverride{"overlay", c.mode == ThemeMode::Dark ? "#0000007a" : "#0000005c"}));
    // Seven from the end is where the accent's entries begin, right after the base. This shows
    // that they are appended, not mixed in.
    EXPECT_EQ(list[c.size - 7].first, "primary.active.background");
    EXPECT_EQ(list.back(), (ThemeOverride{"caret", c.caret}));
  }
  // Neither entry is "primary.background", the one the caret would take its colour from.
  const std::vector<ThemeOverride> no_primary{{"ring", "#ffffff"}, {"primary.foreground", "#000"}};
  const auto list =
      ui::theme::accent_color_overrides(ui::theme::BASE_THEME_OVERRIDES.light, no_primary);
  // Six base entries and the two given here, with no caret added. The last entry is therefore the
  // caller's own.
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list.back(), no_primary.back());

  // The installed themes carry the overrides.
  ui_test::Kit kit;
  // The theme has to be switched first, since the colours read below are those of the mode in
  // force.
  Theme::change(ThemeMode::Dark, nullptr, kit.cx.app());
  const Theme& theme = Theme::global(kit.cx.app());
  EXPECT_EQ(hex(theme.color("caret")), "#cf3236");
  EXPECT_EQ(hex(theme.color("popover.background")), "#28282b");
  EXPECT_EQ(hex(theme.color("ring")), "#e0474b99");
}

// A secondary button on the page, whose rest colour shows the theme's mode.
struct Page {
  // Declared before the window because members are initialised in this order and the window is
  // opened from the kit. It is also destroyed after the window.
  ui_test::Kit kit;
  ui_test::Window w = kit.open({300, 120}, [](gui::Window&, gui::App&) -> gui::AnyElement {
    return gui::div()
        .size_full()
        .p(gui::px(20))
        .child(ui::components::button::Button{.id = "later", .label = "Later"}.into_element());
  });
  // Reads the background from the drawn element, so a change of theme shows here only once the kit
  // has settled. "#2a2a2e" is the dark surface colour and "#ffffff" the light one.
  std::string button() { return hex(w.find("later")->background); }
};

TEST(Appearance, SystemFollowsThePlatformAndAStoredChoiceStays) {
  Page page;
  gui::App& app = page.kit.cx.app();
  EXPECT_EQ(ui::theme::current_appearance(app), ui::theme::Appearance::System);
  // Changes what the platform reports. The theme takes it up through the apply call that follows.
  page.kit.cx.platform().set_appearance(gui::WindowAppearance::Dark);
  ui::theme::apply_appearance(ui::theme::Appearance::System, app);
  page.kit.settle();
  EXPECT_EQ(page.button(), "#2a2a2e");
  EXPECT_EQ(page.w.window().appearance(), gui::WindowAppearance::Dark);

  page.kit.cx.platform().set_appearance(gui::WindowAppearance::Light);
  // Here the new system appearance is passed in as an argument, and since the stored choice is
  // System, the theme follows it to light.
  ui::theme::reapply_appearance(gui::WindowAppearance::Light, app);
  page.kit.settle();
  EXPECT_EQ(page.button(), "#ffffff");

  ui::theme::apply_appearance(ui::theme::Appearance::Dark, app);
  page.kit.settle();
  EXPECT_EQ(ui::theme::current_appearance(app), ui::theme::Appearance::Dark);
  // The platform is told dark while the system stays light.
  EXPECT_EQ(app.window_appearance(), gui::WindowAppearance::Dark);
  // The system reports light again, but the stored choice is Dark, so the button must keep its
  // dark colour.
  ui::theme::reapply_appearance(gui::WindowAppearance::Light, app);
  page.kit.settle();
  EXPECT_EQ(page.button(), "#2a2a2e");

  ui::theme::apply_appearance(ui::theme::Appearance::Light, app);
  page.kit.settle();
  EXPECT_EQ(app.window_appearance(), gui::WindowAppearance::Light);
  // The same the other way round: a dark report, this time of the vibrant kind, does not move a
  // stored choice of Light.
  ui::theme::reapply_appearance(gui::WindowAppearance::VibrantDark, app);
  page.kit.settle();
  EXPECT_EQ(page.button(), "#ffffff");
}

// No choice is applied first, so this covers the starting state, which has to act like System. The
// vibrant variant counts as plain light here.
TEST(Appearance, ReapplyingBeforeAnyChoiceFollowsTheSystem) {
  Page page;
  ui::theme::reapply_appearance(gui::WindowAppearance::Dark, page.kit.cx.app());
  page.kit.settle();
  EXPECT_EQ(page.button(), "#2a2a2e");
  ui::theme::reapply_appearance(gui::WindowAppearance::VibrantLight, page.kit.cx.app());
  page.kit.settle();
  EXPECT_EQ(page.button(), "#ffffff");
}

TEST(AdvancedMode, SettingTheSameValueAgainDrawsNothing) {
  Page page;
  gui::App& app = page.kit.cx.app();
  EXPECT_FALSE(ui::theme::advanced_mode(app));
  // A baseline to count from, because opening the page has already drawn frames.
  const auto frames = page.w.frame_count();
  ui::theme::set_advanced_mode(true, app);
  // Settling between the two calls matters: without it both could share one frame, and a needless
  // second redraw would go unnoticed.
  page.kit.settle();
  ui::theme::set_advanced_mode(true, app);
  page.kit.settle();
  // Two calls with the same value add one frame, from the first call. Switching back below is a
  // real change and adds the second.
  EXPECT_EQ(page.w.frame_count(), frames + 1);
  EXPECT_TRUE(ui::theme::advanced_mode(app));
  ui::theme::set_advanced_mode(false, app);
  page.kit.settle();
  EXPECT_EQ(page.w.frame_count(), frames + 2);
  EXPECT_FALSE(ui::theme::is_windows_11());
}

}  // namespace
