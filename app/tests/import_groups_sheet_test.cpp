// The import sheet and the settings groups sheet in the real main window, opened by its
// buttons and actions, used by clicks and typing, with the folder prompts answered by the test
// platform; read back from the window, the Editor, photo.json and preferences.json.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/actions.h"
#include "app/editor/editor.h"
#include "app/preferences.h"
#include "app/tests/editor_fixture.h"
#include "app/tests/window_fixture.h"
#include "base/tests/temp_folder.h"
#include "catalog/catalog.h"
#include "catalog/photos.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/root.h"
#include "library/edits.h"
#include "library/navigation.h"
#include "library/store.h"
#include "ui/components/toast.h"

namespace photo_app {
namespace {

namespace fs = std::filesystem;
using editor::testing::jq;
using testing::TempHome;
using MainWindow = gui::TestWindow<gui::widgets::Root>;

// Base of the tests below. A test calls start first, because w_ holds no window before that and
// w() would read an empty optional. After it the test acts through click, in_library or
// dispatch_action and reads the result from the window, the Editor or the files on disk.
class SheetWindow : public ::testing::Test {
 protected:
  // The Holiday library (three photos, in `extra` more), photo.json's import folder and the
  // import_copy preference as given, and the application started on them.
  void start(std::optional<fs::path> import_folder = std::nullopt, bool import_copy = false,
             int extra = 0) {
    // The library comes first because the store needs its folder, and the extra rows go into its
    // catalogue before the application opens it. Both JSON files must be on disk before
    // start_application.
    lib_ = testing::make_holiday_library(home_);
    if (extra > 0) add_photos(extra);
    library::Store store{.library = lib_.folder};
    store.import_folder = import_folder;
    base::testing::write_text(home_.data() / "photo.json", library::store_document(store));
    Preferences prefs;
    prefs.import_copy = import_copy;
    testing::write_preferences(home_, prefs);
    ASSERT_TRUE(testing::start_application(cx_));
    w_.emplace(testing::main_window(cx_));
  }

  // Writes the files and their catalogue rows directly, without the import sheet. New ids are
  // appended to lib_.ids, so after three Holiday photos the first extra one is lib_.ids[3].
  void add_photos(int n) {
    auto opened = catalog::open_or_create_catalog(lib_.folder);
    ASSERT_TRUE(opened);
    for (int i = 0; i < n; ++i) {
      const fs::path file =
          home_.path() / "Pictures" / "trip" / ("dune-" + std::to_string(i) + ".jpg");
      testing::write_test_jpeg(file, 11 + static_cast<unsigned>(i));
      catalog::NewPhoto row;
      row.path = file;
      row.width = 24;
      row.height = 16;
      row.format = "jpeg";
      // The path stands in for a hash of the contents. It differs for each file, so no two of
      // these rows share a hash.
      row.hash = file.string();
      auto id = catalog::insert_photo(*opened, row);
      ASSERT_TRUE(id);
      lib_.ids.push_back(*id);
    }
  }

  MainWindow& w() { return *w_; }
  gui::TestPlatform& platform() { return cx_.platform(); }
  // Runs the waiting tasks before the draw so that the frame shows their results, then once more
  // for work that the draw itself started. Code that changes state without click or in_editor,
  // such as dispatch_action, has to call this before reading the window.
  void settle() {
    cx_.run_until_parked();
    w().draw();
    cx_.run_until_parked();
  }
  void click(const std::string& id) {
    // Puts a second of test clock between clicks, so that two clicks on one element, as on
    // group-tone below, stay two single clicks and not a double click.
    cx_.advance_clock(std::chrono::seconds(1));
    ASSERT_TRUE(w().click(id)) << id;
    settle();
  }
  bool shown(const std::string& id) { return w().find(id).has_value(); }
  // A missing element gives a marker with its id instead of an empty string, so a failed
  // comparison names what was not there.
  std::string text(const std::string& id) {
    auto found = w().find(id);
    return found ? found->text : "<missing " + id + ">";
  }
  // A missing element fails the test here, so EXPECT_FALSE(checked(...)) cannot pass just because
  // the row is absent. An element that carries no checked state reads as off.
  bool checked(const std::string& id) {
    auto found = w().find(id);
    EXPECT_TRUE(found) << id;
    return found && found->a11y.checked.value_or(false);
  }
  // Tells a disabled button by its look: an opacity below one half. This says nothing about
  // clicks, so the tests also click a dimmed button and expect the sheet to stay.
  bool dimmed(const std::string& id) {
    auto found = w().find(id);
    EXPECT_TRUE(found) << id;
    return found && found->opacity < 0.5f;
  }
  // Compares with an optional that holds true, so a segment with no selected state counts as
  // unselected, just like one that says false.
  bool segment_selected(const std::string& id) {
    auto found = w().find(id);
    EXPECT_TRUE(found) << id;
    return found && found->a11y.selected == std::optional<bool>(true);
  }

  // Nests two updates: the window's gives the Window, the Editor's gives the Editor and its
  // context, and f gets all three. Both run before the call returns, so f may capture locals by
  // reference. The window is settled afterwards, so the next read sees what f changed.
  template <class F>
  void in_editor(F f) {
    auto editor = editor::main_editor(cx_.app());
    ASSERT_TRUE(editor);
    (void)w().update(
        [&](gui::widgets::Root&, gui::Window& window, gui::Context<gui::widgets::Root>&) {
          editor->update(cx_.app(), [&](editor::Editor& e, gui::Context<editor::Editor>& ecx) {
            f(e, window, ecx);
          });
        });
    settle();
  }
  // Goes one layer further than in_editor: f receives the library's state and host from
  // with_library. The settling is left to in_editor.
  template <class F>
  void in_library(F f) {
    in_editor([&](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx) {
      e.with_library(&window, cx, f);
    });
  }
  // Gives a const view for reading; changes go through in_editor or in_library. The tests fetch it
  // again after each action instead of keeping the reference.
  const editor::Editor& ed() { return editor::main_editor(cx_.app())->read(cx_.app()); }

  // Empty both when no toast state exists yet and when no toast is up, so comparing with a message
  // fails cleanly in either case. The text is copied, so the result does not depend on the toast
  // staying up.
  std::optional<std::string> toast() {
    const auto* s = cx_.app().try_global<ui::components::toast::ToastState>();
    if (!s || !s->current) return std::nullopt;
    return std::string(s->current->message.view());
  }
  // The message alone cannot tell a toast still showing from the same one shown again. Comparing
  // this counter before and after an action can, and it reads 0 while no toast state exists.
  std::uint64_t toasts_shown() {
    const auto* s = cx_.app().try_global<ui::components::toast::ToastState>();
    return s ? s->counter : 0;
  }
  fs::path photo_json() { return home_.data() / "photo.json"; }

  // "import" in the sources sidebar, answered with `paths`.
  void import_from(std::vector<fs::path> paths) {
    // The answer has to be in place before the click, because the click opens the prompt and then
    // settles. Without it the prompt would stay pending and no sheet would follow.
    platform().script_path_prompt(
        gui::PathPrompt{.kind = gui::PathPrompt::Kind::Chosen, .paths = std::move(paths)});
    click("import");
  }
  // A folder of `jpegs` new JPEGs and `raws` camera raw files.
  fs::path camera_folder(const std::string& name, int jpegs, int raws) {
    // The files are numbered from 0 in each folder, so a test that needs several folders gives
    // each its own name; a repeated name would mix the files of two calls.
    const fs::path folder = home_.path() / "cards" / name;
    for (int i = 0; i < jpegs; ++i) {
      testing::write_test_jpeg(folder / ("img-" + std::to_string(i) + ".jpg"),
                               31 + static_cast<unsigned>(i));
    }
    for (int i = 0; i < raws; ++i) {
      // The contents are only the text "raw", so nothing but the .cr2 ending marks the file as a
      // camera raw file.
      base::testing::write_text(folder / ("raw-" + std::to_string(i) + ".cr2"), "raw");
    }
    return folder;
  }
  std::size_t photos_in_library() { return ed().state.library->photos.size(); }
  // Waits for the import job's end, which reports in a toast.
  bool wait_for_toast(const std::string& message) {
    // The import runs on after the sheet has closed, so its results are checked only after this
    // returns true. It returns false when the message has not appeared within 60 seconds, and the
    // callers then print the toast that is up, if there is one.
    return cx_.run_until([&] { return toast() == message; }, std::chrono::seconds(60));
  }

  // The order of these members matters: they are destroyed in reverse, so the window goes first,
  // then the application context, and the home folder with the files last.
  TempHome home_;
  testing::HolidayLibrary lib_;
  gui::TestAppContext cx_{app_asset_source()};
  std::optional<MainWindow> w_;
};

// --- Import ----------------------------------------------------------------------------------

TEST_F(SheetWindow, TheImportSheetOpensOnDefaultsAndCountsTheRawFilesSkipped) {
  start();
  struct Case {
    int jpegs, raws;
    std::string line;
  };
  const Case cases[] = {{3, 1, "Photos found: 3 1 camera raw file skipped."},
                        {2, 0, "Photos found: 2"},
                        {1, 2, "Photos found: 1 2 camera raw files skipped."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Both counts go into the folder name, giving card-31, card-20 and card-12, so no case finds
    // the files of another.
    import_from({camera_folder("card-" + std::to_string(c.jpegs) + std::to_string(c.raws), c.jpegs,
                               c.raws)});
    ASSERT_TRUE(shown("import-sheet"));
    EXPECT_EQ(text("import-title"), "Import photos");
    EXPECT_EQ(text("import-count"), c.line);
    EXPECT_TRUE(segment_selected("import-mode/0"));
    EXPECT_FALSE(segment_selected("import-mode/1"));
    EXPECT_EQ(text("import-hint"),
              "The library remembers where each photo is. Keep the files there so it can find "
              "them.");
    // The destination row belongs to copy mode; importing in place needs no folder, which is also
    // why the button is enabled at once.
    EXPECT_FALSE(shown("import-folder-row"));
    EXPECT_FALSE(dimmed("import-go"));
    EXPECT_EQ(text("import-go"), "Import photos");
    // The sheet is 520 px wide.
    EXPECT_NEAR(w().find("dialog")->bounds.size.width, 520.0f, 0.5f);
    click("cancel");
    EXPECT_FALSE(shown("import-sheet"));
  }
  // Cancelling imported nothing and stored nothing.
  EXPECT_EQ(photos_in_library(), 3u);
  // jq gives back JSON text: an absent or null value reads as null, and a string keeps its quotes,
  // which is why the paths expected further down are wrapped in them.
  EXPECT_EQ(jq(".import_folder", photo_json()), "null");
}

TEST_F(SheetWindow, CopyingNeedsAFolderKeepsTheFirstChosenAndIsRemembered) {
  start();
  import_from({camera_folder("card", 2, 0)});
  click("import-mode/1");
  EXPECT_TRUE(segment_selected("import-mode/1"));
  EXPECT_EQ(text("import-hint"),
            "Copies go into folders by year and day, for photos from a camera card. Names are "
            "never overwritten.");
  EXPECT_EQ(text("import-folder-path"), "No folder chosen");
  EXPECT_TRUE(dimmed("import-go"));
  click("import-go");  // disabled: nothing happens
  EXPECT_TRUE(shown("import-sheet"));

  // A cancelled prompt keeps the sheet as it was.
  platform().script_path_prompt(gui::PathPrompt{.kind = gui::PathPrompt::Kind::Cancelled});
  click("import-folder");
  EXPECT_EQ(text("import-folder-path"), "No folder chosen");

  const fs::path first = home_.path() / "copies", second = home_.path() / "elsewhere";
  fs::create_directories(first);
  fs::create_directories(second);
  // Two folders are answered although the prompt asks for one, to show that the first is taken and
  // the rest ignored.
  platform().script_path_prompt(
      gui::PathPrompt{.kind = gui::PathPrompt::Kind::Chosen, .paths = {first, second}});
  click("import-folder");
  EXPECT_EQ(text("import-folder-path"), first.string());
  EXPECT_FALSE(dimmed("import-go"));
  // The prompt asked for one folder, no files, with the button's text.
  click("import-folder");
  // No answer was scripted for this click, so the prompt waits in the pending list, where its
  // options can be read.
  ASSERT_EQ(platform().pending_path_prompts().size(), 1u);
  // Taken as a copy, because clearing the list below destroys the prompt that holds the options.
  const gui::PathPromptOptions asked = platform().pending_path_prompts().front().options;
  EXPECT_FALSE(asked.files);
  EXPECT_TRUE(asked.directories);
  EXPECT_FALSE(asked.multiple);
  EXPECT_EQ(asked.prompt, "Choose…");
  platform().pending_path_prompts().clear();  // dropped: the folder stays
  settle();
  EXPECT_EQ(text("import-folder-path"), first.string());

  click("import-go");
  EXPECT_FALSE(shown("import-sheet"));
  // The folder and the preference are checked before the wait for the toast: they are stored on
  // confirming, not when the import ends.
  EXPECT_EQ(jq(".import_folder", photo_json()), "\"" + first.string() + "\"");
  EXPECT_TRUE(current_preferences(cx_.app()).import_copy);
  ASSERT_TRUE(wait_for_toast("2 photos imported.")) << toast().value_or("no toast");
  // The copies lie in dated folders below the destination.
  std::size_t copies = 0;
  for (const auto& entry : fs::recursive_directory_iterator(first)) {
    // The walk also yields the dated folders themselves, so only regular files are counted.
    if (entry.is_regular_file()) ++copies;
  }
  EXPECT_EQ(copies, 2u);

  // The next sheet opens in copy mode with that folder.
  import_from({camera_folder("card-2", 1, 0)});
  EXPECT_TRUE(segment_selected("import-mode/1"));
  EXPECT_EQ(text("import-folder-path"), first.string());
}

TEST_F(SheetWindow, BackToInPlaceImportsWhereThePhotosAreAndKeepsTheStoredFolder) {
  const fs::path stored = home_.path() / "stored-copies";
  // The folder must exist, because fs::is_empty throws for a missing path.
  fs::create_directories(stored);
  start(stored, true);
  const fs::path card = camera_folder("card", 2, 0);
  import_from({card});
  EXPECT_TRUE(segment_selected("import-mode/1"));
  EXPECT_EQ(text("import-folder-path"), stored.string());

  click("import-mode/0");
  EXPECT_FALSE(shown("import-folder-row"));
  EXPECT_FALSE(dimmed("import-go"));
  // Switching back to copying shows the same folder again.
  click("import-mode/1");
  // Hiding the row did not clear the folder. The sheet keeps its choice while the mode changes, so
  // nobody has to answer the prompt again.
  EXPECT_EQ(text("import-folder-path"), stored.string());
  click("import-mode/0");

  click("import-go");
  EXPECT_FALSE(shown("import-sheet"));
  ASSERT_TRUE(wait_for_toast("2 photos imported.")) << toast().value_or("no toast");
  EXPECT_FALSE(current_preferences(cx_.app()).import_copy);
  EXPECT_EQ(jq(".import_folder", photo_json()), "\"" + stored.string() + "\"");
  // Copy mode was on twice with this folder before the confirm, so an empty folder shows that the
  // mode at the moment of confirming decides.
  EXPECT_TRUE(fs::is_empty(stored));
  int added = 0;
  for (const auto& photo : ed().state.library->photos) {
    const fs::path path(photo.path);
    // Only camera_folder gives names starting with img-, so this picks out the new photos. The
    // count after the loop keeps the test from passing when none matches.
    if (path.filename().string().starts_with("img-")) {
      EXPECT_EQ(path.parent_path(), card);
      ++added;
    }
  }
  EXPECT_EQ(added, 2);
}

TEST_F(SheetWindow, AFolderAnswerAfterTheSheetClosedChangesNothing) {
  start();
  import_from({camera_folder("card", 1, 0)});
  click("import-mode/1");
  click("import-folder");
  ASSERT_EQ(platform().pending_path_prompts().size(), 1u);
  // The sheet closes while its folder prompt is still open, so the answer sent below arrives with
  // no sheet to receive it.
  click("cancel");
  EXPECT_FALSE(shown("import-sheet"));

  const fs::path late = home_.path() / "late";
  fs::create_directories(late);
  const std::uint64_t toasts = toasts_shown();
  // The answer goes through the waiting prompt itself, as a slow user's would, and the list is
  // cleared only afterwards because it owns that prompt.
  platform().pending_path_prompts().front().answer.send(
      gui::PathPrompt{.kind = gui::PathPrompt::Kind::Chosen, .paths = {late}});
  platform().pending_path_prompts().clear();
  settle();
  EXPECT_FALSE(shown("import-sheet"));
  EXPECT_FALSE(shown("dialog"));
  EXPECT_EQ(toasts_shown(), toasts);
  EXPECT_EQ(jq(".import_folder", photo_json()), "null");
  EXPECT_EQ(photos_in_library(), 3u);
}

// --- Settings groups -------------------------------------------------------------------------

const std::vector<std::string> kGroupKeys = {
    "white_balance", "tone",      "presence", "curve",       "mixer", "grading", "detail",
    "lens",          "transform", "effects",  "calibration", "crop",  "masks",   "spots"};

TEST_F(SheetWindow, CopyOpensWithElevenGroupsAndTheCopiedListFollowsTheClicks) {
  start();
  // The current photo and the selection are set directly in the state, so the test does not depend
  // on how the grid handles clicks.
  in_library([&](library::EditorState& s, library::LibraryHost&) {
    s.library->current = lib_.ids[0];
    s.library->selection = {lib_.ids[0]};
  });
  w().dispatch_action(photo::CopySettings{});
  settle();
  ASSERT_TRUE(shown("groups-sheet"));
  EXPECT_EQ(text("groups-title"), "Copy edits…");
  EXPECT_EQ(text("groups-hint"),
            "Choose which edits to copy from this photo. Paste them on other photos afterwards.");
  EXPECT_FALSE(shown("look-name"));
  EXPECT_NEAR(w().find("dialog")->bounds.size.width, 480.0f, 0.5f);
  for (std::size_t i = 0; i < kGroupKeys.size(); ++i) {
    // The first eleven keys start on, up to calibration at index 10. The last three, crop, masks
    // and spots at 11 to 13, start off.
    EXPECT_EQ(checked("group-" + kGroupKeys[i]), i < 11) << kGroupKeys[i];
  }
  EXPECT_EQ(text("group-crop"), "Crop and turn");
  EXPECT_EQ(text("group-masks"), "Masks");
  EXPECT_EQ(text("group-spots"), "Removed spots");
  EXPECT_EQ(text("groups-ok"), "Copy");

  // None disables the confirm; All turns every row on.
  click("groups-none");
  for (const auto& key : kGroupKeys) EXPECT_FALSE(checked("group-" + key)) << key;
  EXPECT_TRUE(dimmed("groups-ok"));
  click("groups-ok");
  EXPECT_TRUE(shown("groups-sheet"));
  click("groups-all");
  for (const auto& key : kGroupKeys) EXPECT_TRUE(checked("group-" + key)) << key;
  EXPECT_FALSE(dimmed("groups-ok"));

  // Cancel stores nothing.
  click("cancel");
  EXPECT_FALSE(shown("groups-sheet"));
  EXPECT_EQ(jq(".copied", photo_json()), "null");

  // Tone off and on again goes to the end; masks added after it.
  w().dispatch_action(photo::CopySettings{});
  settle();
  // The sheet opens afresh with its eleven defaults: All had turned on crop and spots before the
  // cancel, yet neither is in the list stored below.
  click("group-tone");
  EXPECT_FALSE(checked("group-tone"));
  click("group-tone");
  click("group-masks");
  EXPECT_TRUE(checked("group-tone") && checked("group-masks"));
  click("groups-ok");
  EXPECT_FALSE(shown("groups-sheet"));
  EXPECT_EQ(toast(), "Edits copied.");
  // The list keeps the order in which groups were turned on, not that of the rows: eleven defaults
  // less tone make ten, then tone and masks follow, twelve in all.
  EXPECT_EQ(jq(".copied[1]", photo_json()),
            "[\"white_balance\",\"presence\",\"curve\",\"mixer\",\"grading\",\"detail\",\"lens\","
            "\"transform\",\"effects\",\"calibration\",\"tone\",\"masks\"]");
}

TEST_F(SheetWindow, SaveLookNeedsANameAndStoresItTrimmed) {
  start();
  in_library([&](library::EditorState& s, library::LibraryHost& h) {
    s.library->current = lib_.ids[0];
    s.library->selection = {lib_.ids[0]};
    library::set_mode(s, h, library::Mode::Edit);
    // This is the value the saved look must hold at the end. One half is exact in binary, so it
    // comes back from the file as 0.5 with no rounding.
    EXPECT_TRUE(library::edit_loaded_photo(
        s, h, "Exposure", "exposure", [](catalog::PhotoEdits& p) { p.settings.exposure = 0.5f; }));
  });
  w().dispatch_action(photo::SaveLook{});
  settle();
  ASSERT_TRUE(shown("groups-sheet"));
  EXPECT_EQ(text("groups-title"), "Save as a look");
  EXPECT_EQ(text("groups-ok"), "Save");
  ASSERT_TRUE(shown("look-name"));
  // While the field is empty its text is the hint, so this also shows that no name is filled in
  // beforehand.
  EXPECT_EQ(text("look-name"), "Name of the look");

  // No name, or only spaces and a tab: the sheet stays and nothing is stored.
  click("groups-ok");
  EXPECT_TRUE(shown("groups-sheet"));
  click("look-name");
  w().type_text("  \t ");
  settle();
  click("groups-ok");
  EXPECT_TRUE(shown("groups-sheet"));
  EXPECT_EQ(jq(".looks | length", photo_json()), "0");

  // Selects the blanks typed before, so the next text replaces them instead of following them.
  ASSERT_TRUE(w().keystrokes("ctrl-a"));
  w().type_text("  Warm  ");
  settle();
  click("group-white_balance");  // off: the look holds ten groups, tone first
  click("groups-ok");
  EXPECT_FALSE(shown("groups-sheet"));
  EXPECT_EQ(toast(), "Look saved: Warm");
  EXPECT_EQ(jq(".looks[0].name", photo_json()), "\"Warm\"");
  EXPECT_EQ(jq(".looks[0].groups | length", photo_json()), "10");
  EXPECT_EQ(jq(".looks[0].groups[0]", photo_json()), "\"tone\"");
  EXPECT_EQ(jq(".looks[0].settings.exposure", photo_json()), "0.5");
}

TEST_F(SheetWindow, MatchCountsTheOtherSelectedPhotosLessTheFailedSaves) {
  start(std::nullopt, false, 1);  // four photos
  ASSERT_EQ(lib_.ids.size(), 4u);
  // The edits below capture this by reference, so assigning a new value changes what the next call
  // of expose_first writes.
  float exposure = 0.25f;
  auto expose_first = [&] {
    in_library([&](library::EditorState& s, library::LibraryHost& h) {
      s.library->current = lib_.ids[0];
      s.library->selection = lib_.ids;
      EXPECT_TRUE(library::edit_photos(
          s, h,
          library::Edit{.label = "Exposure", .targets = std::vector<std::int64_t>{lib_.ids[0]}},
          [&](catalog::PhotoEdits& p) { p.settings.exposure = exposure; }));
      // Sets the selection and the current photo again after the edit, so that the match starts
      // from the first photo with all four selected, whatever the edit left behind.
      s.library->selection = lib_.ids;
      s.library->current = lib_.ids[0];
    });
  };
  auto match = [&] {
    w().dispatch_action(photo::SyncSettings{});
    settle();
    EXPECT_EQ(text("groups-title"), "Match the selected photos…");
    EXPECT_EQ(text("groups-ok"), "Apply");
    click("groups-ok");
    EXPECT_FALSE(shown("groups-sheet"));
  };
  // A match adds one undo step however many photos it changes, so the tests compare this size
  // before and after.
  auto steps = [&] { return ed().state.library->undo_stack.size(); };

  expose_first();
  // The second photo already has the exposure: it does not change, and still counts.
  in_library([&](library::EditorState& s, library::LibraryHost& h) {
    EXPECT_TRUE(library::edit_photos(
        s, h, library::Edit{.label = "Exposure", .targets = std::vector<std::int64_t>{lib_.ids[1]}},
        [&](catalog::PhotoEdits& p) { p.settings.exposure = exposure; }));
    s.library->selection = lib_.ids;
    s.library->current = lib_.ids[0];
  });
  std::size_t before = steps();
  match();
  // Four photos are selected and the first is the source, which leaves three, the unchanged second
  // photo included.
  EXPECT_EQ(toast(), "Edits given to other photos: 3");
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(ed().state.library->undo_stack.back().label, "Matched edits");

  // One of the three refuses its save: two were given the edits.
  in_library([&](library::EditorState& s, library::LibraryHost&) {
    char* error = nullptr;
    // RAISE(ABORT) makes the UPDATE statement fail, and the WHEN clause limits that to the row of
    // the third photo, so the other saves go through.
    const std::string sql = "CREATE TRIGGER refuse BEFORE UPDATE ON photos WHEN NEW.id = " +
                            std::to_string(lib_.ids[2]) +
                            " BEGIN SELECT RAISE(ABORT, 'refused'); END";
    // Runs on the connection the open library itself uses, so the trigger is in force for its very
    // next save.
    EXPECT_EQ(sqlite3_exec(s.library->catalog.connection().handle(), sql.c_str(), nullptr, nullptr,
                           &error),
              SQLITE_OK);
    // On success error is still null, and sqlite3_free does nothing with a null pointer.
    sqlite3_free(error);
  });
  exposure = 0.75f;
  expose_first();
  // Read after expose_first, because that edit adds an undo step of its own.
  before = steps();
  match();
  // Three other photos less the refused one gives two. The failed save does not undo the others,
  // which still form one step.
  EXPECT_EQ(toast(), "Edits given to other photos: 2");
  EXPECT_EQ(steps(), before + 1);

  // The others already match (the refusing one aside, which no save can change): no step and
  // no toast.
  in_library([&](library::EditorState& s, library::LibraryHost&) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(s.library->catalog.connection().handle(), "DROP TRIGGER refuse", nullptr,
                           nullptr, &error),
              SQLITE_OK);
    sqlite3_free(error);
  });
  match();  // the refused one now takes them
  before = steps();
  const std::uint64_t toasts = toasts_shown();
  match();
  // An unchanged photo counts only in a match that changes some other photo. Here none changes, so
  // there is nothing to undo and nothing to report.
  EXPECT_EQ(steps(), before);
  EXPECT_EQ(toasts_shown(), toasts);
}

}  // namespace
}  // namespace photo_app
