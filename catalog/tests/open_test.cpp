// Opening and creating catalogues: schema, migration, refusals, quarantine.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "base/tests/fault_file_ops.h"
#include "catalog/backups.h"
#include "catalog/catalog.h"
#include "catalog/tests/catalog_fixture.h"

namespace photo_app::catalog {
namespace {

using namespace testing;
using base::testing::list_names;
using base::testing::read_text;
using base::testing::write_text;

TEST(CatalogOpen, NewFolderGetsTheWholeSchema) {
  TempFolder dir;
  auto now = at_unix(fixed_unix_seconds);
  // Two levels that do not exist yet, so the open has to create the parent as well as the library
  // folder.
  const fs::path folder = dir / "missing/library.tarnu";
  auto catalog = open_or_create_catalog(folder, fixed_clock(&now));
  ASSERT_TRUE(catalog) << catalog.error().message();
  EXPECT_TRUE(fs::is_directory(folder / "previews"));
  EXPECT_TRUE(fs::is_directory(folder / "backups"));
  // There was nothing to save before the schema was made, so no backup is expected.
  EXPECT_TRUE(fs::is_empty(folder / "backups"));
  const fs::path db = folder / "catalog.sqlite";
  ASSERT_TRUE(fs::is_regular_file(db));

  // Read back with a separate SQLite client, so the checks see what is in the file and not the
  // state of the app's own connection.
  EXPECT_EQ(sqlite_cli(db, "PRAGMA user_version"), "2\n");
  EXPECT_EQ(sqlite_cli(db, "PRAGMA journal_mode"), "wal\n");
  // The creation time comes from the clock passed in, which is what makes the exact number
  // testable.
  EXPECT_EQ(sqlite_cli(db, "SELECT key, value FROM meta"), "created|1709647629\n");

  struct Table {
    const char* name;
    std::string columns;
  };
  // Each row reads position, name, type, not-null flag, default and place in the primary key. The
  // 1 and 2 that end the photo_keywords rows make a two-column key of photo and keyword. For
  // photos, the version 1 columns fill positions 0 to 31 and removed follows at 32.
  const Table tables[] = {
      {"meta", "0|key|TEXT|0||1\n1|value|TEXT|1||0\n"},
      {"folders", "0|id|INTEGER|0||1\n1|path|TEXT|1||0\n2|name|TEXT|1||0\n"},
      {"imports", "0|id|INTEGER|0||1\n1|at|INTEGER|1||0\n"},
      {"photos", std::string(photos_columns) + "32|removed|INTEGER|1|0|0\n"},
      {"keywords", "0|id|INTEGER|0||1\n1|name|TEXT|1||0\n"},
      {"photo_keywords", "0|photo|INTEGER|1||1\n1|keyword|INTEGER|1||2\n"},
      {"collections",
       "0|id|INTEGER|0||1\n1|name|TEXT|1||0\n2|smart|INTEGER|1|0|0\n3|rules|TEXT|1|'{}'|0\n"},
      {"collection_photos", "0|collection|INTEGER|1||1\n1|photo|INTEGER|1||2\n"},
      {"history",
       "0|id|INTEGER|0||1\n1|photo|INTEGER|1||0\n2|label|TEXT|1||0\n3|settings|TEXT|1||0\n"
       "4|at|INTEGER|1||0\n"},
      {"snapshots",
       "0|id|INTEGER|0||1\n1|photo|INTEGER|1||0\n2|name|TEXT|1||0\n3|settings|TEXT|1||0\n"
       "4|at|INTEGER|1||0\n"},
  };
  // One query per table, with the name as trace, so a failure says which table differs.
  for (const Table& t : tables) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(sqlite_cli(db, std::string("PRAGMA table_info(") + t.name + ")"), t.columns);
  }
  // The schema's tables, then what is derived from them: the search index (with the tables of
  // its full-text table) and the indexes beyond the schema's.
  EXPECT_EQ(sqlite_cli(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY rowid"),
            "meta\nfolders\nimports\nphotos\nkeywords\nphoto_keywords\ncollections\n"
            "collection_photos\nhistory\nsnapshots\n"
            "photo_search\nphoto_search_data\nphoto_search_idx\nphoto_search_content\n"
            "photo_search_docsize\nphoto_search_config\nphoto_search_hold\n");
  // Indexes that SQLite makes itself for UNIQUE and PRIMARY KEY have no SQL text and are left out.
  // Each remaining index gives one line per column, in key order, and the indexes come in the
  // order they were created, so moving a CREATE INDEX changes this text too.
  EXPECT_EQ(sqlite_cli(db,
                       "SELECT s.name, i.name FROM sqlite_schema s, pragma_index_info(s.name) i "
                       "WHERE s.type = 'index' AND s.sql IS NOT NULL ORDER BY s.rowid, i.seqno"),
            "photos_folder|folder\nphotos_taken|taken\nhistory_photo|photo\nphotos_hash|hash\n"
            "photos_removed|removed\n"
            "photo_keywords_keyword|keyword\nphoto_keywords_keyword|photo\n"
            "photos_removed_folder|removed\nphotos_removed_folder|folder\n"
            "photos_order|removed\nphotos_order|taken\nphotos_order|file_name\nphotos_order|id\n"
            "photos_order|rating\nphotos_order|flag\nphotos_order|label\nphotos_order|edited\n"
            "photos_order|camera\nphotos_order|path\nphotos_order|width\nphotos_order|height\n"
            "photos_order|copy_name\nphotos_order|thumb\nphotos_unreadable|thumb\nphotos_copy_of|"
            "copy_of\n");
  // Also in order of creation. The triggers cover inserts, updates and deletes of photos and of
  // keyword links, plus keyword updates.
  EXPECT_EQ(sqlite_cli(db,
                       "SELECT type, name FROM sqlite_schema WHERE type IN ('view', 'trigger') "
                       "ORDER BY rowid"),
            "view|photo_search_source\ntrigger|photo_search_photo_insert\n"
            "trigger|photo_search_photo_update\ntrigger|photo_search_photo_delete\n"
            "trigger|photo_search_link_insert\ntrigger|photo_search_link_delete\n"
            "trigger|photo_search_link_update\ntrigger|photo_search_keyword_update\n");
  // Foreign keys: table, from, to, on delete.
  const char* fk =
      "SELECT m.name, f.\"from\", f.\"table\", f.\"to\", f.on_delete FROM sqlite_schema m, "
      "pragma_foreign_key_list(m.name) f WHERE m.type = 'table' ORDER BY m.rowid, f.id";
  // Deleting a photo takes its links, history and snapshots along, while a copy only loses its
  // copy_of reference. A folder has no such action, so with foreign keys enforced it cannot be
  // deleted while photos still point to it.
  EXPECT_EQ(sqlite_cli(db, fk),
            "photos|copy_of|photos|id|SET NULL\n"
            "photos|folder|folders|id|NO ACTION\n"
            "photo_keywords|keyword|keywords|id|CASCADE\n"
            "photo_keywords|photo|photos|id|CASCADE\n"
            "collection_photos|photo|photos|id|CASCADE\n"
            "collection_photos|collection|collections|id|CASCADE\n"
            "history|photo|photos|id|CASCADE\n"
            "snapshots|photo|photos|id|CASCADE\n");
  // Keyword names that differ only in letter case are one keyword.
  EXPECT_NE(sqlite_cli(db, "INSERT INTO keywords (name) VALUES ('Sky'), ('sKY')")
                .find("UNIQUE constraint failed"),
            std::string::npos);
}

TEST(CatalogOpen, CurrentCatalogueIsOnlyCheckedAndCleaned) {
  TempFolder dir;
  auto now = at_unix(fixed_unix_seconds);
  // The returned catalogue is a temporary and is gone at the end of this statement, so the next
  // open starts from a closed file.
  ASSERT_TRUE(open_or_create_catalog(dir.path(), fixed_clock(&now)));
  // The clock was given the address of now, and a second one is made below; a created row written
  // again would show 1709651229, which is 3600 more.
  now += std::chrono::hours(1);
  auto again = open_or_create_catalog(dir.path(), fixed_clock(&now));
  ASSERT_TRUE(again) << again.error().message();
  // The created row keeps the first time; no backup of an empty library.
  EXPECT_EQ(sqlite_cli(dir / "catalog.sqlite", "SELECT value FROM meta"), "1709647629\n");
  EXPECT_TRUE(fs::is_empty(dir / "backups"));
}

TEST(CatalogOpen, VersionOneIsBackedUpThenMigrated) {
  TempFolder dir;
  // Starts from a version 1 library, the oldest schema the open has to bring forward with photos
  // in it.
  make_version_1(dir.path());
  {
    sql::Connection c = open_raw(dir / "catalog.sqlite");
    // Version 1 has no removed column, so the helper must leave it out of its INSERT.
    for (int i = 0; i < 3; ++i) insert_raw_photo(c, {}, /*has_removed_column=*/false);
  }
  auto now = at_unix(fixed_unix_seconds);
  auto catalog = open_or_create_catalog(dir.path(), fixed_clock(&now));
  ASSERT_TRUE(catalog) << catalog.error().message();

  // Made from the same instant the fixed clock gives the open, so the backup's name can be
  // predicted exactly.
  const std::string stamp = backup_stamp(now);
  ASSERT_EQ(list_names(dir / "backups"), std::set<std::string>{"catalog-" + stamp + ".sqlite"});
  const fs::path backup = dir / "backups" / ("catalog-" + stamp + ".sqlite");
  // The backup holds the catalogue as it was before the migration.
  EXPECT_EQ(sqlite_cli(backup, "PRAGMA user_version"), "1\n");
  // Just the version 1 columns: the copy was taken before removed was added.
  EXPECT_EQ(sqlite_cli(backup, "PRAGMA table_info(photos)"), photos_columns);
  // The rows were inserted through another connection; finding all three shows that the backup
  // holds the data and not only the schema.
  EXPECT_EQ(sqlite_cli(backup, "SELECT COUNT(*) FROM photos"), "3\n");
  EXPECT_EQ(sqlite_cli(backup, "PRAGMA integrity_check"), "ok\n");

  const fs::path db = dir / "catalog.sqlite";
  EXPECT_EQ(sqlite_cli(db, "PRAGMA user_version"), "2\n");
  // The new column is the last one, at position 32, right after the 32 old ones. This matches the
  // table a new library gets.
  EXPECT_EQ(sqlite_cli(db, "SELECT name FROM pragma_table_info('photos') WHERE cid = 32"),
            "removed\n");
  // The schema's indexes on photos and those derived at every open.
  EXPECT_EQ(
      sqlite_cli(db, "SELECT name FROM sqlite_schema WHERE name LIKE 'photos_%' ORDER BY name"),
      "photos_copy_of\nphotos_folder\nphotos_hash\nphotos_order\nphotos_removed\n"
      "photos_removed_folder\nphotos_taken\nphotos_unreadable\n");
  // The three photos were there before the search index existed, so its insert triggers never saw
  // them; the open has to fill the index from the rows already present.
  EXPECT_EQ(sqlite_cli(db, "SELECT COUNT(*) FROM photo_search"), "3\n");
  // The sum is 0 and not null, so old rows took the column's default and count as present.
  EXPECT_EQ(sqlite_cli(db, "SELECT COUNT(*), SUM(removed) FROM photos"), "3|0\n");
  EXPECT_EQ(sqlite_cli(db, "SELECT COUNT(*) FROM meta"), "0\n");  // no created row
}

TEST(CatalogOpen, FailedSecondStepKeepsTheFirstAndIsRetried) {
  TempFolder dir;
  const fs::path db = dir / "catalog.sqlite";
  {
    // A file at version 0 in which step 2's index name is already taken.
    sql::Connection c = open_raw(db);
    // Index names are shared across the whole database, so an index on an unrelated table is
    // enough to make the later CREATE INDEX fail. Step 1 does not use the name and gets through.
    ASSERT_TRUE(
        c.execute_batch("CREATE TABLE other (hash TEXT);"
                        "CREATE INDEX photos_hash ON other(hash);"));
  }
  auto now = at_unix(fixed_unix_seconds);
  auto failed = open_or_create_catalog(dir.path(), fixed_clock(&now));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, CatalogErrorKind::Sqlite);
  EXPECT_EQ(failed.error().message(),
            "the library could not be read: index photos_hash already exists");
  // The version shows how far the migration got: step 1 was kept with its number, and step 2 left
  // neither its number nor its column, since photos still has 32 columns and not 33.
  EXPECT_EQ(sqlite_cli(db, "PRAGMA user_version"), "1\n");
  EXPECT_EQ(sqlite_cli(db, "SELECT COUNT(*) FROM pragma_table_info('photos')"), "32\n");
  // One backup although two steps were tried: it is made per open, not per step.
  EXPECT_EQ(list_backups(dir.path()).size(), 1u);

  {
    sql::Connection c = open_raw(db);
    // Takes the obstacle away, so the retry starts at version 1 and has only step 2 to do.
    ASSERT_TRUE(c.execute_batch("DROP INDEX photos_hash"));
  }
  auto retried = open_or_create_catalog(dir.path(), fixed_clock(&now));
  ASSERT_TRUE(retried) << retried.error().message();
  EXPECT_EQ(sqlite_cli(db, "PRAGMA user_version"), "2\n");
  EXPECT_EQ(sqlite_cli(db, "SELECT COUNT(*) FROM pragma_table_info('photos')"), "33\n");
  // Backed up again before the retry, in the same second: the "-2" name.
  EXPECT_EQ(list_names(dir / "backups"),
            (std::set<std::string>{"catalog-" + backup_stamp(now) + ".sqlite",
                                   "catalog-" + backup_stamp(now) + "-2.sqlite"}));
}

TEST(CatalogOpen, NewerVersionLeavesTheFileAlone) {
  TempFolder dir;
  const fs::path db = dir / "catalog.sqlite";
  {
    sql::Connection c = open_raw(db);
    // Version 3 is one above the 2 this code writes, the smallest number that must be refused as
    // newer. WAL mode is already set, so a changed header could not be put down to the switch of
    // journal mode.
    ASSERT_TRUE(
        c.execute_batch("PRAGMA journal_mode = WAL; CREATE TABLE future (x);"
                        "INSERT INTO future VALUES (1); PRAGMA user_version = 3;"));
  }
  // Bytes and file names are taken after the raw connection has closed, so its side files are not
  // part of the picture.
  const std::string before = read_text(db);
  const auto names = list_names(dir.path());

  auto main = open_or_create_catalog(dir.path());
  ASSERT_FALSE(main);
  EXPECT_EQ(main.error().kind, CatalogErrorKind::NewerVersion);
  EXPECT_EQ(main.error().version, 3);
  EXPECT_EQ(main.error().message(),
            "the library was made by a newer version of the app (version 3)");
  // Both ways of opening must refuse, with the same kind and the same version for the message.
  auto job = open_catalog(dir.path());
  ASSERT_FALSE(job);
  EXPECT_EQ(job.error().kind, CatalogErrorKind::NewerVersion);
  EXPECT_EQ(job.error().version, 3);

  EXPECT_EQ(read_text(db), before);
  auto after = list_names(dir.path());
  // The main open may make its two folders before it reads the version. They are set aside here,
  // so the comparison shows a leftover side file or any other new name.
  after.erase("previews");
  after.erase("backups");
  EXPECT_EQ(after, names);
  // A refused library is not backed up either.
  EXPECT_TRUE(fs::is_empty(dir / "backups"));
}

TEST(CatalogOpen, JobConnectionOnAnOlderCatalogueSaysSo) {
  TempFolder dir;
  make_version_1(dir.path());
  // Unlike open_or_create_catalog, this call reports the old version and leaves the upgrade to the
  // main open further down.
  auto job = open_catalog(dir.path());
  ASSERT_FALSE(job);
  EXPECT_EQ(job.error().kind, CatalogErrorKind::OlderVersion);
  EXPECT_EQ(job.error().version, 1);
  EXPECT_EQ(job.error().message(),
            "the library has not been upgraded to this version of the app yet (version 1)");
  // An old library is healthy; it must not be taken for a broken one.
  EXPECT_FALSE(is_damage(job.error()));
  // A job connection never migrates or backs up.
  EXPECT_EQ(sqlite_cli(dir / "catalog.sqlite", "PRAGMA user_version"), "1\n");
  EXPECT_FALSE(fs::exists(dir / "backups"));

  // Upgrades the library and closes it again at once, after which the same job open succeeds.
  ASSERT_TRUE(open_or_create_catalog(dir.path()));
  auto upgraded = open_catalog(dir.path());
  ASSERT_TRUE(upgraded) << upgraded.error().message();
  // SQLite keeps this setting per connection and not in the file, so each connection has to switch
  // it on itself; without it the ON DELETE rules would not run.
  EXPECT_EQ(query_int(upgraded->connection(), "PRAGMA foreign_keys"), 1);
  EXPECT_EQ(query_int(upgraded->connection(), "PRAGMA synchronous"), 1);  // NORMAL
}

TEST(CatalogOpen, NegativeVersionIsRefusedAsDamage) {
  TempFolder dir;
  {
    sql::Connection c = open_raw(dir / "catalog.sqlite");
    ASSERT_TRUE(c.execute_batch("PRAGMA user_version = -1"));
  }
  // The two functions share one signature, so one loop covers both. Default arguments are lost
  // when calling through a pointer, hence the explicit empty second argument.
  for (auto* open : {&open_or_create_catalog, &open_catalog}) {
    auto r = (*open)(dir.path(), {});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, CatalogErrorKind::Damaged);
    EXPECT_EQ(r.error().message(),
              "the library is damaged: the schema version -1 is not one this app has ever written");
  }
  // Still -1 after both attempts: refusing did not rewrite the version.
  EXPECT_EQ(sqlite_cli(dir / "catalog.sqlite", "PRAGMA user_version"), "-1\n");
}

TEST(CatalogOpen, TextFileIsDamagedAndQuarantined) {
  TempFolder dir;
  const fs::path db = dir / "catalog.sqlite";
  std::string text;
  // 20 lines of 41 bytes make 820, well past the 100-byte database header. An empty file would not
  // do, because SQLite accepts that as a new database.
  for (int i = 0; i < 20; ++i) text += "this is a shopping list, not a catalogue\n";
  write_text(db, text);

  auto opened = open_or_create_catalog(dir.path());
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().kind, CatalogErrorKind::Damaged);
  EXPECT_EQ(opened.error().message(), "the library is damaged: file is not a database");
  EXPECT_TRUE(is_damage(opened.error()));
  // Finding the damage must not alter the file; moving it away is a separate call.
  EXPECT_EQ(read_text(db), text);

  // Written only after the failed open, with contents of their own, so each can be recognised
  // under its new name.
  write_text(dir / "catalog.sqlite-wal", "log");
  write_text(dir / "catalog.sqlite-shm", "index");
  const auto now = at_unix(fixed_unix_seconds);
  auto moved = quarantine_catalog(dir.path(), now);
  ASSERT_TRUE(moved) << moved.error().message();
  const std::string broken = "catalog.broken-" + backup_stamp(now) + ".sqlite";
  // The result has two layers: an error, or an optional path that is empty when there was nothing
  // to move.
  ASSERT_TRUE(*moved);
  EXPECT_EQ(**moved, dir.path() / broken);
  EXPECT_EQ(read_text(**moved), text);
  // The suffix goes after the whole new file name, which is where SQLite looks for the log and
  // index of that database, so the copy stays together as a set.
  EXPECT_EQ(read_text(dir / (broken + "-wal")), "log");
  EXPECT_EQ(read_text(dir / (broken + "-shm")), "index");
  EXPECT_FALSE(fs::exists(db));
  // A log left under the old name could be picked up by the new catalogue that takes the place.
  EXPECT_FALSE(fs::exists(dir / "catalog.sqlite-wal"));

  // With the broken file out of the way the library opens (empty) again.
  ASSERT_TRUE(open_or_create_catalog(dir.path()));

  // A second broken file in the same second never replaces the first broken copy.
  fs::remove(dir / "catalog.sqlite-wal");
  fs::remove(dir / "catalog.sqlite-shm");
  // Overwrites the empty library opened just above, while now stays the same, so the stamp
  // collides with the first copy's.
  write_text(db, "second");
  auto second = quarantine_catalog(dir.path(), now);
  ASSERT_TRUE(second && *second);
  // The number goes before the extension, as it does for backups made in the same second.
  EXPECT_EQ((*second)->filename(), "catalog.broken-" + backup_stamp(now) + "-2.sqlite");
  EXPECT_EQ(read_text(dir / broken), text);
  EXPECT_EQ(read_text(**second), "second");
}

// A side file that cannot follow the broken copy must not stay for the catalogue that takes the
// broken one's place: it is deleted, and when even that fails nothing is moved at all.
TEST(CatalogOpen, QuarantineDeletesASideFileItCannotMoveAndStopsWhenItCannotDeleteIt) {
  using base::testing::FaultFileOps;
  using base::testing::FileCall;
  const auto now = at_unix(fixed_unix_seconds);
  const std::string broken = "catalog.broken-" + backup_stamp(now) + ".sqlite";
  struct Case {
    const char* name;
    int rename_nth;  // 1 the catalogue, 2 its -wal, 3 its -shm
    bool unlink_fails;
  };
  // Both side files are tried with both outcomes. Number 1 is left out, since there the catalogue
  // itself would not move and no side file would be stranded.
  for (const Case& c : {Case{"log not moved", 2, false}, Case{"index not moved", 3, false},
                        Case{"log stuck", 2, true}, Case{"index stuck", 3, true}}) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    write_text(dir / "catalog.sqlite", "broken");
    write_text(dir / "catalog.sqlite-wal", "log");
    write_text(dir / "catalog.sqlite-shm", "index");
    // The file whose move fails: rename 2 is the log, rename 3 the index.
    const std::string side = c.rename_nth == 2 ? "-wal" : "-shm";
    // Fails the chosen rename, then (when stuck) every unlink.
    struct Faults : FaultFileOps {
      int rename_nth = 0;
      bool unlink_fails = false;
      int renames = 0;
      base::Result<void, base::IoError> rename(const char* from, const char* to) override {
        // Only the one matching call fails. Renames after it get higher numbers and pass, which
        // the stuck cases need in order to move files back. For the index that means calls 1 and 2
        // succeed, 3 fails, and the later ones undo the first two.
        if (++renames == rename_nth) return base::fail(base::IoError::system(EXDEV));
        return FaultFileOps::rename(from, to);
      }
      base::Result<void, base::IoError> unlink(const char* path) override {
        // Checked on each call, so a repeated attempt to delete does not get through either.
        if (unlink_fails) return base::fail(base::IoError::system(EPERM));
        return FaultFileOps::unlink(path);
      }
    } faults;
    faults.rename_nth = c.rename_nth;
    faults.unlink_fails = c.unlink_fails;
    // Declared after faults, so it is destroyed first and the override ends before the object it
    // uses. The next round starts with a fresh count.
    base::ScopedFileOps use(faults);

    auto moved = quarantine_catalog(dir.path(), now);
    if (!c.unlink_fails) {
      ASSERT_TRUE(moved && *moved);
      EXPECT_EQ(read_text(dir / broken), "broken");
      // Gone under the old name and absent under the new one: the side file was deleted, while the
      // catalogue still moved.
      EXPECT_FALSE(fs::exists(dir / ("catalog.sqlite" + side)));
      EXPECT_FALSE(fs::exists(dir / (broken + side)));
      EXPECT_EQ(list_names(dir.path()).size(), 2u);  // the broken copy and its other side file
    } else {
      ASSERT_FALSE(moved);
      EXPECT_EQ(moved.error().kind, CatalogErrorKind::Io);
      // The error handed back is that of the failed delete, EPERM, not the EXDEV of the rename
      // that led to it.
      EXPECT_EQ(moved.error().io, base::IoError::system(EPERM));
      // Everything is back where it was.
      EXPECT_EQ(
          list_names(dir.path()),
          (std::set<std::string>{"catalog.sqlite", "catalog.sqlite-shm", "catalog.sqlite-wal"}));
      // The log keeps its contents, so in the case where it had already moved it was brought back
      // and not made anew.
      EXPECT_EQ(read_text(dir / "catalog.sqlite-wal"), "log");
    }
  }
}

TEST(CatalogOpen, QuarantineNeedsARegularFile) {
  TempFolder dir;
  // With no catalogue present the call succeeds with an empty value: nothing to move is not an
  // error.
  EXPECT_EQ(*quarantine_catalog(dir.path(), at_unix(fixed_unix_seconds)), std::nullopt);
  fs::create_directory(dir / "catalog.sqlite");
  // A directory under the catalogue's name gives the same answer and stays where it is.
  EXPECT_EQ(*quarantine_catalog(dir.path(), at_unix(fixed_unix_seconds)), std::nullopt);
  EXPECT_TRUE(fs::is_directory(dir / "catalog.sqlite"));
}

TEST(CatalogOpen, QuickCheckProblemIsDamageWithItsAnswer) {
  TempFolder dir;
  const fs::path db = dir / "catalog.sqlite";
  std::int64_t root = 0;
  {
    sql::Connection c = open_raw(db);
    // 2000 rows of 100 digits come to about 200,000 bytes, far more than one 4096-byte page, so
    // the table's root becomes an interior page with children. A small table would have a leaf as
    // root and no child pointer to bend.
    ASSERT_TRUE(
        c.execute_batch("CREATE TABLE t (v TEXT);"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                        "WHERE i < 2000) INSERT INTO t SELECT printf('%0100d', i) FROM n;"));
    // Read from the schema and not assumed, because the offsets below are worked out from it.
    root = query_int(c, "SELECT rootpage FROM sqlite_schema WHERE name = 't'");
  }
  // Point the first child of the table's root (an interior page) at the root itself: the
  // header and the schema still read, the b-tree check finds the loop.
  std::string bytes = read_text(db);
  // Pages count from 1, so with a root of 2 the page starts at byte 4096. The assertion on its
  // type byte stops the test if the layout is not the expected one.
  const std::size_t page = 4096 * static_cast<std::size_t>(root - 1);
  ASSERT_EQ(static_cast<unsigned char>(bytes[page]), 0x05);  // interior table page
  // An interior page has a 12-byte header, followed by the cell offsets as two-byte big-endian
  // numbers. Bytes 12 and 13 are therefore the first cell's offset, counted from the start of the
  // page.
  const std::size_t first_cell = (static_cast<unsigned char>(bytes[page + 12]) << 8) |
                                 static_cast<unsigned char>(bytes[page + 13]);
  // A cell of an interior table page begins with its left child's page number in four big-endian
  // bytes. The root's number fits in the last one, so a root of 2 is written as 0, 0, 0, 2.
  bytes[page + first_cell + 0] = 0;
  bytes[page + first_cell + 1] = 0;
  bytes[page + first_cell + 2] = 0;
  bytes[page + first_cell + 3] = static_cast<char>(root);
  write_text(db, bytes);

  auto opened = open_or_create_catalog(dir.path());
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().kind, CatalogErrorKind::Damaged);
  // quick_check's first row, which lists the problems found.
  EXPECT_TRUE(
      opened.error().message().starts_with("the library is damaged: *** in database main ***\n"))
      << opened.error().message();
  // The checker counts each page it reaches; meeting the root again as its own child is the second
  // reference.
  EXPECT_NE(opened.error().message().find("2nd reference to page"), std::string::npos);
  EXPECT_TRUE(is_damage(opened.error()));
}

TEST(CatalogOpen, FolderThatCannotBeMadeIsIo) {
  TempFolder dir;
  // A plain file where a parent folder is needed, so making the library folder below it fails in
  // the file system before SQLite has anything to open.
  write_text(dir / "file", "x");
  auto opened = open_or_create_catalog(dir / "file/library");
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().kind, CatalogErrorKind::Io);
  // The system's own reason ends the message, so the user sees why the folder could not be made.
  EXPECT_EQ(opened.error().message(), "the library could not be written: Not a directory");
}

}  // namespace
}  // namespace photo_app::catalog
