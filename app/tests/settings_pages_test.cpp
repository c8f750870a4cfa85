// The photo application's Library and Editing pages in the settings window, as a person uses
// them: the window opened through the shell with the photo host installed, switches clicked,
// the thumbnail size chosen from its menu, the library buttons pressed with and without the
// main window; and the host's quit and recent-documents answers.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/photo_host.h"
#include "app/preference_switch.h"
#include "app/preferences.h"
#include "app/tests/damaged_catalogue.h"
#include "app/tests/editor_fixture.h"
#include "catalog/catalog.h"
#include "gui/scene.h"
#include "gui/widgets/icon.h"
#include "shell/core/preferences.h"
#include "shell/ui/settings/settings.h"

namespace photo_app {
namespace {

using editor::testing::EditorTest;
using editor::testing::EditorWindow;
using SettingsWindow = gui::TestWindow<gui::widgets::Root>;
namespace fs = std::filesystem;
using photo_app::editor::testing::break_an_index;
using photo_app::editor::testing::first_integrity_row;

// Counts through a read-only connection of its own, so the result is what has been committed to
// the catalogue and not what an open editor still holds. The count stays -1 when the statement
// can't be prepared or yields no row, which keeps a failed read apart from an empty table, 0.
int count_history_rows(const fs::path& library) {
  sqlite3* db = nullptr;
  int rows = -1;
  EXPECT_EQ(sqlite3_open_v2((library / catalog::catalog_file_name).c_str(), &db,
                            SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM history", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    rows = sqlite3_column_int(st, 0);
  }
  // Finalizing comes before closing because sqlite3_close refuses a connection that still has a
  // live statement. Both calls accept null, so the failure paths can run through here too.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

// Whether the menu entry `id` carries the tick: the check icon drawn inside its bounds.
bool ticked_entry(const SettingsWindow& w, const std::string& id) {
  // A missing entry also gives false, so a caller that means "present but not ticked" has to check
  // for the entry first.
  const auto entry = w.find(id);
  if (!entry) return false;
  const gui::SharedString check = gui::widgets::icon_asset_path(gui::widgets::IconName::Check);
  for (const gui::Primitive& p : w.scene().primitives()) {
    const auto* svg = std::get_if<gui::SvgPrimitive>(&p);
    // The path alone would match a tick on some other entry; the icon's centre lying inside these
    // bounds ties it to this one.
    if (svg && svg->path.view() == check.view() && entry->bounds.contains(svg->bounds.center()))
      return true;
  }
  return false;
}

class SettingsPagesTest : public EditorTest {
 protected:
  // The host goes in before a test body can open the settings window, since the Library and
  // Editing pages come from it. It is also the host that the quit test reaches through the shell.
  SettingsPagesTest() { shell::set_host(app(), std::make_shared<PhotoHost>()); }

  // The settings window as the shell opens it, on `page` when given.
  SettingsWindow open_settings(std::optional<std::string_view> page = std::nullopt) {
    // With no page given, the window opens on the shell's own choice, which the first test finds
    // to be General.
    if (page) {
      shell::settings::open_settings_page(
          {.kind = shell::SettingsPage::Kind::Custom, .name = *page}, app());
    } else {
      shell::settings::open_settings_window(app());
    }
    kit.settle();
    auto handle = shell::settings::settings_window(app());
    EXPECT_TRUE(handle);
    // Without a handle the failure is already recorded, and the wrapper is built on an empty
    // handle just to have something to return. Recording and drawing are skipped then, as they
    // need a real window.
    SettingsWindow w(kit.cx, handle ? *handle : gui::WindowHandle<gui::widgets::Root>());
    if (handle) {
      w.window().set_recording(true);
      w.draw();
    }
    return w;
  }
  // Asks for the refresh explicitly, for changes that come from outside the settings window, such
  // as the main window closing.
  void redraw(SettingsWindow& w) {
    w.window().refresh();
    kit.settle();
    w.draw();
  }
  // The library reaches the editor through the store: it is written there first, and the editor is
  // then told to open the last document.
  EditorWindow open_with_library(const fs::path& library) {
    write_store_library(library);
    EditorWindow w = open_editor();
    in_editor(w, [&](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx) {
      editor::on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
    });
    EXPECT_TRUE(editor(w).state.library);
    return w;
  }
  // Preferences are saved by a writer that may still be busy after the interface has settled;
  // reading without the wait could see the older file. The tests take an empty result to mean that
  // jq can't be run.
  std::optional<std::string> saved(const std::string& filter) {
    shell::preferences_writer().wait_idle();
    return editor::testing::jq(filter, data() / "preferences.json");
  }
  // The old toast is dismissed first so that the text returned belongs to this click. Otherwise a
  // button that does nothing would seem to repeat the previous message.
  std::optional<std::string> click_for_toast(SettingsWindow& w, const char* id) {
    ui::components::toast::dismiss_toast(app());
    EXPECT_TRUE(w.click(id)) << id;
    kit.settle();
    return toast_text();
  }
  // False also covers no toast state and no current toast, so a test checks the text first to know
  // that a toast was shown.
  bool toast_sticky() {
    const auto* s = app().try_global<ui::components::toast::ToastState>();
    return s && s->current && s->current->sticky;
  }
};

TEST_F(SettingsPagesTest, TheWindowListsBothPagesAndASwitchSavesAtOnce) {
  SettingsWindow w = open_settings();
  EXPECT_EQ(w.find("settings-page-title")->text, "General");
  ASSERT_TRUE(w.click("settings-Library"));
  kit.settle();
  w.draw();
  EXPECT_EQ(kit.cx.window_state(w.handle().window_id())->title, "Settings");
  EXPECT_EQ(w.window().viewport_size(), (gui::Size<gui::Pixels>{760, 540}));
  ASSERT_TRUE(w.find("settings-Library") && w.find("settings-Editing"));
  EXPECT_EQ(w.find("settings-Library")->text, "Library");
  EXPECT_EQ(w.find("settings-Editing")->text, "Editing");
  // The Library page: its three switches, all off by default.
  for (const char* id : {"import-copy", "sidecars", "confirm-remove"}) {
    ASSERT_TRUE(w.find(id)) << id;
    // Comparing with an optional false also fails for an element that reports no checked state at
    // all.
    EXPECT_EQ(w.find(id)->a11y.checked, std::optional<bool>(false)) << id;
  }
  EXPECT_NE(w.find("settings-rows")->text.find("Keep an XMP file next to each photo"),
            std::string::npos);

  ASSERT_TRUE(w.click("sidecars"));
  kit.settle();
  EXPECT_TRUE(current_preferences(app()).sidecars);
  // The result is kept and the skip left to the end, so the checks that don't need jq still run
  // without it.
  const std::optional<std::string> sidecars = saved(".sidecars");
  if (sidecars) {
    EXPECT_EQ(*sidecars, "true");
  }
  w.draw();
  EXPECT_EQ(w.find("sidecars")->a11y.checked, std::optional<bool>(true));
  EXPECT_EQ(w.find("import-copy")->a11y.checked, std::optional<bool>(false));

  // The other page, by its navigation entry; opening the window again keeps it.
  ASSERT_TRUE(w.click("settings-Editing"));
  kit.settle();
  w.draw();
  ASSERT_TRUE(w.find("pro-names") && w.find("thumb-size"));
  EXPECT_FALSE(w.find("sidecars"));
  shell::settings::open_settings_window(app());
  kit.settle();
  w.draw();
  EXPECT_TRUE(w.find("pro-names"));
  // The same window id shows that the second opening reused the window instead of making another.
  EXPECT_EQ(shell::settings::settings_window(app())->window_id(), w.handle().window_id());
  if (!sidecars) GTEST_SKIP() << "jq is not available";
}

TEST_F(SettingsPagesTest, TheThumbnailSizeShowsTheStoredChoiceAndStoresTheNewOne) {
  SettingsWindow w = open_settings("Editing");
  struct Case {
    std::uint32_t stored;
    const char* trigger;
    std::vector<std::string> ticked;
  };
  // A stored 180 labels the trigger "180 px" and ticks that entry. A stored 200 is not among the
  // offered sizes, so the label is empty and nothing is ticked: it is not rounded to a neighbour.
  const Case cases[] = {{180, "180 px", {"thumb-size-180"}}, {200, "", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The preference changes while the page is open, so the page has to follow the stored value
    // without being reopened.
    change_preferences(app(), [&](Preferences& p) { p.thumb_size = c.stored; });
    kit.settle();
    w.draw();
    ASSERT_TRUE(w.find("thumb-size"));
    EXPECT_EQ(w.find("thumb-size")->text, c.trigger);
    ASSERT_TRUE(w.click("thumb-size"));
    kit.settle();
    w.draw();
    std::vector<std::string> ticked;
    for (std::uint32_t size : kThumbnailSizes) {
      const std::string id = fmt::format("thumb-size-{}", size);
      ASSERT_TRUE(w.find(id)) << id;
      EXPECT_EQ(w.find(id)->text, fmt::format("{} px", size));
      if (ticked_entry(w, id)) ticked.push_back(id);
    }
    EXPECT_EQ(ticked, c.ticked);
    // Closes the menu so that the next click on the trigger opens it again.
    ASSERT_TRUE(w.keystrokes("escape"));
    kit.settle();
    w.draw();
  }
  ASSERT_TRUE(w.click("thumb-size"));
  kit.settle();
  w.draw();
  ASSERT_TRUE(w.click("thumb-size-240"));
  kit.settle();
  w.draw();
  EXPECT_EQ(current_preferences(app()).thumb_size, 240u);
  EXPECT_EQ(w.find("thumb-size")->text, "240 px");
  EXPECT_FALSE(w.find("thumb-size-240"));  // the menu closed
}

TEST_F(SettingsPagesTest, OnlyTheExactPageNamesHaveRows) {
  SettingsWindow w = open_settings();
  PhotoHost host;
  const auto rows = [&](shell::SettingsPage page) {
    return host.settings_rows(page, w.window(), app()).size();
  };
  using Kind = shell::SettingsPage::Kind;
  // Names are matched exactly: a lower-case initial or a trailing space gives no rows, and neither
  // does a page kind that belongs to the shell.
  EXPECT_EQ(rows({.kind = Kind::Custom, .name = "Library"}), 4u);
  EXPECT_EQ(rows({.kind = Kind::Custom, .name = "Editing"}), 2u);
  EXPECT_EQ(rows({.kind = Kind::Custom, .name = "library"}), 0u);
  EXPECT_EQ(rows({.kind = Kind::Custom, .name = "Library "}), 0u);
  EXPECT_EQ(rows({.kind = Kind::General}), 0u);
  const auto pages = host.host_settings_pages();
  EXPECT_EQ(shell::settings::settings_page_title({.kind = Kind::Custom, .name = "Editing"}, pages),
            "Editing");
  EXPECT_EQ(shell::settings::settings_page_title({.kind = Kind::Custom, .name = "Other"}, pages),
            "");
}

TEST_F(SettingsPagesTest, TheLibraryButtonsReportOnTheMainWindowsLibrary) {
  const fs::path sound = make_library("Sound", 1);
  // An optional lets the main window be replaced while the one settings window stays open, so the
  // buttons must look up the library at the time of the click.
  std::optional<EditorWindow> main;
  main.emplace(open_with_library(sound));
  SettingsWindow w = open_settings("Library");
  EXPECT_EQ(w.find("lib-folder")->text, sound.string());
  EXPECT_EQ(click_for_toast(w, "lib-check"), "The library is in good order.");
  EXPECT_FALSE(toast_sticky());
  main->window().close();
  kit.settle();

  const fs::path damaged = make_library("Damaged", 3);
  break_an_index(damaged);
  const std::string first = first_integrity_row(damaged / catalog::catalog_file_name);
  // The expected toast is built from this row, so the damage has to be visible to the integrity
  // check before the button is tried.
  ASSERT_NE(first, "ok");
  main.emplace(open_with_library(damaged));
  EXPECT_EQ(click_for_toast(w, "lib-check"), "the library is damaged: " + first);
  EXPECT_TRUE(toast_sticky());

  // The main window gone: the block says so and no button does anything.
  main->window().close();
  kit.settle();
  redraw(w);
  EXPECT_EQ(w.find("lib-folder")->text, "No library is open.");
  auto& prompts = kit.cx.platform().pending_path_prompts();
  // Emptied first, so that the final check counts just the prompts that lib-open and lib-new might
  // raise.
  prompts.clear();
  for (const char* id : {"lib-check", "lib-backup"}) EXPECT_FALSE(click_for_toast(w, id)) << id;
  for (const char* id : {"lib-open", "lib-new"}) {
    ASSERT_TRUE(w.click(id)) << id;
    kit.settle();
  }
  EXPECT_TRUE(prompts.empty());
  EXPECT_FALSE(PhotoHost().has_recent_documents(app()));
}

TEST_F(SettingsPagesTest, ClearingTheRecentLibrariesRewritesTheList) {
  const fs::path one = make_library("One", 1);
  EditorWindow w = open_with_library(one);
  PhotoHost host;
  EXPECT_EQ(editor(w).state.recent_libraries.size(), 1u);
  ASSERT_TRUE(host.has_recent_documents(app()));
  host.clear_recent_documents(app());
  kit.settle();
  EXPECT_FALSE(host.has_recent_documents(app()));
  // The file is expected to remain with an empty list in it, not to be deleted.
  const std::optional<std::string> paths = editor::testing::jq(".paths", data() / "recent.json");
  if (!paths) GTEST_SKIP() << "jq is not available";
  EXPECT_EQ(*paths, "[]");
}

TEST_F(SettingsPagesTest, QuittingKeepsTheOpenChangeGroupInTheHistory) {
  const fs::path holiday = make_library("Holiday", 1);
  write_store_library(holiday);
  EditorWindow w = open_editor();
  open_first_in_edit(w);
  edit_luminance(w, 0.3f);
  // After 100 ms the edit's change group is still open, so the history has 0 rows. Quitting must
  // write the group out, which makes it 1.
  kit.cx.advance_clock(std::chrono::milliseconds(100));
  ASSERT_EQ(count_history_rows(holiday), 0);
  shell::host(app())->quit(app());
  kit.settle();
  EXPECT_TRUE(kit.cx.platform().quit_requested());
  EXPECT_EQ(count_history_rows(holiday), 1);
}

}  // namespace
}  // namespace photo_app
