// The welcome sheet over the start screen as a person meets it on a first run: clicks, keys and
// the menu in gui's test mode, read back from the window and from preferences.json.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/app.h"
#include "gui/window.h"
#include "shell/core/preferences.h"
#include "shell/ui/home/start_screen.h"
#include "shell/ui/preferences.h"
#include "shell/ui/settings/settings.h"
#include "shell/ui/tests/home_content.h"
#include "shell/ui/tests/shell_ui_fixture.h"
#include "ui/components/tour.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace shell::welcome {
namespace {

namespace fs = std::filesystem;
using home::testing::HomeContent;
using home::testing::HomeHost;
using home::view::Page;
using home::view::StartScreen;
using ScreenWindow = gui::TestWindow<StartScreen>;

// Sets a host whose content wants the welcome sheet before any screen is opened. LANGUAGE is fixed
// to "en" for each test, so that the name of the system language does not depend on the machine,
// and the destructor puts the old value back.
class Welcome : public shell::testing::ShellApp {
 protected:
  Welcome() {
    // Copied into a string at once, because the setenv that follows may invalidate the pointer
    // getenv returned.
    if (const char* lang = std::getenv("LANGUAGE")) language_ = lang;
    ::setenv("LANGUAGE", "en", 1);
    content = std::make_shared<HomeContent>();
    content->welcome = true;
    auto host = std::make_shared<HomeHost>();
    host->content = content;
    set_host(app(), host);
  }
  ~Welcome() override {
    // An empty optional means the variable was not set at all; it is then removed rather than left
    // as an empty value.
    if (language_) {
      ::setenv("LANGUAGE", language_->c_str(), 1);
    } else {
      ::unsetenv("LANGUAGE");
    }
    // The current language outlives the fixture, so a test that chose another one would otherwise
    // pass it on to the next.
    ui::texts::set_current_language(0);
  }

  ScreenWindow open() {
    ScreenWindow w =
        kit.cx.open_window<StartScreen>({1200, 800}, [](gui::Window& win, gui::App& a) {
          return home::view::new_start_screen(win, a, home::view::SearchPlaceholder::TasksFiles);
        });
    w.window().set_recording(true);
    // The application gives the screen the keyboard focus when it shows it.
    w.update([](StartScreen& s, gui::Window& win, gui::Context<StartScreen>&) {
      win.focus(s.focus_handle);
    });
    settle(w);
    return w;
  }
  // Queued work runs first and the draw comes after it, so lookups by id that follow meet the
  // frame this work led to.
  void settle(ScreenWindow& w) {
    kit.settle();
    w.draw();
  }
  bool click(ScreenWindow& w, const std::string& id) {
    // The result is kept from before settling: it tells whether the click found its element, not
    // whether the click had any effect.
    const bool hit = w.click(id);
    settle(w);
    return hit;
  }
  bool keys(ScreenWindow& w, std::string_view k) {
    const bool sent = w.keystrokes(k);
    settle(w);
    return sent;
  }
  // Looks before each press, so an element that already has the focus costs no key. The limit ends
  // the search when the focus goes round without meeting the id: it is found after at most 59
  // presses, since nothing looks again after the 60th.
  bool tab_to(ScreenWindow& w, std::string_view id) {
    for (int i = 0; i < 60; ++i) {
      if (auto e = w.find(id); e && e->focused) return true;
      if (!keys(w, "tab")) return false;
    }
    return false;
  }
  // An element that is absent and one without a checked state both read as false.
  static bool checked(ScreenWindow& w, std::string_view id) {
    auto e = w.find(id);
    return e && e->a11y.checked.value_or(false);
  }
  // The entries of the language menu, the checked one marked "* "; the menu is open after.
  std::vector<std::string> menu(ScreenWindow& w) {
    EXPECT_TRUE(click(w, "welcome-language"));
    std::vector<std::string> entries;
    // Stops at the first index without an item, so a position in the result is also the index that
    // choose() takes.
    for (int i = 0;; ++i) {
      const auto item =
          w.find("dropdown-menu:welcome-language/popup-menu/menu-item[" + std::to_string(i) + "]");
      if (!item) break;
      entries.push_back((item->a11y.checked == std::optional<bool>(true) ? "* " : "") + item->text);
    }
    return entries;
  }
  // The index counts menu entries, and entry 0 is the one that follows the system. Language n
  // therefore sits at n + 1: entry 5 stores language 4.
  bool choose(ScreenWindow& w, int index) {
    return click(
        w, "dropdown-menu:welcome-language/popup-menu/menu-item[" + std::to_string(index) + "]");
  }
  // The preferences in memory, as a copy; what has reached the disk is read by file().
  ShellPreferences prefs() { return preferences(app())->shell_part(); }
  // Waits for the writer first, since a change may still be on its way to the disk. No value means
  // that no file was ever written, which the tests use to show that nothing was stored.
  std::optional<std::string> file() {
    preferences_writer().wait_idle();
    if (!fs::exists(data() / "preferences.json")) return std::nullopt;
    return shell::testing::read_file(data() / "preferences.json");
  }
  // A reference into the entity's present state, so it is fetched again after each step instead of
  // being kept.
  const ui::components::tour::Tour& tour(ScreenWindow& w) {
    return w.root().read(app()).tour.read(app());
  }
  bool focused(ScreenWindow& w, std::string_view id) {
    auto e = w.find(id);
    return e && e->focused;
  }

  std::shared_ptr<HomeContent> content;
  std::optional<std::string> language_;
};

TEST_F(Welcome, AFirstRunShowsTheSheetWithTheSimpleCardAndTheSystemChoices) {
  ScreenWindow w = open();
  ASSERT_TRUE(w.find("start-screen/welcome/welcome-sheet"));
  EXPECT_TRUE(checked(w, "new"));
  EXPECT_FALSE(checked(w, "pro"));
  EXPECT_EQ(w.find("welcome-language")->text, "Same as system (English)");
  EXPECT_TRUE(w.find("welcome-appearance/0")->a11y.selected.value_or(false));
  EXPECT_NE(w.find("welcome-sheet")->text.find("Welcome to Zorv Vantorra"), std::string::npos);
  EXPECT_NE(w.find("new")->text.find("I am new to photo editing"), std::string::npos);
  // The sheet is modal: the rail beneath it takes no click.
  ASSERT_TRUE(click(w, "nav-Samples"));
  // The click did find the rail's entry, so only the unchanged page shows that it did not get
  // through.
  EXPECT_EQ(w.root().read(app()).page, Page::Home);
  // Neither showing the sheet nor the blocked click stores anything.
  EXPECT_FALSE(file());
}

// Goes through the two conditions in one window: the content does not want the sheet, then it does
// but the user is already welcomed, then both hold and the sheet appears without the screen being
// opened again.
TEST_F(Welcome, TheSheetIsDueOnlyUnwelcomedAndWhenTheContentWantsIt) {
  content->welcome = false;
  ScreenWindow w = open();
  EXPECT_TRUE(w.find("start-screen"));
  EXPECT_FALSE(w.find("welcome"));
  content->welcome = true;
  update_preferences(app(), [](ShellPreferences& p) { p.welcomed = true; });
  settle(w);
  EXPECT_FALSE(w.find("welcome"));
  update_preferences(app(), [](ShellPreferences& p) { p.welcomed = false; });
  settle(w);
  EXPECT_TRUE(w.find("welcome"));
}

TEST_F(Welcome, TheLanguageMenuNamesTheSystemLanguageAndAChoiceAppliesAtOnce) {
  ::setenv("LANGUAGE", "de", 1);
  // Language 0 is a stored choice of English and not the same as kLanguageUnset, so the button
  // reads "English" although the system language is German.
  update_preferences(app(), [](ShellPreferences& p) { p.language = 0; });
  ScreenWindow w = open();
  EXPECT_EQ(w.find("welcome-language")->text, "English");
  EXPECT_EQ(menu(w),
            (std::vector<std::string>{"Same as system (Deutsch)", "* English", "Deutsch",
                                      "Français", "Español", "Magyar", "Slovenčina", "Română"}));
  // Escape in the open menu closes the menu, not the sheet.
  ASSERT_TRUE(keys(w, "escape"));
  EXPECT_FALSE(w.find("dropdown-menu:welcome-language/popup-menu"));
  EXPECT_TRUE(w.find("welcome"));
  EXPECT_FALSE(prefs().welcomed);
  // Called only to open the menu again for choose(); the entries were compared above.
  menu(w);
  ASSERT_TRUE(choose(w, 5));
  // Hungarian at once, the sheet still up, the choice stored.
  ASSERT_TRUE(w.find("welcome"));
  EXPECT_EQ(w.find("welcome-start")->text, "Kezdés");
  EXPECT_EQ(w.find("welcome-language")->text, "Magyar");
  EXPECT_EQ(prefs().language, 4);
  // Memory holds the index 4, while the file holds the language code.
  EXPECT_NE(file().value_or("").find("\"language\": \"hu\""), std::string::npos) << *file();
  EXPECT_FALSE(prefs().welcomed);
  const std::vector<std::string> hungarian = menu(w);
  ASSERT_EQ(hungarian.size(), 8u);
  // The entry's wording follows the chosen language, but the system language in brackets keeps its
  // own name.
  EXPECT_EQ(hungarian[0], "Mint a rendszer (Deutsch)");
  EXPECT_EQ(hungarian[5], "* Magyar");
  // Back to following the system.
  ASSERT_TRUE(choose(w, 0));
  // Following the system is stored as unset, not as the language it resolves to; the German texts
  // below come from LANGUAGE.
  EXPECT_EQ(prefs().language, kLanguageUnset);
  EXPECT_EQ(w.find("welcome-start")->text, "Los geht’s");
  EXPECT_EQ(w.find("welcome-language")->text, "Wie das System (Deutsch)");
}

TEST_F(Welcome, DarkTurnsTheThemeAndTheSheetsShadow) {
  ScreenWindow w = open();
  // A copy, so the light values stay as they were when the theme changes.
  const std::vector<gui::BoxShadow> light = w.find("welcome-sheet")->shadows;
  ASSERT_EQ(light.size(), 2u);
  EXPECT_FLOAT_EQ(light[0].blur, 48);
  ASSERT_TRUE(click(w, "welcome-appearance/2"));
  EXPECT_EQ(prefs().appearance, kAppearanceDark);
  EXPECT_TRUE(ui::theme::accent_palette(app()).dark);
  EXPECT_TRUE(w.find("welcome-appearance/2")->a11y.selected.value_or(false));
  const std::vector<gui::BoxShadow> dark = w.find("welcome-sheet")->shadows;
  ASSERT_EQ(dark.size(), 2u);
  EXPECT_FLOAT_EQ(dark[0].blur, 60);
  EXPECT_FLOAT_EQ(dark[0].offset.y, 20);
  EXPECT_FLOAT_EQ(dark[1].spread, 1);
  ASSERT_TRUE(w.find("welcome-sheet")->background);
  // The palette is read after the switch, so this fails if the sheet keeps the light surface
  // colour.
  EXPECT_EQ(w.find("welcome-sheet")->background->color, ui::theme::accent_palette(app()).surface);
}

TEST_F(Welcome, ProIsOnlyRememberedUntilStartWhichStoresItWithoutATour) {
  ScreenWindow w = open();
  ASSERT_TRUE(click(w, "pro"));
  EXPECT_TRUE(checked(w, "pro"));
  EXPECT_FALSE(checked(w, "new"));
  EXPECT_EQ(w.find("pro")->border_color, ui::theme::accent_palette(app()).accent);
  // The chosen card lives in the screen alone until Start is pressed, so there is still no file.
  EXPECT_FALSE(file());
  ASSERT_TRUE(click(w, "welcome-start"));
  EXPECT_TRUE(prefs().welcomed);
  EXPECT_TRUE(prefs().advanced);
  const std::string stored = file().value_or("");
  EXPECT_NE(stored.find("\"welcomed\": true"), std::string::npos) << stored;
  // The flag advanced is written to the file as a mode name, not as true or false.
  EXPECT_NE(stored.find("\"mode\": \"advanced\""), std::string::npos) << stored;
  EXPECT_FALSE(w.find("welcome"));
  EXPECT_FALSE(tour(w).current);
  EXPECT_TRUE(focused(w, "start-screen"));
}

TEST_F(Welcome, StartWithNewShowsHomeEmptiesTheSearchAndPointsTheTourAtTheTasks) {
  // Set beforehand so that Start with the "new" card has something to change: advanced must go
  // from true to false.
  update_preferences(app(), [](ShellPreferences& p) { p.advanced = true; });
  ScreenWindow w = open();
  w.root().update(app(), [](StartScreen& s, gui::Context<StartScreen>& cx) {
    // The page and the query are set in code, because the modal sheet keeps clicks from the rail.
    // Start must then undo both.
    s.select_page(Page::Samples, cx);
  });
  w.root().read(app()).search_input.update(
      app(), [](gui::widgets::InputState& s, gui::Context<gui::widgets::InputState>& c) {
        s.set_value("crop", c);
      });
  settle(w);
  ASSERT_TRUE(w.find("welcome"));
  ASSERT_TRUE(click(w, "welcome-start"));
  settle(w);
  EXPECT_TRUE(prefs().welcomed);
  EXPECT_FALSE(prefs().advanced);
  EXPECT_EQ(w.root().read(app()).page, Page::Home);
  EXPECT_EQ(w.root().read(app()).search_input.read(app()).value(), "");
  EXPECT_FALSE(w.find("welcome"));
  ASSERT_EQ(tour(w).current, std::optional<std::size_t>(0));
  ASSERT_EQ(tour(w).steps.size(), 4u);
  EXPECT_EQ(tour(w).steps[1].target.view(), "start-new");
  // Once the bubble has risen into place.
  kit.cx.advance_clock(std::chrono::seconds(1));
  settle(w);
  const auto grid = w.find("start-task-grid");
  const auto bubble = w.find("coach");
  ASSERT_TRUE(grid && bubble);
  EXPECT_NE(bubble->text.find("Start with a task"), std::string::npos) << bubble->text;
  // The expected place is worked out from the grid's drawn bounds and the window size given in
  // open(), so the two sizes must stay the same.
  const gui::Point<> at = ui::components::tour::place_bubble(grid->bounds, {1200, 800});
  EXPECT_FLOAT_EQ(bubble->bounds.origin.x, at.x);
  EXPECT_FLOAT_EQ(bubble->bounds.origin.y, at.y);
  // Escape ends the tour and the focus goes back to the screen.
  EXPECT_TRUE(focused(w, "tour"));
  ASSERT_TRUE(keys(w, "escape"));
  EXPECT_FALSE(tour(w).current);
  EXPECT_TRUE(focused(w, "start-screen"));
}

TEST_F(Welcome, SkipKeepsTheModeAndStartsNoTourHoweverItIsReached) {
  struct Way {
    const char* name;
    // When this is null, keys is not used either: the skip button is clicked instead.
    const char* focus;  // tabbed to first; none: clicked
    const char* keys;
  };
  for (const Way& way :
       {Way{"click", nullptr, nullptr}, Way{"enter", "welcome-skip", "enter"},
        Way{"space", "welcome-skip", "space"}, Way{"escape on a card", "pro", "escape"},
        Way{"escape on skip", "welcome-skip", "escape"}}) {
    SCOPED_TRACE(way.name);
    // Each round begins unwelcomed and in advanced mode, since the round before has already marked
    // the user as welcomed.
    update_preferences(app(), [](ShellPreferences& p) {
      p.welcomed = false;
      p.advanced = true;
    });
    ScreenWindow w = open();
    // Chooses the card that contradicts the stored mode. If Skip stored the card, advanced would
    // become false and the check below would fail.
    ASSERT_TRUE(click(w, "new"));
    if (way.focus) {
      ASSERT_TRUE(tab_to(w, way.focus));
      ASSERT_TRUE(keys(w, way.keys));
    } else {
      ASSERT_TRUE(click(w, "welcome-skip"));
    }
    EXPECT_TRUE(prefs().welcomed);
    EXPECT_TRUE(prefs().advanced);
    EXPECT_FALSE(w.find("welcome"));
    EXPECT_FALSE(tour(w).current);
    EXPECT_TRUE(focused(w, "start-screen"));
    // Closes this round's window, so that the next round starts with a single new screen and an
    // empty tour.
    w.update([](StartScreen&, gui::Window& win, gui::Context<StartScreen>&) { win.close(); });
    kit.settle();
  }
}

TEST_F(Welcome, KeysThatDoNotSkip) {
  ScreenWindow w = open();
  // Escape while the screen itself holds the focus is the screen's.
  ASSERT_TRUE(focused(w, "start-screen"));
  ASSERT_TRUE(keys(w, "escape"));
  // The same key skips when a card or the skip button has the focus, as the test above shows; here
  // the sheet stays.
  EXPECT_TRUE(w.find("welcome"));
  ASSERT_TRUE(tab_to(w, "welcome-skip"));
  ASSERT_TRUE(keys(w, "ctrl-enter"));
  ASSERT_TRUE(keys(w, "shift-space"));
  EXPECT_TRUE(w.find("welcome"));
  // Neither key with a modifier pressed the focused button: the sheet is up and nothing is marked
  // as welcomed.
  EXPECT_FALSE(prefs().welcomed);
  // Enter on a card chooses it; with Ctrl it does not.
  ASSERT_TRUE(tab_to(w, "pro"));
  ASSERT_TRUE(keys(w, "ctrl-enter"));
  EXPECT_FALSE(checked(w, "pro"));
  ASSERT_TRUE(keys(w, "space"));
  // Plain space chooses the card, and choosing alone does not close the sheet.
  EXPECT_TRUE(checked(w, "pro"));
  EXPECT_TRUE(w.find("welcome"));
}

TEST_F(Welcome, ReplayingTheTourBringsTheSheetBackWithTheLastCardChosen) {
  ScreenWindow w = open();
  ASSERT_TRUE(click(w, "pro"));
  ASSERT_TRUE(click(w, "welcome-skip"));
  ASSERT_FALSE(w.find("welcome"));
  // Skip did not store the chosen card, so the "pro" found again below is remembered by the screen
  // and not read from the preferences.
  EXPECT_FALSE(prefs().advanced);

  // The settings window's "Show tour".
  settings::open_settings_page(SettingsPage{.kind = SettingsPage::Kind::General}, app());
  kit.settle();
  auto handle = settings::settings_window(app());
  ASSERT_TRUE(handle);
  // The settings are a window of their own, so it is wrapped and drawn separately before anything
  // in it can be clicked.
  gui::TestWindow<gui::widgets::Root> settings(kit.cx, *handle);
  settings.window().set_recording(true);
  settings.draw();
  ASSERT_TRUE(settings.click("replay-tour"));
  // The click went to the settings window; this settles the work it started and draws the start
  // screen, where the sheet must appear.
  settle(w);
  ASSERT_TRUE(w.find("welcome"));
  EXPECT_TRUE(checked(w, "pro"));
  EXPECT_FALSE(checked(w, "new"));
}

}  // namespace
}  // namespace shell::welcome
