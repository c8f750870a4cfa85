/*
 * Checks how a library folder is opened, chosen and recovered, using real files in temporary
 * folders and a fake host that records toasts, prompts, saved recent lists and menu rebuilds. The
 * usual test prepares files and editor state, calls the entry point, lets the host finish queued
 * work where the result depends on it, then compares the editor, the host's records and the
 * folder's contents. The recovery tests also replace the table of file calls, so that a chosen
 * rename, write, flush or delete fails or a stale log appears. Their files are prepared before
 * that swap, so the faults hit only the opening itself.
 */
#include "library/open.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "base/tests/fault_file_ops.h"
#include "base/tests/temp_folder.h"
#include "catalog/backups.h"
#include "catalog/catalog.h"
#include "catalog/photos.h"
#include "library/commands.h"
#include "library/testing/fixtures.h"

namespace photo_app::library {
namespace {

namespace fs = std::filesystem;
using base::testing::list_names;
using base::testing::read_text;
using base::testing::write_text;
using testing::FakeHost;
using testing::LibraryFixture;

// An Editor with no library yet, a data folder and a Pictures folder.
struct Opening {
  // The Pictures folder is created but the data folder is only named, so a test that later reads
  // photo.json from it also shows that opening made the folder.
  Opening() {
    fs::create_directories(pictures());
    host.data = folder.path() / "data";
    host.pictures = pictures();
  }
  fs::path pictures() const { return folder.path() / "Pictures"; }
  std::vector<std::int64_t> listed() const {
    std::vector<std::int64_t> ids;
    for (const auto& row : editor.library->photos) ids.push_back(row.id);
    return ids;
  }
  // Calling back() on an empty vector is undefined, so a test asserts the number of toasts before
  // it uses this.
  const Toast& last_toast() const { return host.toasts.back(); }

  // The order of these members matters: the host is built with a reference to the editor, and the
  // folder comes first so that it is destroyed last, after the library inside it has been closed.
  base::testing::TempFolder folder;
  EditorState editor;
  FakeHost host{editor};
};

// A catalogue file of `photos` photos (all written out of the log), as a backup holds it.
void make_catalogue_file(const fs::path& file, int photos) {
  // The catalogue is built in a scratch folder and only its main file is copied out. The ASSERT
  // macros below return from this helper alone, so it must return void, and a failure here does
  // not stop the calling test by itself.
  base::testing::TempFolder scratch;
  {
    auto made = catalog::open_or_create_catalog(scratch.path());
    ASSERT_TRUE(made) << made.error().message();
    for (int i = 0; i < photos; ++i) {
      catalog::NewPhoto row;
      // Path and hash both carry the index, b0.jpg, b1.jpg and so on, so the rows are distinct. No
      // picture files are written, as the tests only count the rows.
      row.path = fmt::format("/photos/b{}.jpg", i);
      row.hash = row.path;
      row.format = "jpeg";
      ASSERT_TRUE(catalog::insert_photo(*made, row));
    }
  }
  // By now the block above has ended and closed the connection, which is what brings the log's
  // content into the main file. Copying while it was open could miss rows. copy_file throws if the
  // target already exists, so each backup needs its own name.
  fs::create_directories(file.parent_path());
  fs::copy_file(scratch.path() / catalog::catalog_file_name, file);
}

constexpr std::string_view kStaleLog = "stale log of the damaged file";
// A SQLite database starts with a fixed header text, which a run of x lacks, so SQLite reports
// that the file is not a database. The content is also easy to recognise after the file has been
// moved.
const std::string kDamaged(8192, 'x');

// A library folder whose catalogue is not a database.
fs::path damaged_library(const fs::path& parent) {
  const fs::path folder = parent / "Damaged.tarnu";
  fs::create_directories(folder);
  write_text(folder / "catalog.sqlite", kDamaged);
  return folder;
}

// SQLite deletes a log it finds beside a file it cannot read when its connection closes, unless
// another program still holds the file; these file tables put such a log in place just before
// the damaged catalogue is moved aside, as that program would have left it.
template <class Ops>
class WithStaleLog : public Ops {
 public:
  using Ops::Ops;
  base::Result<void, base::IoError> rename(const char* from, const char* to) override {
    // The slash and the exact ending limit this to the catalogue itself: a rename of
    // catalog.sqlite-wal or of a temporary copy does not match. The flag makes it happen once, so
    // a later rename of a catalogue cannot bring the log back.
    if (!placed_ && std::string_view(from).ends_with("/catalog.sqlite")) {
      placed_ = true;
      write_text(std::string(from) + "-wal", std::string(kStaleLog));
    }
    // The log is written before the real rename runs, so code that looks for a log after moving
    // the catalogue finds this one.
    return Ops::rename(from, to);
  }

 private:
  bool placed_ = false;
};

// The seeding connection is closed at the end of its block, so open_library meets a finished
// catalogue on disk, as it would after a restart.
TEST(OpenLibrary, NewFolderOpensInGridWithTheFirstPhotoCurrentAndIsRemembered) {
  Opening t;
  const fs::path folder = t.folder.path() / "Trip.tarnu";
  {
    auto seeded = catalog::open_or_create_catalog(folder);
    ASSERT_TRUE(seeded);
    for (const char* name : {"b.jpg", "a.jpg"}) {
      catalog::NewPhoto row;
      row.path = (folder / name).string();
      row.hash = name;
      row.format = "jpeg";
      ASSERT_TRUE(catalog::insert_photo(*seeded, row));
    }
  }
  // Mode, view and tool all start away from the values expected below, so the checks fail if
  // opening leaves any of them untouched.
  t.editor.mode = Mode::Edit;
  t.editor.view = LibraryView::Loupe;
  t.editor.tool = EditTool::Crop;

  ASSERT_TRUE(open_library(t.editor, t.host, folder));
  ASSERT_TRUE(t.editor.library);
  EXPECT_EQ(t.editor.mode, Mode::Library);
  EXPECT_EQ(t.editor.view, LibraryView::Grid);
  EXPECT_EQ(t.editor.tool, EditTool::None);
  ASSERT_EQ(t.editor.library->photos.size(), 2u);
  EXPECT_EQ(t.editor.library->current, t.editor.library->photos.front().id);
  EXPECT_EQ(t.editor.library->selection,
            std::vector<std::int64_t>{t.editor.library->photos.front().id});
  EXPECT_EQ(t.editor.store.library, folder);
  EXPECT_TRUE(fs::exists(*t.host.data / "photo.json"));
  // The recent list holds the canonical path while the store keeps the path as it was passed in.
  // The two differ when the temporary folder is reached through a symbolic link.
  EXPECT_EQ(t.editor.recent_libraries, std::vector<fs::path>{fs::canonical(folder)});
  ASSERT_EQ(t.host.saved_recent.size(), 1u);
  EXPECT_EQ(t.host.menu_rebuilds, 1);
  EXPECT_GE(t.host.focus_calls, 1);
  EXPECT_TRUE(t.host.toasts.empty());

  // The system's recent list and the preview clean-up wait for the background executor.
  EXPECT_TRUE(t.host.recent_documents.empty());
  // Runs the queued background work. The list was checked as empty just before, which shows that
  // the entry is added later and not during the open.
  t.host.run_until_idle();
  EXPECT_EQ(t.host.recent_documents, std::vector<fs::path>{folder});
}

TEST(OpenLibrary, NewerCatalogueKeepsThePreviousLibraryAndTheStore) {
  Opening t;
  const fs::path first = t.folder.path() / "First.tarnu";
  ASSERT_TRUE(open_library(t.editor, t.host, first));
  const fs::path newer = t.folder.path() / "Newer.tarnu";
  {
    auto made = catalog::open_or_create_catalog(newer);
    ASSERT_TRUE(made);
    // Raises the schema version far above the one the app writes, which is how a catalogue from a
    // later release looks to it. The block then closes the connection before the open is tried.
    ASSERT_EQ(sqlite3_exec(made->connection().handle(), "PRAGMA user_version = 9999", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
  }
  // Taken after the first open has saved its folder, so any rewrite of the store by the refused
  // open that changes its content shows up in the comparison at the end.
  const std::string saved = read_text(*t.host.data / "photo.json");

  EXPECT_FALSE(open_library(t.editor, t.host, newer));
  ASSERT_EQ(t.host.toasts.size(), 1u);
  EXPECT_EQ(t.last_toast().message,
            "This library was made by a newer version of the app. Update the app to open it.");
  EXPECT_TRUE(t.last_toast().sticky);
  ASSERT_TRUE(t.editor.library);
  EXPECT_EQ(t.editor.library->catalog.folder(), first);
  EXPECT_EQ(t.editor.store.library, first);
  EXPECT_EQ(read_text(*t.host.data / "photo.json"), saved);
}

TEST(OpenLibrary, UnwritableFolderIsReportedWithTheCatalogueError) {
  Opening t;
  // A regular file in the middle of the path makes creating the folder fail for every user,
  // whereas a folder without write permission would not stop a test run as root.
  write_text(t.folder.path() / "plain-file", "not a folder");
  EXPECT_FALSE(open_library(t.editor, t.host, t.folder.path() / "plain-file" / "X.tarnu"));
  EXPECT_FALSE(t.editor.library);
  ASSERT_EQ(t.host.toasts.size(), 1u);
  // Only the start is compared, because the rest of the message is the system's own error text.
  EXPECT_TRUE(t.last_toast().message.starts_with(
      "The library could not be opened: the library could not be written: "))
      << t.last_toast().message;
  EXPECT_TRUE(t.last_toast().sticky);
  EXPECT_FALSE(t.editor.store.library);
}

TEST(OpenLibrary, DamagedCatalogueOpensTheNewestBackupAndKeepsTheBrokenFiles) {
  Opening t;
  const fs::path folder = damaged_library(t.folder.path());
  // Newer by its stamp, though the older one is written last.
  make_catalogue_file(folder / "backups" / "catalog-20240301-090000.sqlite", 2);
  // The photo counts differ, two in the newer backup and one in the older, so the size of the
  // opened list tells which was used. A choice by file time would pick this one and give 1.
  make_catalogue_file(folder / "backups" / "catalog-20240229-235959.sqlite", 1);
  // The stamp comes from the host's clock, so the name of the kept copy can be worked out before
  // the open.
  const std::string broken = "catalog.broken-" + catalog::backup_stamp(t.host.wall_now());
  WithStaleLog<base::FileOps> log;
  base::ScopedFileOps use(log);

  ASSERT_TRUE(open_library(t.editor, t.host, folder));
  EXPECT_EQ(t.editor.library->photos.size(), 2u);
  const auto names = list_names(folder);
  EXPECT_TRUE(names.contains(broken + ".sqlite"));
  EXPECT_TRUE(names.contains(broken + ".sqlite-wal"));
  // The content proves that the planted log itself was kept under the new name, and not a log that
  // SQLite made for the restored catalogue.
  EXPECT_EQ(read_text(folder / (broken + ".sqlite-wal")), kStaleLog);
  EXPECT_EQ(read_text(folder / (broken + ".sqlite")), kDamaged);
  ASSERT_EQ(t.host.toasts.size(), 1u);
  EXPECT_EQ(t.last_toast().message,
            "The library was damaged, so its newest backup was opened. The damaged copy was kept "
            "next to it.");
  EXPECT_FALSE(t.last_toast().sticky);
  EXPECT_EQ(t.editor.store.library, folder);
}

TEST(OpenLibrary, DamagedCatalogueWithoutBackupStartsEmpty) {
  Opening t;
  const fs::path folder = damaged_library(t.folder.path());
  ASSERT_TRUE(open_library(t.editor, t.host, folder));
  EXPECT_TRUE(t.editor.library->photos.empty());
  ASSERT_EQ(t.host.toasts.size(), 1u);
  EXPECT_EQ(t.last_toast().message,
            "The library was damaged and had no backup yet, so it starts empty. The damaged copy "
            "was kept next to it.");
  // Starting empty must not cost the user the old data: the unreadable file is still kept under
  // its stamped name.
  EXPECT_TRUE(list_names(folder).contains("catalog.broken-" +
                                          catalog::backup_stamp(t.host.wall_now()) + ".sqlite"));
}

// Renames of the damaged log fail; with `stuck`, deleting it fails as well.
class StuckLog : public WithStaleLog<base::FileOps> {
 public:
  explicit StuckLog(bool stuck) : stuck_(stuck) {}
  base::Result<void, base::IoError> rename(const char* from, const char* to) override {
    // This catches the log by its source name. The catalogue's own rename does not match and goes
    // on to the base class, which plants the log, so the log exists by the time its rename is
    // refused.
    if (std::string_view(from).ends_with("catalog.sqlite-wal")) {
      return base::fail(base::IoError::system(EACCES));
    }
    return WithStaleLog<base::FileOps>::rename(from, to);
  }
  base::Result<void, base::IoError> unlink(const char* path) override {
    if (stuck_ && std::string_view(path).ends_with("catalog.sqlite-wal")) {
      // The error differs from the EACCES given for the rename, so the toast shows which of the
      // two failures was reported.
      return base::fail(base::IoError::system(EPERM));
    }
    return base::FileOps::unlink(path);
  }

 private:
  bool stuck_;
};

// SQLite pairs a log with a database by file name alone, so a log left at the old name would be
// taken as belonging to the restored backup. Moving it is preferred, and deleting it is the
// fallback tested here.
TEST(OpenLibrary, DamagedLogThatCannotBeMovedIsDeletedBeforeTheBackupComesIn) {
  Opening t;
  const fs::path folder = damaged_library(t.folder.path());
  make_catalogue_file(folder / "backups" / "catalog-20240301-090000.sqlite", 3);
  WithStaleLog<base::testing::FaultFileOps> faults;
  base::ScopedFileOps use(faults);
  faults.arm(base::testing::FileCall::Rename, 2, EACCES);  // the catalogue's rename comes first

  ASSERT_TRUE(open_library(t.editor, t.host, folder));
  EXPECT_TRUE(faults.disarm());
  const auto log = faults.log();
  const auto failed = std::find_if(log.begin(), log.end(),
                                   [](const std::string& e) { return e.ends_with("FAILED"); });
  // Guards the count used in arm: if the order of renames changed, the second one would concern
  // another file and the test would no longer cover the log.
  ASSERT_NE(failed, log.end());
  EXPECT_NE(failed->find("catalog.sqlite-wal "), std::string::npos) << *failed;
  EXPECT_EQ(t.editor.library->photos.size(), 3u);
  const std::string broken = "catalog.broken-" + catalog::backup_stamp(t.host.wall_now());
  EXPECT_FALSE(list_names(folder).contains(broken + ".sqlite-wal"));
  // A file of this name may exist, since the open catalogue can have a log of its own, so the
  // content decides. The existence check comes first to avoid reading an absent file.
  EXPECT_FALSE(fs::exists(folder / "catalog.sqlite-wal") &&
               read_text(folder / "catalog.sqlite-wal") == kStaleLog);
}

TEST(OpenLibrary, DamagedLogThatCanNeitherMoveNorGoStopsWithoutCopyingTheBackup) {
  Opening t;
  const fs::path folder = damaged_library(t.folder.path());
  make_catalogue_file(folder / "backups" / "catalog-20240301-090000.sqlite", 3);
  // The log only appears during the catalogue's rename, so that move has already succeeded when
  // the log can be neither moved nor deleted. Finding the damaged catalogue under its old name
  // afterwards therefore means that the move was undone.
  StuckLog stuck(true);
  base::ScopedFileOps use(stuck);

  EXPECT_FALSE(open_library(t.editor, t.host, folder));
  EXPECT_FALSE(t.editor.library);
  ASSERT_EQ(t.host.toasts.size(), 1u);
  // The text is that of the failed delete, the last resort, and not that of the rename refused
  // before it.
  EXPECT_EQ(t.last_toast().message,
            "The library could not be opened: the library could not be written: " +
                base::IoError::system(EPERM).message());
  EXPECT_TRUE(t.last_toast().sticky);
  // Nothing of the backup came in; the damaged files are where they were.
  EXPECT_TRUE(read_text(folder / "catalog.sqlite") == kDamaged);
  EXPECT_TRUE(read_text(folder / "catalog.sqlite-wal") == kStaleLog);
  // The full listing leaves no room for a stamped copy or a partial backup. The previews folder is
  // there because it is made even when the open fails.
  EXPECT_EQ(list_names(folder),
            (std::set<std::string>{"backups", "catalog.sqlite", "catalog.sqlite-wal", "previews"}));
}

// Breaks the copying of the backup at three points: writing the data, flushing it and renaming it
// into place. No stale log is planted here, so the second rename is the one that brings in the
// backup, not the log's as in the earlier test.
TEST(OpenLibrary, FailedBackupCopyLeavesNoTemporaryFile) {
  using base::testing::FileCall;
  // The folder's flush after the move is the first fsync and the move the first rename.
  for (auto [call, nth] : {std::pair{FileCall::Write, 1}, std::pair{FileCall::Fsync, 2},
                           std::pair{FileCall::Rename, 2}}) {
    SCOPED_TRACE(base::testing::name(call));
    // Each round gets its own folder, editor and host, so one fault leaves nothing behind for the
    // next.
    Opening t;
    const fs::path folder = damaged_library(t.folder.path());
    make_catalogue_file(folder / "backups" / "catalog-20240301-090000.sqlite", 3);
    base::testing::FaultFileOps faults;
    base::ScopedFileOps use(faults);
    faults.arm(call, nth, EIO);

    EXPECT_FALSE(open_library(t.editor, t.host, folder));
    EXPECT_TRUE(faults.disarm());
    EXPECT_FALSE(t.editor.library);
    ASSERT_EQ(t.host.toasts.size(), 1u);
    EXPECT_EQ(t.last_toast().message,
              "The library could not be opened: the library could not be written: " +
                  base::IoError::system(EIO).message());
    const auto names = list_names(folder);
    for (const auto& name : names) EXPECT_FALSE(name.ends_with(".part")) << name;
    // The damaged file has been moved aside and the copy did not arrive, so nothing may stand
    // under the catalogue's name. A partial copy there would be taken for the library at the next
    // open.
    EXPECT_FALSE(names.contains("catalog.sqlite"));
  }
}

TEST(ChooseLibraryFolder, NewLibrariesAreNumberedAndOpenTakesThePlainName) {
  Opening t;
  const fs::path chosen = t.folder.path() / "Chosen";
  fs::create_directories(chosen / "Zorv Vantorra.tarnu");
  // With the plain name and number 2 both taken, the first free name is number 3, which is
  // expected below.
  fs::create_directories(chosen / "Zorv Vantorra 2.tarnu");

  t.host.scripted_paths.push_back(std::vector<fs::path>{chosen});
  choose_library_folder(t.editor, t.host, true);
  t.host.run_until_idle();
  ASSERT_EQ(t.host.path_prompts.size(), 1u);
  EXPECT_EQ(t.host.path_prompts[0].prompt, "Start a new library");
  EXPECT_FALSE(t.host.path_prompts[0].files);
  EXPECT_TRUE(t.host.path_prompts[0].folders);
  EXPECT_FALSE(t.host.path_prompts[0].multiple);
  ASSERT_TRUE(t.editor.library);
  EXPECT_EQ(t.editor.library->catalog.folder(), chosen / "Zorv Vantorra 3.tarnu");

  // "Open another library" on a plain folder: the plain name inside it, opened when present.
  const fs::path plain = t.folder.path() / "Plain";
  fs::create_directories(plain);
  // The first round creates the library and the second finds it. The listing after the loop shows
  // that the second round made no numbered sibling.
  for (int round = 0; round < 2; ++round) {
    t.host.scripted_paths.push_back(std::vector<fs::path>{plain});
    choose_library_folder(t.editor, t.host, false);
    t.host.run_until_idle();
    EXPECT_EQ(t.host.path_prompts.back().prompt, "Open another library");
    EXPECT_EQ(t.editor.library->catalog.folder(), plain / "Zorv Vantorra.tarnu");
  }
  EXPECT_EQ(list_names(plain), std::set<std::string>{"Zorv Vantorra.tarnu"});

  // A cancelled prompt changes nothing.
  t.host.scripted_paths.push_back(std::nullopt);
  choose_library_folder(t.editor, t.host, true);
  t.host.run_until_idle();
  EXPECT_EQ(t.editor.library->catalog.folder(), plain / "Zorv Vantorra.tarnu");
}

TEST(ChooseLibraryFolder, LibraryExtensionRule) {
  struct Case {
    const char* path;
    bool library;
  };
  // Only the last component counts, its case matters, and there must be a name before the
  // extension: std::filesystem treats .tarnu alone as a name without an extension. A trailing
  // slash must be allowed for, as it makes filename() empty.
  for (const Case& c :
       {Case{"/p/Trip.tarnu", true}, Case{"/p/Trip.tarnu/", true}, Case{"/p/a.b.tarnu", true},
        Case{"/p/.tarnu", false}, Case{"/p/Trip.Tarnu", false}, Case{"/p/Trip.tarnu.old", false},
        Case{"/p/tarnu", false}}) {
    EXPECT_EQ(has_library_extension(c.path), c.library) << c.path;
  }
  EXPECT_EQ(chosen_library_folder("/p/Trip.tarnu", false, "App"), fs::path("/p/Trip.tarnu"));
  EXPECT_EQ(chosen_library_folder("/p/.tarnu", false, "App"), fs::path("/p/.tarnu/App.tarnu"));
  // No last component to look at: a root or "..", never taken for a library.
  EXPECT_EQ(chosen_library_folder("/", false, "App"), fs::path("/App.tarnu"));
  // The dots stay in the result, since paths compare component by component and a normalised
  // /App.tarnu would not be equal.
  EXPECT_EQ(chosen_library_folder("/p/..", false, "App"), fs::path("/p/../App.tarnu"));
  // A new library never looks at the chosen folder's extension: it goes inside.
  EXPECT_EQ(chosen_library_folder("/nowhere/Trip.tarnu", true, "App"),
            fs::path("/nowhere/Trip.tarnu/App.tarnu"));
}

TEST(EnsureLibrary, OpensTheRememberedFolderElseTheDefault) {
  Opening t;
  const fs::path remembered = t.folder.path() / "Remembered.tarnu";
  fs::create_directories(remembered);
  t.editor.store.library = remembered;
  ASSERT_TRUE(ensure_library(t.editor, t.host));
  EXPECT_EQ(t.editor.library->catalog.folder(), remembered);
  EXPECT_TRUE(ensure_library(t.editor, t.host));  // already open: nothing reopened
  // An open rebuilds the menu once, so a count of 1 after two calls shows that the second did no
  // work.
  EXPECT_EQ(t.host.menu_rebuilds, 1);

  // The remembered folder was deleted: the default library under Pictures.
  Opening u;
  u.editor.store.library = u.folder.path() / "Gone.tarnu";
  ASSERT_TRUE(ensure_library(u.editor, u.host));
  const fs::path fallback = u.pictures() / "Zorv Vantorra" / "Zorv Vantorra.tarnu";
  EXPECT_EQ(u.editor.library->catalog.folder(), fallback);
  EXPECT_TRUE(fs::is_regular_file(fallback / "catalog.sqlite"));
  // The fallback replaces the vanished folder in the store, so the next start goes straight to it.
  EXPECT_EQ(u.editor.store.library, fallback);
}

TEST(EnsureLibrary, WithoutPicturesUsesTheDataFolderAndWithNeitherFails) {
  Opening t;
  // Pictures is used only if it exists, while the data folder, which has not been created at this
  // point, is made on demand.
  t.host.pictures = t.folder.path() / "no-such-folder";
  ASSERT_TRUE(ensure_library(t.editor, t.host));
  EXPECT_EQ(t.editor.library->catalog.folder(),
            *t.host.data / "Zorv Vantorra" / "Zorv Vantorra.tarnu");

  Opening u;
  u.host.pictures.reset();
  u.host.data.reset();
  EXPECT_FALSE(ensure_library(u.editor, u.host));
  EXPECT_FALSE(u.editor.library);
  EXPECT_TRUE(u.host.toasts.empty());
}

TEST(OpenLibrary, ReplacingALibraryFlushesItsChangeGroup) {
  LibraryFixture f;
  f.host.data = f.folder.path() / "data";
  const auto id = f.add_photo({});
  f.reload();
  f.open_in_editor(id);
  commands::rotate_left(f.editor, f.host);  // in Edit, its history rows wait for the group to rest
  // Without this check the test could pass for the wrong reason, with the row already written
  // before the switch.
  ASSERT_TRUE(f.history_rows(id).empty());
  const fs::path old_folder = f.library_folder();

  ASSERT_TRUE(open_library(f.editor, f.host, f.folder.path() / "Other.tarnu"));
  // The editor has let go of the old library, so the row is read from disk through a new
  // connection.
  auto reopened = catalog::open_catalog(old_folder);
  ASSERT_TRUE(reopened);
  auto query = reopened->connection().prepare(catalog::history_query);
  ASSERT_TRUE(query);
  query->bind(1, id);
  auto row = query->step();
  // Two separate questions: the result says whether the step ran without an error, and the value
  // inside it says whether there was a row.
  ASSERT_TRUE(row);
  EXPECT_TRUE(*row) << "the rotation's history row was not written before the switch";
}

}  // namespace
}  // namespace photo_app::library
