// The catalogue's backup and check buttons, the start-up items and options of the command line,
// the recent-libraries list, the prompt tasks of removing, exporting, printing and the sheets'
// folder buttons, the part help's delayed step and the opening of file URLs, on the real Editor
// in headless windows.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/job_tasks.h"
#include "app/editor/library_checks.h"
#include "app/editor/startup.h"
#include "app/editor/title_listeners.h"
#include "app/editor/window_tasks.h"
#include "app/tests/damaged_catalogue.h"
#include "app/tests/editor_fixture.h"
#include "base/tests/temp_folder.h"
#include "gui/channel.h"
#include "library/tool_reply.h"
#include "ui/components/toast.h"
#include "ui/components/tour.h"

namespace photo_app::editor {
namespace {

namespace fs = std::filesystem;
using photo_app::editor::testing::break_an_index;
using photo_app::editor::testing::first_integrity_row;
using namespace std::chrono_literals;
using testing::EditorTest;
using testing::EditorWindow;
using ui::components::toast::ToastState;

// Adds to the editor fixture a reader for the toast, a start with a named library, and a short way
// to call a function on a window's Editor.
class StartupTasksTest : public EditorTest {
 protected:
  // The toast on screen: its text and whether it stays.
  std::optional<std::pair<std::string, bool>> toast() {
    // The global does not exist until something has set it, so "never shown" and "already
    // dismissed" both come back as nullopt.
    const auto* state = app().try_global<ToastState>();
    if (!state || !state->current) return std::nullopt;
    return std::make_pair(std::string(state->current->message), state->current->sticky);
  }

  // An Editor with `library` open, as a start with photo.json naming it.
  EditorWindow open_with(const fs::path& library) {
    // The library has to be named in the store before the start-up items are opened, because the
    // two empty lists passed below give them nothing else to open.
    write_store_library(library);
    EditorWindow w = open_editor();
    in_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      open_startup_items(e, window, cx, true, {}, {});
    });
    // An EXPECT, since gtest's ASSERT macros return without a value and cannot stand in a function
    // that returns a window.
    EXPECT_TRUE(editor(w).state.library);
    return w;
  }

  template <class F>
  void run(EditorWindow& w, F f) {
    in_editor(w, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) { f(e, cx); });
  }
};

// Every entry below `folder`, for telling that nothing was written.
std::vector<fs::path> tree(const fs::path& folder) {
  // Directory iteration has no fixed order, so the entries are sorted to let two listings be
  // compared with ==.
  std::vector<fs::path> out;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) out.push_back(entry.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Through the buttons' listeners, which find the main window's Editor themselves.
TEST_F(StartupTasksTest, BackupAndCheckWithoutALibrarySayNoLibraryAndTouchNothing) {
  const ui::WindowAction listeners[] = {on_pref_backup_library(), on_pref_check_library()};
  EditorWindow w = open_editor();
  // Listed after the window is open, so that whatever opening writes is not taken for the work of
  // a click.
  const std::vector<fs::path> before = tree(home());
  for (const ui::WindowAction& click : listeners) {
    // Clears the message of the previous listener. Otherwise the second click could pass on the
    // toast left by the first.
    ui::components::toast::dismiss_toast(app());
    (*click)(w.window(), app());
    kit.settle();
    EXPECT_EQ(toast(), std::make_pair(std::string("No library is open."), false));
  }
  EXPECT_EQ(tree(home()), before);

  // With the main window closed a click does nothing.
  const gui::WeakEntity<Editor> main = w.root().downgrade();
  // The click still needs a live window to be handed to, so a second one is opened. MainEditor is
  // then set to the first window's Editor, which is about to close, and the listeners must cope
  // with a weak handle that no longer leads anywhere.
  EditorWindow other = open_editor();
  app().set_global(MainEditor{main});
  w.window().close();
  kit.settle();
  // Without this the loop below could pass or fail for the wrong reason: the main Editor has to be
  // gone before the clicks are made.
  ASSERT_FALSE(main_editor(app()));
  for (const ui::WindowAction& click : listeners) {
    ui::components::toast::dismiss_toast(app());
    (*click)(other.window(), app());
    kit.settle();
    EXPECT_FALSE(toast());
  }
}

TEST_F(StartupTasksTest, ABackupIsWrittenAndSaysSoForEightSeconds) {
  const fs::path library = make_library("Holiday", 2);
  EditorWindow w = open_with(library);
  // Opening may have made the day's backup already.
  fs::remove_all(library / "backups");
  run(w, [](Editor& e, gui::Context<Editor>& cx) { back_up_library(e, cx); });
  EXPECT_EQ(toast(), std::make_pair(std::string("The library was backed up."), false));
  std::vector<fs::path> backups;
  for (const auto& entry : fs::directory_iterator(library / "backups")) {
    backups.push_back(entry.path());
  }
  // The folder was removed just before, so the single file counted here comes from this call and
  // not from the opening.
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0].extension(), ".sqlite");
  // The copy must open as a whole SQLite database, not merely exist under the right extension.
  EXPECT_EQ(first_integrity_row(backups[0]), "ok");
  // The clock belongs to the test, so eight seconds pass at once. The toast must be gone at
  // exactly 8 s.
  kit.cx.advance_clock(8s);
  kit.settle();
  EXPECT_FALSE(toast());
}

TEST_F(StartupTasksTest, ABackupThatCannotBeWrittenStaysOnScreen) {
  const fs::path library = make_library("Holiday", 1);
  // The library is opened first and the obstacle put in place afterwards, so that only the backup
  // asked for below meets it.
  EditorWindow w = open_with(library);
  // A file where the backups folder would be: the folder cannot be made.
  fs::remove_all(library / "backups");
  base::testing::write_text(library / "backups", "not a folder");
  run(w, [](Editor& e, gui::Context<Editor>& cx) { back_up_library(e, cx); });
  ASSERT_TRUE(toast());
  // Only the start of the message is fixed. The rest is printed if the check fails.
  EXPECT_TRUE(toast()->first.starts_with("the library could not be written: ")) << toast()->first;
  EXPECT_TRUE(toast()->second);
  // Nine seconds is past the eight after which the message of a successful backup goes, so a toast
  // still here is truly sticky.
  kit.cx.advance_clock(9s);
  kit.settle();
  ASSERT_TRUE(toast());
  EXPECT_TRUE(toast()->first.starts_with("the library could not be written: "));
}

TEST_F(StartupTasksTest, TheCheckSaysGoodOrderOrShowsOnlyTheFirstLineOfTheDamage) {
  const fs::path sound = make_library("Sound", 1);
  {
    // The block ends the first window before the damaged library is opened, so the second check
    // starts with a fresh Editor.
    EditorWindow w = open_with(sound);
    run(w, [](Editor& e, gui::Context<Editor>& cx) { check_library(e, cx); });
    EXPECT_EQ(toast(), std::make_pair(std::string("The library is in good order."), false));
    w.window().close();
    kit.settle();
  }
  const fs::path damaged = make_library("Damaged", 3);
  break_an_index(damaged);
  // Read straight from the file before the Editor opens it. The toast must repeat this row word
  // for word after its own prefix, with no further rows.
  const std::string first = first_integrity_row(damaged / "catalog.sqlite");
  // These two guard the test itself: the damage must be real and must be reported as text, or the
  // comparison at the end would prove nothing.
  ASSERT_NE(first, "ok");
  ASSERT_NE(first, "");
  EditorWindow w = open_with(damaged);
  // Had opening moved on to another folder, the check would examine a different catalogue from the
  // one that was damaged.
  ASSERT_EQ(editor(w).state.library->catalog.folder(), damaged) << "opened as it is";
  run(w, [](Editor& e, gui::Context<Editor>& cx) { check_library(e, cx); });
  EXPECT_EQ(toast(), std::make_pair("the library is damaged: " + first, true));
}

TEST(StartupOptions, TheCommandLinesImportsAndNoticeAreReadAsGiven) {
  base::testing::TempFolder folder;
  // Both folders are really created because an import that does not exist is skipped. The third
  // path is only named, never made.
  const fs::path one = folder.path() / "one";
  const fs::path two = folder.path() / "two";
  fs::create_directories(one);
  fs::create_directories(two);
  const std::string missing = (folder.path() / "missing").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // The folders in the order given on the command line, without those that were skipped.
    std::vector<fs::path> imports;
    // No value means no notice at all, which is also the result for a text of nothing but spaces.
    std::optional<std::string> notice;
  };
  // Two cases fix an order of steps. 299 spaces and "ab" make 301 characters: the cut to 300
  // leaves the spaces and "a", and the trim leaves "a", where trimming first would give "ab". In
  // "--import --notice x" the import takes "--notice" as its folder, which does not exist, and the
  // x left over is ignored, so neither list nor notice results. The literal with \x7F is split
  // because the hex escape would otherwise swallow the c that follows.
  const std::vector<Case> cases = {
      {"tab and line break become spaces",
       {"--notice", "Backup\tdone\nnow"},
       {},
       "Backup done now"},
      {"controls of the C1 range too",
       {"--notice",
        "a\u0085b\x7F"
        "c"},
       {},
       "a b c"},
      {"500 characters keep 300", {"--notice", std::string(500, 'x')}, {}, std::string(300, 'x')},
      {"cut before the trim", {"--notice", std::string(299, ' ') + "ab"}, {}, "a"},
      {"only spaces is no notice", {"--notice", "     "}, {}, std::nullopt},
      {"a bad byte is a replacement character", {"--notice", "caf\xC3"}, {}, "caf\uFFFD"},
      {"a later notice replaces the earlier",
       {"--notice", "first", "--notice", "second"},
       {},
       "second"},
      {"import last imports nothing", {"--import"}, {}, std::nullopt},
      {"two imports, both kept",
       {"--import", one.string(), "--import", two.string()},
       {one, two},
       std::nullopt},
      {"a missing first import is skipped",
       {"--import", missing, "--import", two.string()},
       {two},
       std::nullopt},
      {"the value is taken even when it looks like an option",
       {"--import", "--notice", "x"},
       {},
       std::nullopt},
      {"other arguments are ignored", {"photo.jpg", "--other", two.string()}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StartupOptions options = read_startup_options(c.args);
    EXPECT_EQ(options.imports, c.imports);
    EXPECT_EQ(options.notice, c.notice);
  }
}

TEST_F(StartupTasksTest, StartingOpensNoLibraryOfItsOwnAndShowsTheNotice) {
  // An empty Pictures folder is provided so that a library made without being asked for would show
  // up in it.
  fs::create_directories(home() / "Pictures");
  EditorWindow w = open_editor();
  // The tab must come out as a space, which shows that the notice on screen went through the same
  // cleaning as in read_startup_options.
  const std::vector<std::string> args = {"--notice", "Hello\tthere"};
  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    open_startup_items(e, window, cx, true, {}, args);
  });
  EXPECT_FALSE(editor(w).state.library);
  EXPECT_TRUE(fs::is_empty(home() / "Pictures"));
  EXPECT_EQ(toast(), std::make_pair(std::string("Hello there"), false));
}

TEST_F(StartupTasksTest, AnImportedLibraryFolderOpensAfterTheLastOne) {
  const fs::path last = make_library("Last", 1);
  const fs::path imported = make_library("Imported", 2);
  write_store_library(last);
  EditorWindow w = open_editor();
  // The missing folder stands first, so skipping it must neither stop the next import nor raise a
  // message.
  const std::vector<std::string> args = {"--import", (home() / "gone").string(), "--import",
                                         imported.string()};
  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    open_startup_items(e, window, cx, true, {}, args);
  });
  ASSERT_TRUE(editor(w).state.library);
  // One library is open at a time, so the imported one standing here means the library named in
  // the store did not have the last word.
  EXPECT_EQ(editor(w).state.library->catalog.folder(), imported);
  EXPECT_FALSE(toast());
}

TEST_F(StartupTasksTest, RecentLibrariesAreRemovedByComponentsAndClearedOnDisk) {
  // One path occurs twice and another merely begins with the same text. Removing must take both
  // equal entries and leave Trip.tarnu.old alone.
  const std::vector<fs::path> recent = {"/p/Trip.tarnu", "/p/Home.tarnu", "/p/Trip.tarnu",
                                        "/p/Trip.tarnu.old"};
  EditorWindow w = open_editor(recent);
  // The trailing slash is deliberate. As std::filesystem paths, "/p/Trip.tarnu/" and
  // "/p/Trip.tarnu" do not compare equal, so a plain == would remove nothing.
  run(w, [](Editor& e, gui::Context<Editor>& cx) { remove_recent_file(e, "/p/Trip.tarnu/", cx); });
  const std::vector<fs::path> left = {"/p/Home.tarnu", "/p/Trip.tarnu.old"};
  EXPECT_EQ(editor(w).state.recent_libraries, left);
  const std::string written = base::testing::read_text(data() / "recent.json");
  // The quotes belong to the searched text: without them the entry Trip.tarnu.old would count as a
  // match for the removed one.
  EXPECT_EQ(written.find("\"/p/Trip.tarnu\""), std::string::npos) << written;
  EXPECT_NE(written.find("\"/p/Home.tarnu\""), std::string::npos) << written;
  EXPECT_NE(written.find("\"/p/Trip.tarnu.old\""), std::string::npos) << written;

  run(w, [](Editor& e, gui::Context<Editor>& cx) { clear_recent_files(e, cx); });
  EXPECT_TRUE(editor(w).state.recent_libraries.empty());
  // Every path in the list contains .tarnu, so its absence shows that the file on disk was emptied
  // too and not only the list in memory.
  EXPECT_EQ(base::testing::read_text(data() / "recent.json").find(".tarnu"), std::string::npos);
}

TEST_F(StartupTasksTest, AnAssistantsExportUsesTheFirstChosenFolderOrSaysNoneWasChosen) {
  const fs::path out_one = home() / "out-one";
  const fs::path out_two = home() / "out-two";
  fs::create_directories(out_one);
  fs::create_directories(out_two);
  EditorWindow w = open_with(make_library("Holiday", 1));
  const std::int64_t id = editor(w).state.library->photos.front().id;
  struct Case {
    const char* name;
    gui::PathPrompt answer;
    std::optional<fs::path> exported_to;
  };
  // A choice without any folder must end like a cancelled or failed prompt. With two folders only
  // the first is used.
  const std::vector<Case> cases = {
      {"cancelled", {gui::PathPrompt::Kind::Cancelled, {}, {}}, std::nullopt},
      {"failed", {gui::PathPrompt::Kind::Failed, {}, "no portal"}, std::nullopt},
      {"chosen but empty", {gui::PathPrompt::Kind::Chosen, {}, {}}, std::nullopt},
      {"two folders", {gui::PathPrompt::Kind::Chosen, {out_one, out_two}, {}}, out_one},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shared between the reply's callback and the test, and empty until the assistant gets its
    // answer, so has_value tells whether one was given.
    auto answered = std::make_shared<std::optional<library::ToolResult>>();
    auto reply = std::make_shared<library::ToolReply>(
        [answered](library::ToolResult r) { *answered = std::move(r); });
    // The test keeps the sending end and plays the part of the folder dialog; the task waits on
    // the other end.
    auto [tx, rx] = gui::oneshot<gui::PathPrompt>();
    gui::Task<void> task = export_folder_task(
        std::move(rx), ExportRequest{{id}, settings::Options{}, std::move(reply)},
        w.root().downgrade(), app());
    // Clears the remembered folder before the answer is sent, so that what is read afterwards was
    // set by this case.
    run(w, [](Editor& e, gui::Context<Editor>&) { e.state.last_export_folder.reset(); });
    tx.send(c.answer);
    kit.settle();
    // The folder is remembered as soon as the choice arrives, before the export has finished. A
    // prompt without a folder leaves it unset.
    EXPECT_EQ(editor(w).state.last_export_folder, c.exported_to);
    if (!c.exported_to) {
      // A refusal needs no work in the background, so its answer is already there once the queue
      // has settled.
      ASSERT_TRUE(answered->has_value());
      EXPECT_EQ(std::get<library::ToolError>(**answered),
                (library::ToolError{library::ToolErrorCode::Failed, std::string(kNoExportFolder)}));
    } else {
      // The export's own end answers the assistant.
      ASSERT_TRUE(kit.cx.run_until([&] { return answered->has_value(); }, 10s));
      EXPECT_TRUE(std::holds_alternative<library::ToolOutput>(**answered));
    }
  }
}

TEST_F(StartupTasksTest, APdfPrintStartsOnlyForAChosenFileInAWindowStillOpen) {
  EditorWindow w = open_with(make_library("Holiday", 1));
  const std::int64_t id = editor(w).state.library->photos.front().id;
  const fs::path pdf = home() / "prints" / "holiday.pdf";
  fs::create_directories(pdf.parent_path());
  // Two pages differ from the value 1 found in the store below, so the number shows whether the
  // request's settings were stored.
  settings::PrintSettings two_up;
  two_up.per_page = 2;
  {
    // The block ends the cancelled prompt's channel and task before a second pair takes the same
    // names.
    auto [tx, rx] = gui::oneshot<gui::PathPrompt>();
    gui::Task<void> task = print_pdf_task(std::move(rx), PrintRequest{{id}, two_up}, w.handle(),
                                          w.root().downgrade(), app());
    tx.send(gui::PathPrompt{gui::PathPrompt::Kind::Cancelled, {}, {}});
    kit.settle();
    EXPECT_TRUE(editor(w).state.running_jobs.empty());
    EXPECT_EQ(editor(w).state.store.print.per_page, 1) << "nothing was started, so nothing stored";
  }
  auto [tx, rx] = gui::oneshot<gui::PathPrompt>();
  gui::Task<void> task = print_pdf_task(std::move(rx), PrintRequest{{id}, two_up}, w.handle(),
                                        w.root().downgrade(), app());
  tx.send(gui::PathPrompt{gui::PathPrompt::Kind::Chosen, {pdf}, {}});
  kit.settle();
  // The settings are stored when the print starts, so they can be checked at once. The PDF is
  // written later and is waited for.
  EXPECT_EQ(editor(w).state.store.print.per_page, 2);
  ASSERT_TRUE(kit.cx.run_until([&] { return fs::exists(pdf); }, 20s));
}

// A stand-in for a sheet with a folder button: it records what its folder update receives.
struct FolderSheet {
  // One entry per call, so even a call with an empty list would leave a trace.
  std::vector<std::vector<fs::path>> received;
};

TEST_F(StartupTasksTest, ASheetsFolderButtonHandsTheWholeChoiceToALiveSheetOnly) {
  auto sheet =
      app().new_entity<FolderSheet>([](gui::Context<FolderSheet>&) { return FolderSheet{}; });
  // One update serves both the import and the export task. It takes the list by value and moves it
  // into the record.
  auto update = [](FolderSheet& s, std::vector<fs::path> paths, gui::Context<FolderSheet>&) {
    s.received.push_back(std::move(paths));
  };
  const std::vector<fs::path> chosen = {"/a", "/b"};
  // The same sheet receives three answers in turn, and only the last carries folders.
  for (auto kind : {gui::PathPrompt::Kind::Cancelled, gui::PathPrompt::Kind::Abandoned,
                    gui::PathPrompt::Kind::Chosen}) {
    auto [tx, rx] = gui::oneshot<gui::PathPrompt>();
    gui::Task<void> task = import_sheet_task(std::move(rx), sheet.downgrade(), update, app());
    tx.send(gui::PathPrompt{
        kind, kind == gui::PathPrompt::Kind::Chosen ? chosen : std::vector<fs::path>{}, {}});
    kit.settle();
  }
  // A size of one rules out that the cancelled or abandoned prompt called the update with an empty
  // list.
  ASSERT_EQ(sheet.read(app()).received.size(), 1u);
  EXPECT_EQ(sheet.read(app()).received[0], chosen);

  // The sheet closed before the answer came: the choice is dropped.
  auto [tx, rx] = gui::oneshot<gui::PathPrompt>();
  // Taken before the strong handle goes. The block below moves that handle into a local that ends
  // at once, so the sheet is released while the task is still waiting and before the answer is
  // sent.
  gui::WeakEntity<FolderSheet> weak = sheet.downgrade();
  gui::Task<void> task = export_sheet_task(std::move(rx), weak, update, app());
  { auto released = std::move(sheet); }
  tx.send(gui::PathPrompt{gui::PathPrompt::Kind::Chosen, chosen, {}});
  kit.settle();
  // The task must finish when the sheet is gone, and it must not have kept the sheet alive while
  // it waited.
  EXPECT_TRUE(task.is_ready());
  EXPECT_FALSE(weak.upgrade());
}

TEST_F(StartupTasksTest, APartHelpShowsAfter350msUnlessItsWindowClosedFirst) {
  using ui::components::tour::Tour;
  for (bool close_first : {false, true}) {
    SCOPED_TRACE(close_first ? "window closed" : "window open");
    // A new tour for each round, so a step shown in the first cannot be mistaken for one in the
    // second.
    auto tour = app().new_entity<Tour>([](gui::Context<Tour>& c) { return Tour(c); });
    EditorWindow w = open_editor();
    gui::Task<void> task =
        tour_task(w.handle(), tour.downgrade(), "develop", "Develop", "Sliders", app());
    // Stops one millisecond short of the delay: 349 ms show nothing, and the 1 ms below completes
    // the 350. The window closes in between, the latest moment at which it can still prevent the
    // help.
    kit.cx.advance_clock(349ms);
    kit.settle();
    EXPECT_FALSE(tour.read(app()).current);
    if (close_first) {
      w.window().close();
      kit.settle();
    }
    kit.cx.advance_clock(1ms);
    kit.settle();
    // The task ends in both rounds: a closed window makes the step do nothing, not wait on.
    EXPECT_TRUE(task.is_ready());
    if (close_first) {
      EXPECT_FALSE(tour.read(app()).current);
      continue;
    }
    // The tour stands at its first step, index 0, which is not the same as having no current step.
    ASSERT_EQ(tour.read(app()).current, std::optional<std::size_t>(0));
    EXPECT_EQ(std::string(tour.read(app()).steps.at(0).target), "develop");
    EXPECT_EQ(std::string(tour.read(app()).steps.at(0).title), "Develop");
    w.window().close();
    kit.settle();
  }
}

TEST(OpenUrls, FileUrlsBecomeOneListAndOtherSchemesNone) {
  struct Case {
    std::vector<std::string_view> urls;
    std::vector<fs::path> paths;
  };
  // The escape %20 is decoded to a space, and the web address between two files is left out
  // without disturbing their order.
  const Case cases[] = {
      {{"https://example.com/a.jpg", "mailto:someone@example.com"}, {}},
      {{"file:///home/a%20b.jpg", "https://x/y", "file:///c.jpg"}, {"/home/a b.jpg", "/c.jpg"}},
  };
  for (const Case& c : cases) {
    auto [tx, rx] = gui::channel<OpenRequest>();
    on_open_urls(c.urls, tx);
    // Nothing is awaited here: the request must be in the channel by the time on_open_urls
    // returns. It is sent even when no URL was a file, and then carries an empty list.
    std::optional<OpenRequest> sent = rx.try_recv();
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, c.paths);
  }
}

}  // namespace
}  // namespace photo_app::editor
