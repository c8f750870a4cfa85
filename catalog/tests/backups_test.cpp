// Backups: stamps, naming, order, pruning, the daily rule and its failures.
#include "catalog/backups.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "catalog/log.h"
#include "catalog/tests/catalog_fixture.h"
#include "catalog/tests/fault_vfs.h"

namespace photo_app::catalog {
namespace {

using namespace testing;
using base::testing::list_names;
using base::testing::write_text;

// Sets a file's modification time.
void set_mtime(const fs::path& path, std::chrono::system_clock::time_point time) {
  // Rounding down rather than toward zero keeps a time before 1970 in its own second: -0.5 s
  // becomes -1, not 0. Access and modification time both get this value, with zero nanoseconds.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time.time_since_epoch());
  const timespec times[2] = {{seconds.count(), 0}, {seconds.count(), 0}};
  // A failed ASSERT returns from this helper only; the calling test records the failure and runs
  // on.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Keeps the order list_backups gives, so tests can check the sequence; list_names gives a set,
// which shows just what the folder holds.
std::vector<std::string> backup_names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::path& p : list_backups(folder)) names.push_back(p.filename().string());
  return names;
}

// A library holding one photo, opened on a clock standing at `*now`.
Catalog library_with_a_photo(const fs::path& folder, std::chrono::system_clock::time_point* now) {
  // The clock reads through `now` at each call, so the caller's variable must outlive the
  // catalogue returned here.
  auto catalog = open_or_create_catalog(folder, fixed_clock(now));
  EXPECT_TRUE(catalog) << catalog.error().message();
  insert_raw_photo(catalog->connection(), {});
  return std::move(*catalog);
}

TEST(Backups, StampIsLocalTimeWithUtcWhenTheZoneIsUnknown) {
  struct Case {
    const char* zone;
    std::int64_t seconds;
    const char* stamp;
  };
  // The same instant, 14:07:09 UTC, is stamped 15:07:09 in Budapest in winter (UTC+1). In July the
  // offset is two hours, so midnight UTC becomes 02:00:00. The last row is one day before the
  // epoch, a negative count.
  const Case cases[] = {
      {"UTC", fixed_unix_seconds, "20240305-140709"},
      {"Europe/Budapest", fixed_unix_seconds, "20240305-150709"},
      {"Europe/Budapest", 1719792000, "20240701-020000"},  // summer time
      {"Nowhere/Atlantis", fixed_unix_seconds, "20240305-140709"},
      {"UTC", 0, "19700101-000000"},
      {"UTC", -86400, "19691231-000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.seconds));
    // Lives for one case: its destructor puts the old TZ back before the next zone is set.
    LocalZone zone(c.zone);
    EXPECT_EQ(backup_stamp(at_unix(c.seconds)), c.stamp);
  }
}

TEST(Backups, SameSecondGetsANumberAndSortsAfterThePlainName) {
  TempFolder dir;
  auto now = at_unix(fixed_unix_seconds);
  Catalog catalog = library_with_a_photo(dir.path(), &now);
  const std::string stamp = backup_stamp(now);
  std::vector<std::string> made;
  // The clock stands still, so all three copies compete for one stamp. Three also stays below the
  // five that pruning keeps, so none is removed while the names are checked.
  for (int i = 0; i < 3; ++i) {
    auto backup = backup_catalog(catalog);
    ASSERT_TRUE(backup) << backup.error().message();
    made.push_back(backup->filename().string());
    EXPECT_EQ(integrity(*backup), "ok");
    EXPECT_EQ(sqlite_cli(*backup, "SELECT COUNT(*) FROM photos"), "1\n");
  }
  const std::vector<std::string> expected = {"catalog-" + stamp + ".sqlite",
                                             "catalog-" + stamp + "-2.sqlite",
                                             "catalog-" + stamp + "-3.sqlite"};
  // Numbering starts at 2 for the second copy. By plain byte order "-2.sqlite" would come before
  // ".sqlite", since '-' is less than '.', so sorting by name would put the oldest copy last.
  EXPECT_EQ(made, expected);
  // Newest last: the one made last, not the one whose name sorts last.
  EXPECT_EQ(backup_names(dir.path()), expected);
  EXPECT_EQ(list_names(dir / "backups").size(), 3u);  // no ".part" left behind
}

TEST(Backups, OrderFollowsTheStampNotTheName) {
  TempFolder dir;
  fs::create_directories(dir / "backups");
  // Files ending in ".sqlite" without a readable stamp are listed first, by name, as if oldest.
  // Stamped ones follow by time and then by number, with 2 before 10. The bare ".sqlite", the
  // ".part", the ".txt" and the upper-case ".SQLITE" are not listed.
  for (const char* name :
       {"catalog-20240305-140709-2.sqlite", "catalog-20240305-140709.sqlite",
        "catalog-20240305-140709-10.sqlite", "catalog-20240304-235959.sqlite", "notes.sqlite",
        "catalog-0.sqlite", "catalog-20240305-140709-x.sqlite", ".sqlite",
        "catalog-20240306-000000.sqlite.part", "readme.txt", "catalog-20240301-000000.SQLITE"}) {
    write_text(dir / "backups" / name, "x");
  }
  // A folder with a valid name and the newest stamp: if it were listed, it would come last and
  // pass for the latest backup.
  fs::create_directory(dir / "backups/catalog-20240307-000000.sqlite");
  EXPECT_EQ(backup_names(dir.path()),
            (std::vector<std::string>{
                "catalog-0.sqlite", "catalog-20240305-140709-x.sqlite", "notes.sqlite",
                "catalog-20240304-235959.sqlite", "catalog-20240305-140709.sqlite",
                "catalog-20240305-140709-2.sqlite", "catalog-20240305-140709-10.sqlite"}));
  EXPECT_TRUE(list_backups(dir / "nowhere").empty());
}

TEST(Backups, SixPruneToFive) {
  TempFolder dir;
  auto now = at_unix(fixed_unix_seconds);
  Catalog catalog = library_with_a_photo(dir.path(), &now);
  // Six of these names count as backups, and the new copy makes seven. The two oldest go:
  // "notes.sqlite", which has no stamp and so sorts first, and the plain 20240101 copy, which is
  // older than its "-2". The stale ".part" is cleared as well, while "readme.txt" is left alone.
  for (const char* name :
       {"notes.sqlite", "catalog-20240101-000000.sqlite", "catalog-20240101-000000-2.sqlite",
        "catalog-20240102-000000.sqlite", "catalog-20240103-000000.sqlite",
        "catalog-20240104-000000.sqlite", "readme.txt", "catalog-20240104-120000.sqlite.part"}) {
    write_text(dir / "backups" / name, "x");
  }
  auto backup = backup_catalog(catalog);
  ASSERT_TRUE(backup) << backup.error().message();
  EXPECT_EQ(
      list_names(dir / "backups"),
      (std::set<std::string>{"catalog-20240101-000000-2.sqlite", "catalog-20240102-000000.sqlite",
                             "catalog-20240103-000000.sqlite", "catalog-20240104-000000.sqlite",
                             "catalog-" + backup_stamp(now) + ".sqlite", "readme.txt"}));
}

TEST(Backups, DueOnlyAfterMoreThanADay) {
  TempFolder dir;
  auto now = at_unix(fixed_unix_seconds);
  Catalog catalog = library_with_a_photo(dir.path(), &now);
  auto first = backup_catalog(catalog);
  ASSERT_TRUE(first);

  struct Case {
    const char* name;
    std::chrono::seconds age;
    std::size_t backups_after;
  };
  // A backup is due at strictly more than 86,400 s. The due case must stay last, because the copy
  // it makes remains in the folder and would raise the count for later cases.
  const Case cases[] = {
      {"in the future", std::chrono::seconds(-5), 1},
      {"just made", std::chrono::seconds(0), 1},
      {"86,400 s", std::chrono::seconds(86'400), 1},
      {"86,401 s", std::chrono::seconds(86'401), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Age comes from the file's modification time, not from the stamp in its name, which stays the
    // same through all the cases.
    set_mtime(*first, now - c.age);
    // Success also covers the case where nothing was due, so the count below is what tells whether
    // a copy was made.
    ASSERT_TRUE(backup_if_due(catalog));
    EXPECT_EQ(list_backups(dir.path()).size(), c.backups_after);
  }
}

TEST(Backups, OpeningMakesTheDailyBackupOnlyForALibraryWithPhotos) {
  TempFolder dir;
  auto now = at_unix(fixed_unix_seconds);
  { Catalog catalog = library_with_a_photo(dir.path(), &now); }
  EXPECT_TRUE(list_backups(dir.path()).empty());  // made at the open, before the photo came

  // No backup exists yet and the library now holds a photo, so this open makes the first one. The
  // catalogue returned is dropped at the end of the statement.
  ASSERT_TRUE(open_or_create_catalog(dir.path(), fixed_clock(&now)));
  ASSERT_EQ(list_backups(dir.path()).size(), 1u);
  const fs::path backup = list_backups(dir.path()).back();
  EXPECT_EQ(sqlite_cli(backup, "SELECT COUNT(*) FROM photos"), "1\n");

  // Two days later, with the only photo taken out: the purge runs first, the count is 0.
  {
    // The scope closes this connection before the library is opened again.
    sql::Connection c = open_raw(dir / "catalog.sqlite");
    ASSERT_TRUE(c.execute_batch("UPDATE photos SET removed = 1"));
  }
  // 48 hours is well past the one-day limit, so age alone would call for a backup; the empty
  // library is what prevents it.
  set_mtime(backup, now - std::chrono::hours(48));
  ASSERT_TRUE(open_or_create_catalog(dir.path(), fixed_clock(&now)));
  EXPECT_EQ(list_backups(dir.path()).size(), 1u);
}

TEST(Backups, FailedDailyBackupIsLoggedAndTheLibraryOpens) {
  TempFolder dir;
  auto now = at_unix(fixed_unix_seconds);
  { Catalog catalog = library_with_a_photo(dir.path(), &now); }

  std::vector<std::string> logged;
  LogSink previous = set_log_sink([&](std::string_view target, std::string_view message) {
    logged.push_back(std::string(target) + ": " + std::string(message));
  });
  CatalogOptions options = fixed_clock(&now);
  options.connection.vfs = FaultVfs::name;
  // The path filter limits the failing writes to the backup folder, so the catalogue itself can
  // still be opened and written.
  FaultVfs::instance().arm(VfsCall::Write, 1, /*persistent=*/true, "/backups/");
  auto opened = open_or_create_catalog(dir.path(), options);
  EXPECT_TRUE(FaultVfs::instance().disarm());
  // Put back before the first ASSERT: a failing one returns from the test, and the sink would be
  // left holding a reference to the destroyed `logged`.
  set_log_sink(std::move(previous));

  ASSERT_TRUE(opened) << opened.error().message();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_TRUE(logged[0].starts_with("photo_app::catalog: the daily backup of " +
                                    dir.path().string() +
                                    " failed: the library could not be "
                                    "read: disk I/O error"))
      << logged[0];
  EXPECT_TRUE(fs::is_empty(dir / "backups"));  // the partial copy is gone
  EXPECT_EQ(count_photos(opened->connection()), 1);
}

// Unlike the daily backup, whose failure is logged and passed over, the copy made before a
// migration is a condition for going on: without it the open fails and the schema stays as it was.
TEST(Backups, FailedBackupBeforeMigrationStopsTheOpen) {
  TempFolder dir;
  make_version_1(dir.path());
  CatalogOptions options;
  options.connection.vfs = FaultVfs::name;
  FaultVfs::instance().arm(VfsCall::Write, 1, /*persistent=*/true, "/backups/");
  auto opened = open_or_create_catalog(dir.path(), options);
  EXPECT_TRUE(FaultVfs::instance().disarm());
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().kind, CatalogErrorKind::Sqlite);
  // Version 1 and its 32 photo columns, numbered 0 to 31 in photos_columns, show that no migration
  // step was applied.
  EXPECT_EQ(sqlite_cli(dir / "catalog.sqlite", "PRAGMA user_version"), "1\n");
  EXPECT_EQ(sqlite_cli(dir / "catalog.sqlite", "SELECT COUNT(*) FROM pragma_table_info('photos')"),
            "32\n");
  EXPECT_TRUE(fs::is_empty(dir / "backups"));
}

TEST(Backups, BackupFolderThatCannotBeMadeIsIo) {
  TempFolder dir;
  auto now = at_unix(fixed_unix_seconds);
  Catalog catalog = library_with_a_photo(dir.path(), &now);
  // Removes an empty folder only, which holds here because the library was opened before it had a
  // photo and so made no backup. A plain file then takes the folder's name.
  fs::remove(dir / "backups");
  write_text(dir / "backups", "in the way");
  auto backup = backup_catalog(catalog);
  ASSERT_FALSE(backup);
  // The failure comes from the file system, so its kind is Io, where the failed writes inside
  // SQLite above gave Sqlite.
  EXPECT_EQ(backup.error().kind, CatalogErrorKind::Io);
  EXPECT_EQ(backup.error().message(), "the library could not be written: Not a directory");
}

}  // namespace
}  // namespace photo_app::catalog
