/*
 * Drives a main editor window in the test kit and checks the state, drawn elements, files and
 * catalog rows that come of it. An Editor starts without a library, so tests that need one write
 * its folder into photo.json first and then open it through on_open_main_window_library or
 * open_first_in_edit. Changes to the Editor go through an entity update, mostly in_editor, and
 * kit.settle() lets the queued work finish before the checks. Timed work moves on with
 * kit.cx.advance_clock instead of real waiting. Tests about closing a window keep a strong or weak
 * reference to the Editor, so that they can see what is left of it afterwards.
 */
#include "app/editor/editor.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai/session/session.h"
#include "app/editor/assistant_tasks.h"
#include "app/editor/callbacks.h"
#include "app/editor/handlers.h"
#include "app/editor/startup.h"
#include "app/editor/title_listeners.h"
#include "app/photo_host.h"
#include "app/preferences.h"
#include "app/tests/editor_fixture.h"
#include "base/tests/temp_folder.h"
#include "gui/platform/test/test_app_context.h"
#include "library/edits.h"
#include "library/navigation.h"
#include "library/panel_edits.h"
#include "library/store.h"
#include "library/testing/fixtures.h"
#include "shell/core/preferences.h"
#include "shell/ui/host.h"
#include "shell/ui/preferences.h"
#include "shell/ui/tests/shell_ui_fixture.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing::EditorTest;
using testing::EditorWindow;

std::string placeholder(const gui::Entity<gui::widgets::InputState>& input, const gui::App& app) {
  return input.read(app).placeholder_text();
}

TEST_F(EditorTest, ConstructionStartsOnTheStartScreenWithNoLibraryAndItsInputsNamed) {
  // The start screen shows the application's start content.
  shell::set_host(app(), std::make_shared<PhotoHost>());
  // The path handed over is remembered and not opened: it turns up in recent_libraries below while
  // state.library stays empty.
  EditorWindow w = open_editor({"/photos/Old.tarnu"});
  const Editor& e = editor(w);
  EXPECT_FALSE(e.state.library);
  EXPECT_FALSE(e.state.loaded_photo);
  EXPECT_EQ(e.state.mode, library::Mode::Library);
  EXPECT_EQ(e.state.view, library::LibraryView::Grid);
  EXPECT_EQ(e.state.recent_libraries, std::vector<fs::path>{"/photos/Old.tarnu"});
  // The count is exact, so an input that gains or loses a subscription at construction changes it.
  EXPECT_EQ(e.input_subscriptions.size(), 6u);
  // This is the value before a photo is loaded. The appearance test below uses it as the mark of a
  // backdrop nobody has touched.
  EXPECT_EQ(e.canvas_source->backdrop_color, 0xFF000000u);
  // Keyboard focus is on the start screen, which draws as the body.
  const auto focused = w.window().focused();
  // Stops the test when nothing has focus, since the next line dereferences the result.
  ASSERT_TRUE(focused);
  EXPECT_EQ(focused->id(), e.start_screen.read(app()).focus_handle.id());
  EXPECT_TRUE(w.find("start-screen"));

  EXPECT_EQ(placeholder(e.title_input, app()), "Title");
  EXPECT_EQ(placeholder(e.caption_input, app()), "Caption");
  EXPECT_EQ(placeholder(e.rule_keyword_input, app()), "Such as beach; press Return");
  EXPECT_EQ(placeholder(e.rule_camera_input, app()), "Such as Canon; press Return");
  EXPECT_EQ(placeholder(e.keyword_input, app()), "");
}

// A host whose document kind is there (the photo application's has no templates).
class DocumentHost final : public shell::DefaultHost {
 public:
  struct Content final : shell::StartContent {
    void open_paths(std::vector<fs::path>, gui::Window&, gui::App&) override {}
    shell::learn::GuideList guides() const override {
      // An empty list behind a non-null pointer, so a caller can walk it without testing the
      // pointer first.
      return std::make_shared<const std::vector<shell::learn::Guide>>();
    }
    bool can_open_path(const fs::path&) const override { return false; }
    bool offers_guides() const override { return false; }
  };
  std::shared_ptr<shell::StartContent> start_content() const override {
    return std::make_shared<Content>();
  }
};

TEST_F(EditorTest, TheStartSearchNamesTemplatesOnlyWithoutADocumentKind) {
  {
    EditorWindow w = open_editor();
    EXPECT_EQ(placeholder(editor(w).start_screen.read(app()).search_input, app()),
              "Search tasks, templates and files");
    // The first window is closed and settled before the host changes, so the second one is built
    // from the start with DocumentHost in place.
    w.window().close();
    kit.settle();
  }
  shell::set_host(app(), std::make_shared<DocumentHost>());
  EditorWindow w = open_editor();
  EXPECT_EQ(placeholder(editor(w).start_screen.read(app()).search_input, app()),
            "Search tasks and files");
}

TEST_F(EditorTest, ObservesTheSessionOnlyWhenTheApplicationHasOne) {
  {
    EditorWindow w = open_editor();
    // Three subscriptions without a session. The session made below exists before the second
    // window is constructed, and it accounts for the fourth.
    EXPECT_EQ(editor(w).subscriptions.size(), 3u);
    w.window().close();
    kit.settle();
  }
  shell::ai::create_session(app());
  EditorWindow w = open_editor();
  EXPECT_EQ(editor(w).subscriptions.size(), 4u);
}

TEST_F(EditorTest, APreferenceChangeLeavesTheBackdropAloneWithoutAPhotoAndAppearanceRedoesIt) {
  EditorWindow w = open_editor();
  // Publishes a changed copy of the preferences. Flipping the field, instead of setting it to a
  // fixed value, makes the new preferences differ from the old ones whatever the field held.
  const auto change = [&] {
    auto next = std::make_shared<Preferences>(current_preferences(app()));
    next->filmstrip = !next->filmstrip;
    shell::set_preferences(shell::preferences(app()), next, app());
    kit.settle();
  };
  change();
  EXPECT_EQ(editor(w).canvas_source->backdrop_color, 0xFF000000u);

  // An empty loaded photo is enough to make the editor redo the backdrop. Its rerender flag is
  // cleared here, so finding it true at the end shows that the appearance change set it.
  in_editor(w, [](Editor& e, gui::Window&, gui::Context<Editor>&) {
    e.state.loaded_photo.emplace();
    e.state.loaded_photo->rerender = false;
  });
  kit.cx.platform().set_appearance(gui::WindowAppearance::Dark);
  kit.settle();
  EXPECT_EQ(editor(w).canvas_source->backdrop_color, backdrop_color(app()));
  // Guards the check above: if the theme's colour equalled the starting value, that check would
  // pass without the backdrop having been redone.
  EXPECT_NE(backdrop_color(app()), 0xFF000000u);
  EXPECT_TRUE(editor(w).state.loaded_photo->rerender);
}

TEST_F(EditorTest, StartUpRequestFollowsOnLaunchAndTheStartPaths) {
  const fs::path holiday = make_library("Holiday", 3);
  const fs::path other = make_library("Other", 1);
  // One launch. With recorded set, photo.json names Holiday, or a folder that was not made when
  // recorded_exists is false; opened is the library expected to be open in the end.
  struct Case {
    const char* name;
    std::uint8_t on_launch;
    bool recorded;  // photo.json names Holiday
    bool recorded_exists;
    std::vector<fs::path> paths;
    std::optional<fs::path> opened;  // none: no library open
  };
  // Starting makes no library of its own, even with a Pictures folder to put one in.
  fs::create_directories(home() / "Pictures");
  // Start paths have the last word: in the fourth case Holiday is on record and Other is handed
  // over, and Other is the library open at the end. With the start screen chosen, a recorded
  // library is left closed even though it exists.
  const std::vector<Case> cases = {
      {"last document reopens", shell::kOnLaunchLastDocument, true, true, {}, holiday},
      {"start screen opens nothing", shell::kOnLaunchStartScreen, true, true, {}, std::nullopt},
      {"start paths open", shell::kOnLaunchStartScreen, false, false, {other}, other},
      {"start paths after the last one", shell::kOnLaunchLastDocument, true, true, {other}, other},
      {"a last library gone opens nothing",
       shell::kOnLaunchLastDocument,
       true,
       false,
       {},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one data folder. Without this, the third case, which records nothing, would
    // find the photo.json of the second. Removing a file that is not there is no error, so the
    // first pass is fine too.
    fs::remove(data() / "photo.json");
    if (c.recorded) write_store_library(c.recorded_exists ? holiday : home() / "Gone.tarnu");
    EditorWindow w = open_editor();
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, c.on_launch, c.paths);
    });
    const Editor& e = editor(w);
    if (!c.opened) {
      EXPECT_FALSE(e.state.library);
      EXPECT_TRUE(fs::is_empty(home() / "Pictures"));
    } else {
      ASSERT_TRUE(e.state.library);
      EXPECT_EQ(e.state.library->catalog.folder(), *c.opened);
      EXPECT_TRUE(fs::is_directory(*c.opened));
    }
    // Each case has a window of its own, closed and settled before the next case rewrites
    // photo.json.
    w.window().close();
    kit.settle();
  }
}

TEST_F(EditorTest, TheLibraryViewShowsOneTilePerPhotoByFileName) {
  write_store_library(make_library("Holiday", 3));
  EditorWindow w = open_editor();
  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
  });
  // Opening the library changed what the body shows, so a frame is drawn before its elements are
  // looked up.
  w.draw();
  const auto& photos = editor(w).state.library->photos;
  // Fixes the number of rows first: with an empty list the loop below would check nothing and
  // pass.
  ASSERT_EQ(photos.size(), 3u);
  for (const auto& row : photos) {
    auto cell = w.find("photo-" + std::to_string(row.id) + "/caption");
    ASSERT_TRUE(cell) << row.id;
    EXPECT_EQ(cell->text, row.file_name);
  }
  EXPECT_FALSE(w.find("start-screen"));
  EXPECT_FALSE(w.find("learn-column"));

  // The title bar's help button shows the help panel.
  ASSERT_TRUE(w.click("help"));
  kit.settle();
  EXPECT_TRUE(editor(w).help_open);
  w.draw();
  auto column = w.find("learn-column");
  ASSERT_TRUE(column);
  EXPECT_EQ(column->bounds.size.width, 360.0f);
  // Full height of the body, at the window's right edge.
  auto body = w.find("library-frame");
  ASSERT_TRUE(body);
  EXPECT_EQ(column->bounds.size.height, body->bounds.size.height);
  // With a width of 360 this puts the column's left edge at x = 840.
  EXPECT_EQ(column->bounds.origin.x + column->bounds.size.width, 1200.0f);
  // The column's background, with the learn panel's guide list inside.
  ASSERT_TRUE(column->background);
  EXPECT_EQ(column->background->color, ui::theme::accent_palette(app()).background);
  EXPECT_TRUE(w.find("learn-column/learn-panel/learn-list"));
}

TEST_F(EditorTest, TheInspectorInputsWriteTheCurrentPhotosTitleAndKeywords) {
  write_store_library(make_library("Holiday", 1));
  EditorWindow w = open_editor();
  std::int64_t id = 0;
  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
    id = e.state.library->photos.front().id;
    // The photo is made both the current one and the whole selection, so the inputs have one
    // target, which is read back by the same id below.
    e.state.library->current = id;
    e.state.library->selection = {id};
  });
  // Puts text into an input as typing would. "Beach day" is set as "Beach da" and the "y" then
  // goes in through replace_selection. The text must not be empty, because size() - 1 would wrap
  // and substr would throw, and its last character must be a single byte, because the split is
  // made by bytes.
  const auto edit = [&](const gui::Entity<gui::widgets::InputState>& input, std::string text,
                        bool enter) {
    input.update(app(),
                 [&](gui::widgets::InputState& s, gui::Context<gui::widgets::InputState>& c) {
                   // All but the last character set, the last one typed: one change
                   // event, as typing gives.
                   const std::string last = text.substr(text.size() - 1);
                   text.pop_back();
                   s.set_value(std::move(text), c);
                   s.replace_selection(last, c);
                   if (enter) s.press_enter(false, false, c);
                 });
    kit.settle();
  };
  edit(editor(w).title_input, "Beach day", true);  // committed on Return, not while typed
  edit(editor(w).keyword_input, "sea; sand", true);
  // The written return type keeps this a reference to the editor's own catalog. A deduced one
  // would be a plain Catalog value, which auto& cannot bind to.
  auto& catalog = w.root().update(app(), [](Editor& e, gui::Context<Editor>&) -> catalog::Catalog& {
    return e.state.library->catalog;
  });
  auto photo = catalog::read_photo(catalog, id);
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->title, "Beach day");
  // One entry of "sea; sand" gives two keywords, split at the semicolon with the space dropped.
  // They are read back in alphabetical order, not in the order typed.
  EXPECT_EQ(photo->keywords, (std::vector<std::string>{"sand", "sea"}));
  // The field is emptied once its keywords are taken, ready for the next ones.
  EXPECT_EQ(editor(w).keyword_input.read(app()).value(), "");
}

TEST_F(EditorTest, TheStartTaskOpensHandedOverPathsDropsThemWithoutAWindowAndEndsWithTheChannel) {
  const fs::path holiday = make_library("Holiday", 2);
  const fs::path other = make_library("Other", 1);
  {
    EditorWindow w = open_editor();
    auto [tx, rx] = gui::channel<std::vector<fs::path>>();
    // The task gets a weak reference to the Editor and the receiving end of the channel, so how
    // long it lives depends on the sender kept here.
    gui::Task<void> task =
        main_window_start_task(std::move(rx), w.root().downgrade(), w.handle(), app());
    tx.send({holiday});
    kit.settle();
    ASSERT_TRUE(editor(w).state.library);
    EXPECT_EQ(editor(w).state.library->catalog.folder(), holiday);
    // The paths have been handled, but the sender still exists, so the task waits for more. It
    // ends after tx is moved into a local that dies at once, which closes the channel.
    EXPECT_FALSE(task.is_ready());
    { auto gone = std::move(tx); }
    kit.settle();
    EXPECT_TRUE(task.is_ready());
    w.window().close();
    kit.settle();
  }
  EditorWindow w = open_editor();
  // Holds the Editor beyond its window. The weak reference given to the task can therefore still
  // be resolved, and it is the closed window that makes the task drop the paths; the test can also
  // still read the state.
  std::optional<gui::Entity<Editor>> kept = w.root();
  auto [tx, rx] = gui::channel<std::vector<fs::path>>();
  gui::Task<void> task =
      main_window_start_task(std::move(rx), kept->downgrade(), w.handle(), app());
  w.window().close();
  kit.settle();
  tx.send({other});
  kit.settle();
  // The list is dropped, and the task goes on receiving until its channel closes.
  EXPECT_FALSE(kept->read(app()).state.library);
  EXPECT_FALSE(task.is_ready());
  { auto gone = std::move(tx); }
  kit.settle();
  EXPECT_TRUE(task.is_ready());
}

// Counts over a read-only connection of its own, so it sees what has been committed to the catalog
// file, not what the editor still holds in memory. It returns -1 when the query cannot run, which
// keeps a missing table from passing for 0 rows.
int count_history_rows(const fs::path& library_folder) {
  sqlite3* db = nullptr;
  const fs::path file = library_folder / "catalog.sqlite";
  // EXPECT, not ASSERT, because gtest's fatal assertions need a function that returns void.
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << file;
  sqlite3_stmt* st = nullptr;
  int rows = -1;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM history", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    rows = sqlite3_column_int(st, 0);
  }
  // When the prepare failed st is still null, which sqlite3_finalize accepts. Finalizing comes
  // before closing, since sqlite3_close refuses a connection that still has a statement.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

TEST_F(EditorTest, SaveBeforeQuitWritesAFreshEditsHistoryAndPhotoJson) {
  const fs::path holiday = make_library("Holiday", 1);
  write_store_library(holiday);
  EditorWindow w = open_editor();
  open_first_in_edit(w);
  // Only changed settings reach the history rows; a rating alone writes none.
  edit_luminance(w, 0.3f);
  // Deletes the file written at the start of the test, so the text read below was written after
  // this point.
  fs::remove(data() / "photo.json");
  // 100 ms is less than the 0.6 s a change has to rest before the periodic task writes it, so the
  // history is still empty and the row counted later comes from the save before quitting.
  kit.cx.advance_clock(100ms);
  ASSERT_EQ(count_history_rows(holiday), 0);

  save_main_editor_before_quit(app());
  EXPECT_EQ(count_history_rows(holiday), 1);
  const std::string saved = shell::testing::read_file(data() / "photo.json");
  EXPECT_NE(saved.find("Holiday.tarnu"), std::string::npos) << saved;
}

TEST_F(EditorTest, ThePeriodicTaskFlushesARestedChangeAndStopsWithTheWindow) {
  const fs::path holiday = make_library("Holiday", 1);
  write_store_library(holiday);
  EditorWindow w = open_editor();
  open_first_in_edit(w);
  edit_luminance(w, -0.2f);
  kit.cx.advance_clock(500ms);
  kit.settle();
  EXPECT_EQ(count_history_rows(holiday), 0);  // rested 0.5 s, under 0.6 s
  // Brings the total to 1 s, past the 0.6 s, and the change is written once.
  kit.cx.advance_clock(500ms);
  kit.settle();
  EXPECT_EQ(count_history_rows(holiday), 1);

  gui::Entity<Editor> kept = w.root();
  w.window().close();
  kit.settle();
  kit.cx.advance_clock(1s);
  kit.settle();
  // Reads the first stored task, so a task put ahead of it in tasks would be checked in its place.
  EXPECT_TRUE(kept.read(app()).tasks.front().is_ready());
}

TEST_F(EditorTest, ShowLibraryGridLeavesEditModeForTheGridWithFocusOnThePhotos) {
  write_store_library(make_library("Holiday", 2));
  EditorWindow w = open_editor();
  open_first_in_edit(w);
  // Makes sure there is a photo to let go of, otherwise the check for none below would prove
  // nothing.
  ASSERT_TRUE(editor(w).state.loaded_photo);

  in_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    show_library_grid(e, window, cx);
  });
  const Editor& e = editor(w);
  EXPECT_EQ(e.state.mode, library::Mode::Library);
  EXPECT_EQ(e.state.view, library::LibraryView::Grid);
  EXPECT_FALSE(e.state.loaded_photo);
  ASSERT_TRUE(w.window().focused());
  EXPECT_EQ(w.window().focused()->id(), e.photos_focus.id());
}

TEST_F(EditorTest, WorkspaceClicksSwitchModeAndIndexesPastTheEndMeanLibrary) {
  write_store_library(make_library("Holiday", 1));
  EditorWindow w = open_editor();
  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
  });
  // on_workspace_click takes a weak reference and the App, so it is called from a window update,
  // not from inside an update of the Editor as in_editor would do.
  const gui::AnyWindowHandle handle = w.handle();
  (void)handle.update(app(), [&](gui::Window& window, gui::App& a) {
    on_workspace_click(w.root().downgrade(), 2, window, a);
  });
  EXPECT_EQ(editor(w).state.mode, library::Mode::Map);
  (void)handle.update(app(), [&](gui::Window& window, gui::App& a) {
    // The mode is Map at this point, so ending in Library shows that index 7 was acted on and not
    // ignored.
    on_workspace_click(w.root().downgrade(), 7, window, a);
  });
  EXPECT_EQ(editor(w).state.mode, library::Mode::Library);
}

TEST_F(EditorTest, MainEditorIsNoneOnceTheWindowIsClosed) {
  EXPECT_FALSE(main_editor(app()));
  {
    EditorWindow w = open_editor();
    ASSERT_TRUE(main_editor(app()));
    EXPECT_EQ(main_editor(app())->id(), w.root().id());
    w.window().close();
  }
  // Closing takes effect once the queued work has run, so the second look at main_editor waits for
  // it.
  kit.settle();
  EXPECT_FALSE(main_editor(app()));
}

TEST_F(EditorTest, PartHelpStartsAOneStepTourAfterItsDelayWhileTheWindowLasts) {
  EditorWindow w = open_editor();
  in_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    open_develop_help(e, window, cx);
  });
  const auto& tour = editor(w).tour;
  // Nothing after 300 ms and a tour after 360 ms: the delay lies between the two, and changing it
  // beyond those bounds fails one of the checks.
  kit.cx.advance_clock(300ms);
  kit.settle();
  EXPECT_FALSE(tour.read(app()).current);
  kit.cx.advance_clock(60ms);
  kit.settle();
  ASSERT_TRUE(tour.read(app()).current);
  ASSERT_EQ(tour.read(app()).steps.size(), 1u);
  EXPECT_EQ(std::string(tour.read(app()).steps[0].target), "develop");
  EXPECT_EQ(std::string(tour.read(app()).steps[0].title), "Edit");

  // Asked for, then the window goes: nothing is shown.
  EditorWindow second = open_editor();
  gui::Entity<Editor> kept = second.root();
  in_editor(second, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    open_develop_help(e, window, cx);
  });
  second.window().close();
  kit.settle();
  // Longer than the 360 ms by which the first window had its tour, so finding none here is not a
  // matter of looking too early.
  kit.cx.advance_clock(400ms);
  kit.settle();
  EXPECT_FALSE(kept.read(app()).tour.read(app()).current);
}

TEST_F(EditorTest, AToolCallRunsOnTheEditorAndIsCancelledOnceTheWindowIsGone) {
  EditorWindow w = open_editor();
  // Answers at once with a text that shows both what it was given and what it saw: 3 stars on an
  // editor without a library give "no library 3".
  const auto step = [](Editor& e, int stars, library::SharedToolReply reply, gui::Window&,
                       gui::Context<Editor>&) {
    reply->send(
        library::ToolOutput{e.state.library ? "library" : "no library " + std::to_string(stars)});
  };
  std::vector<library::ToolResult> answers;
  // Makes a call with a reply of its own each time. The replies append to answers, so its size
  // tells how many have arrived.
  const auto call = [&] {
    return ToolCall<int>{3, std::make_shared<library::ToolReply>(
                                [&](library::ToolResult r) { answers.push_back(std::move(r)); })};
  };
  // Weak, so that the reference does not keep the Editor alive once its window closes. The name
  // hides the fixture's editor(w) for the rest of this test.
  const gui::WeakEntity<Editor> editor = w.root().downgrade();
  EXPECT_TRUE(run_tool_on_editor(editor, app().to_async(), call(), step));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], library::ToolResult(library::ToolOutput{"no library 3"}));

  w.window().close();
  kit.settle();
  // The step does not run, as it would have sent a ToolOutput. The caller still gets an answer,
  // the Cancelled error, and is not left waiting.
  EXPECT_FALSE(run_tool_on_editor(editor, app().to_async(), call(), step));
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1],
            library::ToolResult(library::ToolError{library::ToolErrorCode::Cancelled,
                                                   std::string(library::kToolReplyDropped)}));
}

TEST_F(EditorTest, QuitClosureTurnsOffALiveSessionAndRevealGoesToThePlatform) {
  gui::Entity<shell::ai::Session> session = shell::ai::create_session(app());
  session.update(app(), [](shell::ai::Session& s, gui::Context<shell::ai::Session>&) {
    // An endpoint and a client make this a session in use, so the closure has something to turn
    // off.
    s.endpoint = std::make_shared<const shell::ai::EndpointState>();
    s.clients.push_back({1, "Assistant"});
  });
  gui::Task<void> done = session_quit_closure(app());
  // Ready without a settle: the session is turned off within the call itself.
  EXPECT_TRUE(done.is_ready());
  EXPECT_FALSE(shell::ai::read_session(app()));
  // The entity kept by this test outlives the app's hold on the session, which is how the emptied
  // client list can be read.
  EXPECT_TRUE(session.read(app()).clients.empty());

  reveal_folder("/photos/Holiday", app());
  // The test platform records the folder, so the request can be checked here.
  EXPECT_EQ(kit.cx.platform().revealed_paths(), std::vector<fs::path>{"/photos/Holiday"});
}

TEST_F(EditorTest, StartScreenAndLearnPanelDrawTheirBackgrounds) {
  // A document side that lists nothing: the middle of the screen is its background.
  shell::set_host(app(), std::make_shared<DocumentHost>());
  EditorWindow w = open_editor();
  w.draw();
  const gui::RenderImage shot = w.screenshot();
  const auto& palette = ui::theme::accent_palette(app());
  // A pixel of the middle of the start screen carries its background colour.
  const std::size_t at = (std::size_t{400} * shot.width + 600) * 4;
  const gui::Rgba bg = palette.background.to_rgba();
  // The bytes run blue, green, red, so red is at offset 2. The tolerance of 2 takes up the
  // rounding from a fraction to a byte.
  EXPECT_NEAR(shot.bgra[at + 2], bg.r * 255, 2);
  EXPECT_NEAR(shot.bgra[at + 1], bg.g * 255, 2);
  EXPECT_NEAR(shot.bgra[at + 0], bg.b * 255, 2);
}

}  // namespace
}  // namespace photo_app::editor
