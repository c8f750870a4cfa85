// The left edit column in the real main window, driven as a person does: its tabs, the
// history list, the versions and the looks of a library's photo open for editing, read back
// from the window, the Editor and the catalogue.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/load_results.h"
#include "app/editor/startup.h"
#include "app/panels/history_panel.h"
#include "app/panels/history_rows.h"
#include "app/preferences.h"
#include "app/tests/editor_fixture.h"
#include "app/tests/panel_window.h"
#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "catalog/catalog.h"
#include "catalog/lists.h"
#include "library/looks.h"
#include "library/navigation.h"
#include "library/panel_edits.h"
#include "library/quick_fixes.h"
#include "library/snapshots.h"
#include "render/looks.h"
#include "settings/write_json.h"
#include "shell/ui/preferences.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {
namespace {

using namespace std::chrono_literals;

// TZ for one test, the previous value restored after it.
class ZoneFor {
 public:
  explicit ZoneFor(const char* zone) {
    if (const char* old = ::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ZoneFor() {
    if (old_)
      ::setenv("TZ", old_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

class HistoryPanel : public testing::PanelWindowTest {
 protected:
  // The main window on a library of two photos, the first open for editing; the left column
  // on `tab`.
  void open(bool advanced = true, std::uint8_t tab = 1) {
    set_advanced(advanced);
    write_store_library(make_library("left", 2));
    w_.emplace(open_editor({}, {1400, 1400}));
    update([&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
      e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
        s.library->current = s.library->photos.front().id;
        s.library->selection = {s.library->photos.front().id};
        library::set_mode(s, h, library::Mode::Edit);
      });
      e.left_panel_tab() = tab;
    });
    ASSERT_TRUE(ed().state.loaded_photo);
    frame();
  }
  // A frame, and the work it started (the look previews) run to its end.
  void frame() {
    w().draw();
    kit.settle();
    w().draw();
  }

  void set_advanced(bool advanced) {
    set_preferences(advanced, current_preferences(app()).pro_names);
  }

  // One develop edit of the open photo, as a slider gives, recorded at once.
  void edit(const std::string& key, const std::function<void(settings::Settings&)>& change) {
    with_library([&](library::EditorState& s, library::LibraryHost& h) {
      library::commit_slider(
          s, h, key, key, [&](settings::Settings& st, float) { change(st); }, 0);
    });
    record();
  }
  // Lets the open change group rest past its merge window, which records it.
  void record() {
    kit.cx.advance_clock(1500ms);
    kit.settle();
    w().draw();
  }
  // Rows written straight into the history table: (label, at).
  void insert_steps(const std::vector<std::pair<std::string, std::int64_t>>& steps) {
    update([&](Editor& e, gui::Window&, gui::Context<Editor>&) {
      auto& db = e.state.library->catalog.connection();
      ASSERT_TRUE(db.execute_batch("BEGIN"));
      for (const auto& [label, at] : steps) {
        auto insert = db.prepare(
            "INSERT INTO history (photo, label, settings, at) VALUES (?1, ?2, '{}', ?3)");
        ASSERT_TRUE(insert);
        ASSERT_TRUE(
            insert->bind(1, e.state.loaded_photo->photo_id).bind(2, label).bind(3, at).execute());
      }
      ASSERT_TRUE(db.execute_batch("COMMIT"));
    });
  }
  // The photo's rows in "history" or "snapshots".
  std::int64_t count_rows(const std::string& table) {
    std::int64_t n = -1;
    update([&](Editor& e, gui::Window&, gui::Context<Editor>&) {
      auto& db = e.state.library->catalog.connection();
      auto q = table == "history" ? db.prepare("SELECT count(*) FROM history WHERE photo = ?1")
                                  : db.prepare("SELECT count(*) FROM snapshots WHERE photo = ?1");
      ASSERT_TRUE(q);
      q->bind(1, e.state.loaded_photo->photo_id);
      ASSERT_TRUE(q->step());
      n = *q->column_int(0);
    });
    return n;
  }

  std::int64_t photo_id() { return ed().state.loaded_photo->photo_id; }
  bool marked(const std::string& id) {
    auto found = w().find(id);
    return found && found->background.has_value() &&
           found->background->color == ui::theme::accent_palette(app()).accent_tint;
  }
  bool tab_selected(std::size_t i) {
    auto found = w().find("edit-left/" + std::to_string(i));
    return found && found->a11y.selected.value_or(false);
  }
};

// --- the frame and its tabs --------------------------------------------------------------------

TEST_F(HistoryPanel, TheTabsFollowTheAdvancedPreferenceAndTheContentTheTabKept) {
  open(/*advanced=*/false, /*tab=*/0);
  EXPECT_EQ(bounds("history-panel").size.width, 248);
  EXPECT_TRUE(shown("edit-left/0"));
  EXPECT_TRUE(shown("edit-left/1"));
  EXPECT_FALSE(shown("edit-left/2"));
  EXPECT_TRUE(shown("edit-left-scroll/looks-tab"));

  click("edit-left/1");
  EXPECT_EQ(ed().state.edit_left_tab, 1);
  EXPECT_TRUE(shown("edit-left-scroll/history-tab"));

  // A version taken by the command: History stays highlighted over the Versions list.
  with_library(
      [](library::EditorState& s, library::LibraryHost& h) { library::take_snapshot(s, h); });
  EXPECT_EQ(ed().state.edit_left_tab, 2);
  EXPECT_TRUE(tab_selected(1));
  EXPECT_TRUE(shown("edit-left-scroll/versions-tab"));
  EXPECT_TRUE(shown("take-snapshot"));

  set_advanced(true);
  EXPECT_TRUE(shown("edit-left/2"));
  EXPECT_TRUE(tab_selected(2));
  click("edit-left/0");
  EXPECT_EQ(ed().state.edit_left_tab, 0);
  EXPECT_TRUE(tab_selected(0));
}

TEST_F(HistoryPanel, WithoutAPhotoTheHistoryAndVersionsAreEmptyAndTheLooksStillShown) {
  open();
  update([](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    e.state.loaded_photo.reset();
    cx.notify();
  });
  for (std::uint8_t tab : {1, 2}) {
    update([tab](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
      e.left_panel_tab() = tab;
      cx.notify();
    });
    EXPECT_FALSE(shown("history-original")) << int(tab);
    EXPECT_FALSE(shown("clear-history")) << int(tab);
    EXPECT_FALSE(shown("no-snapshots")) << int(tab);
  }
  update([](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    e.left_panel_tab() = 0;
    cx.notify();
  });
  for (const render::BuiltinLook& look : render::builtin_looks())
    EXPECT_TRUE(shown("look-" + look.id)) << look.id;
  EXPECT_TRUE(shown("save-look"));
  EXPECT_NE(text("looks-tab").find("Looks you save appear here."), std::string::npos);
  click("look-vivid");  // nothing to try it on
  EXPECT_FALSE(shown("look-strength"));
}

// --- History ---------------------------------------------------------------------------------

TEST_F(HistoryPanel, TheListShowsTheThreeHundredNewestStepsNewestFirst) {
  open();
  // A photo without steps: the intro, the original and the button only.
  EXPECT_TRUE(shown("history-original"));
  EXPECT_EQ(text("history-original"), "As it was taken");
  EXPECT_TRUE(shown("clear-history"));
  EXPECT_FALSE(shown("history[0]"));

  std::vector<std::pair<std::string, std::int64_t>> rows;
  for (int i = 0; i < 450; ++i) rows.emplace_back("step" + std::to_string(i), 1'700'000'000 + i);
  insert_steps(rows);
  EXPECT_EQ(text("history[0]").substr(0, 7), "step449");
  EXPECT_EQ(text("history[1]").substr(0, 7), "step448");
  EXPECT_TRUE(shown("history[299]"));
  EXPECT_EQ(text("history[299]").substr(0, 7), "step150");
  EXPECT_FALSE(shown("history[300]"));
}

TEST_F(HistoryPanel, TimesShowTheClockTodayAndTheDateOtherwiseInTheLocalZone) {
  ZoneFor zone("America/New_York");
  const std::int64_t now = catalog::unix_seconds(std::chrono::system_clock::now());
  std::tm local{};
  const std::time_t now_t = now;
  ASSERT_TRUE(::localtime_r(&now_t, &local));
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 0;
  local.tm_isdst = -1;
  const std::int64_t today_0905 = std::mktime(&local);
  std::tm march{.tm_sec = 0,
                .tm_min = 0,
                .tm_hour = 12,
                .tm_mday = 2,
                .tm_mon = 2,
                .tm_year = 124,
                .tm_isdst = -1};
  const std::int64_t march_2024 = std::mktime(&march);

  const struct {
    std::int64_t at;
    std::string shown;
  } cases[] = {
      {today_0905, "09:05"}, {march_2024, "2024-03-02"},
      {-5, "1969-12-31"},  // counts as the epoch, which is the evening before here
      {0, "1969-12-31"},     {std::numeric_limits<std::int64_t>::max(), ""},  // no year holds it
  };
  for (const auto& c : cases) EXPECT_EQ(panels::history_time_text(c.at, now), c.shown) << c.at;
  // A clock that cannot be converted gives the date form.
  EXPECT_EQ(panels::history_time_text(today_0905, std::numeric_limits<std::int64_t>::max()),
            panels::history_time_text(today_0905, today_0905 + 3 * 86400));

  // The same in the window, beside the label.
  open();
  insert_steps({{"Old", march_2024}});
  EXPECT_EQ(text("history[0]"), "Old2024-03-02");
}

TEST_F(HistoryPanel, ARowClickGoesBackAsANewStepAndClearingKeepsSettingsAndUndo) {
  open();
  edit("exposure", [](settings::Settings& s) { s.exposure = 1; });
  edit("contrast", [](settings::Settings& s) { s.contrast = 30; });
  ASSERT_EQ(text("history[0]").substr(0, 8), "contrast");
  EXPECT_TRUE(marked("history[0]"));
  EXPECT_FALSE(marked("history[1]"));

  click("history[1]");
  EXPECT_EQ(settings().contrast, 0);
  EXPECT_EQ(settings().exposure, 1);
  EXPECT_EQ(top_label(), "Back to: exposure");
  record();
  EXPECT_EQ(text("history[0]").substr(0, 17), "Back to: exposure");
  // The step gone back to stays, and both it and the new one are marked.
  EXPECT_EQ(text("history[2]").substr(0, 8), "exposure");
  EXPECT_TRUE(marked("history[0]"));
  EXPECT_TRUE(marked("history[2]"));
  EXPECT_FALSE(marked("history[1]"));

  // Going back to where the photo already is adds nothing.
  const std::size_t before = steps();
  click("history[0]");
  EXPECT_EQ(steps(), before);

  click("history-original");
  EXPECT_EQ(settings().exposure, 0);
  EXPECT_EQ(top_label(), "Back to the original");

  const settings::Settings kept = settings::clone_settings(settings());
  const std::size_t undo = steps();
  record();
  click("clear-history");
  EXPECT_EQ(count_rows("history"), 0);
  EXPECT_FALSE(shown("history[0]"));
  EXPECT_TRUE(shown("clear-history"));
  EXPECT_EQ(settings(), kept);
  EXPECT_EQ(steps(), undo);
}

TEST_F(HistoryPanel, AStepTakingTheIdOfAClearedOneShowsAndRestoresItsOwnSettings) {
  open();
  edit("exposure", [](settings::Settings& s) { s.exposure = 1; });
  ASSERT_TRUE(shown("history[0]"));
  const auto newest_id = [&] {
    std::int64_t id = -1;
    update([&](Editor& e, gui::Window&, gui::Context<Editor>&) {
      auto steps =
          catalog::recent_history(e.state.library->catalog, e.state.loaded_photo->photo_id, 1);
      ASSERT_TRUE(steps);
      ASSERT_EQ(steps->size(), 1u);
      id = (*steps)[0].id;
    });
    return id;
  };
  const std::int64_t first = newest_id();

  // Cleared and recorded again while the list is not on show: the new step takes the id the
  // list last showed with other settings.
  click("edit-left/0");
  with_library(
      [](library::EditorState& s, library::LibraryHost& h) { library::clear_history(s, h); });
  edit("exposure", [](settings::Settings& s) { s.exposure = 0.5f; });
  ASSERT_EQ(newest_id(), first);
  click("edit-left/1");
  EXPECT_TRUE(marked("history[0]"));
  click("history-original");
  EXPECT_EQ(settings().exposure, 0);
  record();
  click("history[1]");
  EXPECT_EQ(settings().exposure, 0.5f);
}

// --- Versions --------------------------------------------------------------------------------

TEST_F(HistoryPanel, VersionsAreTakenRestoredAndDeletedWithoutAStepForTheSameSettings) {
  open(/*advanced=*/true, /*tab=*/2);
  ASSERT_TRUE(shown("no-snapshots"));
  EXPECT_NE(text("no-snapshots").find("No versions yet"), std::string::npos);

  edit("exposure", [](settings::Settings& s) { s.exposure = 0.5f; });
  click("no-snapshots-action");
  EXPECT_EQ(toast_text(), "Kept: Version 1");
  EXPECT_EQ(count_rows("snapshots"), 1);
  ASSERT_FALSE(shown("no-snapshots"));
  std::string first;
  std::string second;
  update([&](Editor& e, gui::Window&, gui::Context<Editor>&) {
    auto list = catalog::list_snapshots(e.state.library->catalog, e.state.loaded_photo->photo_id);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    first = std::to_string((*list)[0].id);
  });
  EXPECT_EQ(text("snapshot-" + first), "Version 1");

  // Returning to a version the photo already matches adds no step.
  std::size_t before = steps();
  click("snapshot-" + first);
  EXPECT_EQ(steps(), before);

  edit("exposure", [](settings::Settings& s) { s.exposure = 2; });
  click("take-snapshot");
  EXPECT_EQ(toast_text(), "Kept: Version 2");
  update([&](Editor& e, gui::Window&, gui::Context<Editor>&) {
    auto list = catalog::list_snapshots(e.state.library->catalog, e.state.loaded_photo->photo_id);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    second = std::to_string((*list)[1].id);
  });

  before = steps();
  click("snapshot-" + first);
  EXPECT_EQ(settings().exposure, 0.5f);
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(top_label(), "Version: Version 1");

  // The delete button deletes only: the photo keeps its settings.
  before = steps();
  click("delete-snapshot-" + first);
  EXPECT_EQ(steps(), before);
  EXPECT_EQ(settings().exposure, 0.5f);
  EXPECT_FALSE(shown("snapshot-" + first));
  // The next version is numbered by the count, so its name repeats.
  click("take-snapshot");
  EXPECT_EQ(toast_text(), "Kept: Version 2");
  EXPECT_EQ(count_rows("snapshots"), 2);

  click("delete-snapshot-" + second);
  update([&](Editor& e, gui::Window&, gui::Context<Editor>&) {
    auto list = catalog::list_snapshots(e.state.library->catalog, e.state.loaded_photo->photo_id);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    first = std::to_string((*list)[0].id);
  });
  click("delete-snapshot-" + first);
  EXPECT_TRUE(shown("no-snapshots"));
  EXPECT_EQ(count_rows("snapshots"), 0);
}

// --- Looks -----------------------------------------------------------------------------------

TEST_F(HistoryPanel, ALookTileTriesTheLookAndASecondClickTakesItOff) {
  open(/*advanced=*/true, /*tab=*/0);
  edit("exposure", [](settings::Settings& s) { s.exposure = 0.25f; });
  const settings::Settings before = settings::clone_settings(settings());
  const auto vivid = *render::builtin_look("vivid");
  const auto film = *render::builtin_look("film");
  const ui::theme::AccentPalette& palette = ui::theme::accent_palette(app());

  EXPECT_FALSE(shown("look-strength"));
  click("look-vivid");
  EXPECT_EQ(settings(), render::blend_look(vivid, before, 1.0f));
  EXPECT_EQ(top_label(), "Look: Vivid");
  EXPECT_EQ(w().find("look-vivid")->text, "Vivid");
  ASSERT_TRUE(shown("look-strength"));
  EXPECT_EQ(text("look-strength/value"), "100 %");
  EXPECT_EQ(w().find("look-vivid/box")->border_color, palette.accent);
  EXPECT_EQ(w().find("look-film/box")->border_color, palette.border);
  EXPECT_EQ(w().find("look-vivid/name")->text_color, palette.text);
  EXPECT_EQ(w().find("look-film/name")->text_color, palette.text_muted);

  // Film replaces Vivid, on the settings from before Vivid.
  click("look-film");
  EXPECT_EQ(settings(), render::blend_look(film, before, 1.0f));
  click("look-film");
  EXPECT_EQ(settings(), before);
  EXPECT_FALSE(shown("look-strength"));
  EXPECT_EQ(w().find("look-film/box")->border_color, palette.border);

  // An exposure move ends the trial; Vivid then starts from the moved settings.
  click("look-vivid");
  edit("exposure", [](settings::Settings& s) { s.exposure = 1; });
  EXPECT_FALSE(shown("look-strength"));
  const settings::Settings moved = settings::clone_settings(settings());
  click("look-vivid");
  EXPECT_EQ(settings(), render::blend_look(vivid, moved, 1.0f));

  // The trial belongs to its photo: the next photo shows neither the slider nor a mark.
  with_library(
      [](library::EditorState& s, library::LibraryHost& h) { library::step_photo(s, h, 1); });
  frame();
  if (ed().state.applied_look) {
    EXPECT_NE(photo_id(), ed().state.applied_look->photo);
  }
  EXPECT_FALSE(shown("look-strength"));
  EXPECT_EQ(w().find("look-vivid/box")->border_color, palette.border);
}

TEST_F(HistoryPanel, PreviewsAreKeyedByTheBaseSettingsAndRenderedOneTaskAtATime) {
  open(/*advanced=*/true, /*tab=*/0);
  const library::LoadedPhoto& photo = *ed().state.loaded_photo;
  ASSERT_TRUE(photo.look_previews_key);
  EXPECT_FALSE(photo.look_previews_loading);
  EXPECT_EQ(photo.look_previews_key->first, photo_id());
  EXPECT_EQ(photo.look_previews.size(), render::builtin_looks().size());
  const std::uint64_t base_key = photo.look_previews_key->second;
  for (const render::BuiltinLook& look : render::builtin_looks())
    EXPECT_TRUE(shown("look-" + look.id + "/box/picture")) << look.id;

  // The key is Python's hash() of the JSON bytes and 0xFF under PYTHONHASHSEED=0.
  if (base::testing::have_tool("python3")) {
    base::testing::TempFolder folder;
    const auto file = folder.path() / "settings.bin";
    base::testing::write_text(file, settings::settings_to_json(settings()) + "\xff");
    auto printed = base::testing::run_tool(
        {"env", "PYTHONHASHSEED=0", "python3", "-c",
         "import sys; print(hash(open(sys.argv[1], 'rb').read()) & 0xFFFFFFFFFFFFFFFF)",
         file.string()});
    ASSERT_TRUE(printed);
    EXPECT_EQ(std::stoull(*printed), base_key);
  }

  // A trial and its strength slider keep the base, so the previews stay as they are.
  const auto vivid_picture = photo.look_previews.at("vivid");
  click("look-vivid");
  const gui::Bounds<> track = bounds("look-strength/track");
  click_at({track.origin.x + 0.4f * track.size.width, track.center().y});
  const auto vivid = *render::builtin_look("vivid");
  EXPECT_NEAR(ed().state.applied_look->strength, 0.4f, 0.02f);
  EXPECT_EQ(text("look-strength/value"),
            std::to_string(std::lround(ed().state.applied_look->strength * 100)) + " %");
  EXPECT_EQ(top_label(), "Look: Vivid");
  const float strength = ed().state.applied_look->strength;
  EXPECT_EQ(settings(), render::blend_look(vivid, ed().state.applied_look->base, strength));
  EXPECT_EQ(ed().state.loaded_photo->look_previews_key->second, base_key);
  EXPECT_FALSE(ed().state.loaded_photo->look_previews_loading);
  EXPECT_EQ(ed().state.loaded_photo->look_previews.at("vivid"), vivid_picture);

  // While a render runs, a changed base starts no second one; its result lets the next
  // render see the new base.
  update([](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    e.state.loaded_photo->look_previews_loading = true;
    cx.notify();
  });
  edit("contrast", [](settings::Settings& s) { s.contrast = 40; });
  EXPECT_TRUE(ed().state.loaded_photo->look_previews_loading);
  EXPECT_EQ(ed().state.loaded_photo->look_previews_key->second, base_key);
  update([&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    store_look_previews(e, cx, {}, {e.state.loaded_photo->photo_id, base_key});
  });
  frame();
  EXPECT_EQ(ed().state.loaded_photo->look_previews_key->second,
            panels::look_previews_hash(settings()));
  EXPECT_FALSE(ed().state.loaded_photo->look_previews_loading);
  EXPECT_EQ(ed().state.loaded_photo->look_previews.size(), render::builtin_looks().size());
}

TEST_F(HistoryPanel, UserLooksApplyTheirGroupsAndDeleteWithoutAQuestion) {
  open(/*advanced=*/true, /*tab=*/0);
  EXPECT_FALSE(shown("my-look[0]"));
  settings::Settings warm = settings::default_settings();
  warm.temperature = 30;
  warm.contrast = 50;
  update([&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    e.store().looks.push_back(settings::UserLook{
        .name = "Warm", .settings = warm, .groups = {settings::SettingsGroup::Tone}});
    e.store().looks.push_back(settings::UserLook{
        .name = "Second", .settings = warm, .groups = {settings::SettingsGroup::Tone}});
    cx.notify();
  });
  EXPECT_EQ(text("my-look[0]"), "Warm");
  click("my-look[0]");
  EXPECT_EQ(settings().contrast, 50);
  EXPECT_EQ(top_label(), "Look: Warm");

  const std::size_t before = steps();
  click("delete-look-0");
  EXPECT_EQ(steps(), before);
  ASSERT_EQ(ed().state.store.looks.size(), 1u);
  EXPECT_EQ(text("my-look[0]"), "Second");
  EXPECT_EQ(testing::jq(".looks | length", data() / "photo.json").value_or("1"), "1");
  click("delete-look-0");
  EXPECT_FALSE(shown("my-look[0]"));
  EXPECT_NE(text("looks-tab").find("Looks you save appear here."), std::string::npos);
}

}  // namespace
}  // namespace photo_app::editor
