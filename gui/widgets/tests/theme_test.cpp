/*
 * Checks the theme from its colour texts up to the pixels of open windows. ThemeConfig is tested
 * alone first, for complete defaults and for overrides that skip bad entries; then configs go
 * through Theme::set_colors and Theme::change, and the result is read back with Theme::color. The
 * later tests look at the repaint of open windows, at the name lookup and at the two colours the
 * theme keeps ready. Those that use the global theme call widgets::init first, because
 * Theme::global needs it.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/div.h"
#include "gui/tests/tree_view.h"
#include "gui/widgets/init.h"
#include "gui/widgets/theme.h"

namespace {

using gui::widgets::Theme;
using gui::widgets::ThemeConfig;
using gui::widgets::ThemeMode;

// The text must be a valid colour, because the parsed optional is dereferenced without a check.
gui::Hsla hex(const char* text) {
  return *gui::Hsla::from_hex(text);
}

// The neutral dark overrides the shell installs in front of its accent.
const std::vector<std::pair<std::string_view, std::string_view>> kDarkOverrides = {
    {"overlay", "#0000007a"},
    {"background", "#1e1e20"},
    {"border", "#3a3a3d"},
    {"popover.background", "#28282b"},
    {"title_bar.background", "#2a2a2d"},
    {"title_bar.border", "#0e0e0f"},
    {"primary.background", "#d70a0f"},
    {"caret", "#cf3236"},
};

TEST(Theme, DefaultsCoverEveryKeyInBothModes) {
  for (auto mode : {ThemeMode::Light, ThemeMode::Dark}) {
    auto cfg = mode == ThemeMode::Dark ? ThemeConfig::default_dark() : ThemeConfig::default_light();
    EXPECT_EQ(cfg.mode, mode);
    for (auto key : gui::widgets::theme_keys()) {
      auto it = cfg.colors.find(key);
      // A fatal check, since the next line dereferences the iterator.
      ASSERT_NE(it, cfg.colors.end()) << key;
      EXPECT_TRUE(gui::Hsla::from_hex(it->second)) << key;
    }
  }
  // Would catch both modes being filled from the same column of the default table.
  EXPECT_NE(ThemeConfig::default_light().colors.at("background"),
            ThemeConfig::default_dark().colors.at("background"));
}

TEST(Theme, OverridesByKeyLaterWinsBadEntriesLeftOut) {
  auto cfg = ThemeConfig::default_dark();
  // Kept to show that the two malformed border entries leave the default in place instead of
  // blanking it.
  const std::string border_before = cfg.colors.at("border");
  cfg.apply_overrides({{"background", "#101010"},
                       {"background", "#1e1e20"},
                       {"ring", "#D70A0F80"},
                       {"border", "1e1e20"},  // no '#'
                       {"border", "#12345"},  // wrong length
                       {"no.such.key", "#ffffff"}});
  EXPECT_EQ(cfg.colors.at("background"), "#1e1e20");
  // The text is stored as it was given, so the upper case and the alpha digits survive.
  EXPECT_EQ(cfg.colors.at("ring"), "#D70A0F80");
  EXPECT_EQ(cfg.colors.at("border"), border_before);
  EXPECT_FALSE(cfg.colors.contains("no.such.key"));
}

TEST(Theme, DarkOverridesGiveTheirColoursAndTheRestStaysDefault) {
  gui::TestAppContext cx;
  auto& app = cx.app();
  gui::widgets::init(app);
  EXPECT_FALSE(Theme::global(app).is_dark());
  // Its colour map starts empty, so it holds just the eight overrides; set_colors supplies the
  // other keys from the dark defaults.
  ThemeConfig dark;
  dark.apply_overrides(kDarkOverrides);
  Theme::set_colors(ThemeMode::Dark, dark, app);
  // Light mode is untouched.
  EXPECT_EQ(Theme::global(app).color("background"),
            hex(ThemeConfig::default_light().colors.at("background").c_str()));
  Theme::change(ThemeMode::Dark, nullptr, app);
  const auto& t = Theme::global(app);
  EXPECT_TRUE(t.is_dark());
  EXPECT_EQ(t.mode(), ThemeMode::Dark);
  for (const auto& [key, text] : kDarkOverrides)
    EXPECT_EQ(t.color(key), hex(std::string(text).c_str())) << key;
  // No override names foreground, so its colour must come from the defaults.
  EXPECT_EQ(t.color("foreground"),
            hex(ThemeConfig::default_dark().colors.at("foreground").c_str()));
  EXPECT_TRUE(t.color("no.such.key").is_transparent());
  // A second set_colors replaces the first: overrides do not pile up.
  Theme::set_colors(ThemeMode::Dark, ThemeConfig{}, app);
  // The background is the default #18181b again; #1e1e20 here would mean that the first call's
  // overrides had survived.
  EXPECT_EQ(Theme::global(app).color("background"),
            hex(ThemeConfig::default_dark().colors.at("background").c_str()));
}

TEST(Theme, SwitchingTheModeRepaintsEveryWindow) {
  gui::TestAppContext cx;
  auto& app = cx.app();
  gui::widgets::init(app);
  ThemeConfig dark;
  dark.apply_overrides(kDarkOverrides);
  Theme::set_colors(ThemeMode::Dark, dark, app);
  ThemeConfig light;
  light.apply_overrides({{"background", "#f4f4f5"}});
  Theme::set_colors(ThemeMode::Light, light, app);
  // The theme is read inside the function, so each redraw picks up the mode current at that time.
  // A colour captured outside would stay light after the change.
  auto build = [](gui::Window&, gui::App& a) -> gui::AnyElement {
    return gui::div().size_full().bg(Theme::global(a).color("background"));
  };
  auto w1 = gui_test::open_tree(cx, {40, 30}, build);
  auto w2 = gui_test::open_tree(cx, {50, 20}, build);
  cx.run_until_parked();
  EXPECT_EQ(w1.screenshot().pixel(5, 5), (gui::Rgba8{0xf4, 0xf4, 0xf5, 0xff}));
  EXPECT_EQ(w2.screenshot().pixel(5, 5), (gui::Rgba8{0xf4, 0xf4, 0xf5, 0xff}));
  // Counted once both windows have settled, so that a higher number later comes from the mode
  // change.
  const auto frames1 = w1.frame_count(), frames2 = w2.frame_count();
  // No window is passed, so both redraws have to come from the refresh of the app's windows.
  Theme::change(ThemeMode::Dark, nullptr, app);
  cx.run_until_parked();
  EXPECT_GT(w1.frame_count(), frames1);
  EXPECT_GT(w2.frame_count(), frames2);
  EXPECT_EQ(w1.screenshot().pixel(5, 5), (gui::Rgba8{0x1e, 0x1e, 0x20, 0xff}));
  EXPECT_EQ(w2.screenshot().pixel(30, 10), (gui::Rgba8{0x1e, 0x1e, 0x20, 0xff}));
}

}  // namespace

// Exercises the hash table behind Theme::color: each key must be found even when it shares a first
// slot with another, and a foreign name that lands on a taken slot must be turned down by the
// comparison of the whole name.
TEST(Theme, EveryKeyAnswersItsOwnColourAndNothingElseDoes) {
  gui::TestAppContext cx;
  auto& app = cx.app();
  gui::widgets::init(app);
  for (auto mode : {ThemeMode::Light, ThemeMode::Dark}) {
    Theme::change(mode, nullptr, app);
    const Theme& t = Theme::global(app);
    const ThemeConfig& cfg = t.config(mode);
    for (auto key : gui::widgets::theme_keys())
      EXPECT_EQ(t.color(key), hex(cfg.colors.at(std::string(key)).c_str())) << key;
    // Names near the keys: empty, a key's prefix, a key with more after it, another case.
    for (std::string_view near :
         {"", "a", "sidebar", "background.", "primary.backgroun", "Background", "accent"})
      EXPECT_TRUE(t.color(near).is_transparent()) << near;
  }
}

TEST(Theme, TheKeptIconColoursFollowEveryChangeOfColours) {
  gui::TestAppContext cx;
  auto& app = cx.app();
  gui::widgets::init(app);
  // Compares the two kept colours with a fresh lookup in the same theme; the argument names the
  // step when a check fails.
  auto expect_kept = [&](const char* when) {
    const Theme& t = Theme::global(app);
    EXPECT_EQ(t.foreground(), t.color("foreground")) << when;
    EXPECT_EQ(t.muted_foreground(), t.color("muted.foreground")) << when;
  };
  expect_kept("at start");
  ThemeConfig dark;
  dark.apply_overrides({{"foreground", "#abcdef"}, {"muted.foreground", "#123456"}});
  Theme::set_colors(ThemeMode::Dark, dark, app);
  expect_kept("dark colours set while light is current");
  Theme::change(ThemeMode::Dark, nullptr, app);
  expect_kept("after the change to dark");
  // The comparison in expect_kept would also pass if the table and the kept colours were stale
  // together, so the exact values are checked as well.
  EXPECT_EQ(Theme::global(app).foreground(), hex("#abcdef"));
  EXPECT_EQ(Theme::global(app).muted_foreground(), hex("#123456"));
  // The mode does not change here, so the kept colours can be renewed only by the rebuild inside
  // set_colors.
  Theme::set_colors(ThemeMode::Dark, ThemeConfig{}, app);
  expect_kept("dark colours reset while dark is current");
  EXPECT_EQ(Theme::global(app).foreground(),
            hex(ThemeConfig::default_dark().colors.at("foreground").c_str()));
}
