// Fault loops: every write and sync SQLite makes, and every file call of our own, is failed
// once (and from then on), and the library must stay whole and open again afterwards.
#include <gtest/gtest.h>

#include <string>

#include "base/tests/fault_file_ops.h"
#include "catalog/backups.h"
#include "catalog/catalog.h"
#include "catalog/previews.h"
#include "catalog/tests/catalog_fixture.h"
#include "catalog/tests/fault_vfs.h"

namespace photo_app::catalog {
namespace {

using namespace testing;
using base::testing::FaultFileOps;
using base::testing::FileCall;

constexpr int fixture_photos = 5;

void make_version_1_with_photos(const fs::path& folder) {
  make_version_1(folder);
  sql::Connection c = open_raw(folder / "catalog.sqlite");
  for (int i = 0; i < fixture_photos; ++i) insert_raw_photo(c, {}, /*has_removed_column=*/false);
}

// Only failures of the kind a fault can cause: never Damaged, never a wrong version.
bool accepted(const CatalogError& e) {
  return e.kind == CatalogErrorKind::Sqlite || e.kind == CatalogErrorKind::Io;
}

// The catalogue is at one of its versions with the schema of that version, holds `photos`
// photos, every backup is a sound copy, and a plain open finishes the job.
void expect_whole(const fs::path& folder, std::int64_t photos) {
  const fs::path db = folder / "catalog.sqlite";
  if (fs::exists(db)) {
    EXPECT_EQ(integrity(db), "ok");
    sql::Connection c = open_raw(db);
    const std::int64_t version = query_int(c, "PRAGMA user_version");
    const std::int64_t columns = query_int(c, "SELECT COUNT(*) FROM pragma_table_info('photos')");
    switch (version) {
      case 0:
        EXPECT_EQ(columns, 0);
        break;
      case 1:
        EXPECT_EQ(columns, 32);
        break;
      case 2:
        EXPECT_EQ(columns, 33);
        break;
      default:
        ADD_FAILURE() << "version " << version;
    }
    if (version > 0) {
      EXPECT_EQ(count_photos(c), photos);
    }
  }
  for (const fs::path& backup : list_backups(folder)) {
    SCOPED_TRACE(backup.filename().string());
    EXPECT_EQ(integrity(backup), "ok");
    sql::Connection c = open_raw(backup);
    EXPECT_EQ(count_photos(c), photos);
  }
  auto reopened = open_or_create_catalog(folder);
  ASSERT_TRUE(reopened) << reopened.error().message();
  EXPECT_EQ(query_int(reopened->connection(), "PRAGMA user_version"), 2);
  EXPECT_EQ(count_photos(reopened->connection()), photos);
}

struct Mode {
  const char* name;
  VfsCall call;
  bool persistent;
};
const Mode vfs_modes[] = {
    {"write, once", VfsCall::Write, false},
    {"write, from then on", VfsCall::Write, true},
    {"sync, once", VfsCall::Sync, false},
    {"sync, from then on", VfsCall::Sync, true},
};

CatalogOptions faulty_options() {
  (void)FaultVfs::instance();  // registers the VFS
  CatalogOptions options;
  options.connection.vfs = FaultVfs::name;
  return options;
}

TEST(CatalogFaults, CreateSurvivesWriteAndSyncFaults) {
  for (const Mode& mode : vfs_modes) {
    SCOPED_TRACE(mode.name);
    int n = 1;
    for (;; ++n) {
      SCOPED_TRACE(n);
      TempFolder dir;
      FaultVfs::instance().arm(mode.call, n, mode.persistent);
      auto r = open_or_create_catalog(dir.path(), faulty_options());
      const bool fired = FaultVfs::instance().disarm();
      if (!r) {
        EXPECT_TRUE(accepted(r.error())) << r.error().message();
      }
      r = base::fail(CatalogError::no_such_photo());  // close before checking
      expect_whole(dir.path(), 0);
      if (!fired) break;
      ASSERT_LT(n, 500);
    }
    EXPECT_GT(n, 2);  // faults were really injected
  }
}

TEST(CatalogFaults, MigrationSurvivesWriteAndSyncFaults) {
  for (const Mode& mode : vfs_modes) {
    SCOPED_TRACE(mode.name);
    int n = 1;
    for (;; ++n) {
      SCOPED_TRACE(n);
      TempFolder dir;
      make_version_1_with_photos(dir.path());
      FaultVfs::instance().arm(mode.call, n, mode.persistent);
      auto r = open_or_create_catalog(dir.path(), faulty_options());
      const bool fired = FaultVfs::instance().disarm();
      if (!r) {
        EXPECT_TRUE(accepted(r.error())) << r.error().message();
      }
      r = base::fail(CatalogError::no_such_photo());
      expect_whole(dir.path(), fixture_photos);
      if (!fired) break;
      ASSERT_LT(n, 500);
    }
    EXPECT_GT(n, 2);
  }
}

TEST(CatalogFaults, BackupSurvivesWriteAndSyncFaults) {
  for (const Mode& mode : vfs_modes) {
    SCOPED_TRACE(mode.name);
    int n = 1;
    for (;; ++n) {
      SCOPED_TRACE(n);
      TempFolder dir;
      make_version_1_with_photos(dir.path());
      {
        auto catalog = open_or_create_catalog(dir.path(), faulty_options());
        ASSERT_TRUE(catalog) << catalog.error().message();
        FaultVfs::instance().arm(mode.call, n, mode.persistent);
        auto backup = backup_catalog(*catalog);
        const bool fired = FaultVfs::instance().disarm();
        if (backup) {
          EXPECT_EQ(integrity(*backup), "ok");
        } else {
          EXPECT_TRUE(accepted(backup.error())) << backup.error().message();
        }
        if (!fired) {
          expect_whole(dir.path(), fixture_photos);
          break;
        }
      }
      expect_whole(dir.path(), fixture_photos);
      ASSERT_LT(n, 500);
    }
    EXPECT_GT(n, 2);
  }
}

TEST(CatalogFaults, PurgeSurvivesWriteAndSyncFaults) {
  // Two of five photos taken out, one of them with a virtual copy; each purge statement
  // commits by itself, so a fault may leave part of the purge for the next open.
  const std::uint8_t jpeg[] = {0xff, 0xd8, 0xff, 0xd9};
  for (const Mode& mode : vfs_modes) {
    SCOPED_TRACE(mode.name);
    int n = 1;
    for (;; ++n) {
      SCOPED_TRACE(n);
      TempFolder dir;
      std::int64_t removed = 0;
      {
        auto catalog = open_or_create_catalog(dir.path());
        ASSERT_TRUE(catalog) << catalog.error().message();
        sql::Connection& c = catalog->connection();
        removed = insert_raw_photo(c, {.thumb = "0123456789ab", .removed = true});
        insert_raw_photo(c, {.copy_of = removed});
        insert_raw_photo(c, {.removed = true});
        insert_raw_photo(c, {.thumb = "unreadable"});
        insert_raw_photo(c, {});
        ASSERT_TRUE(write_preview(dir.path(), removed, "0123456789ab", jpeg));
      }
      FaultVfs::instance().arm(mode.call, n, mode.persistent);
      auto r = open_or_create_catalog(dir.path(), faulty_options());
      const bool fired = FaultVfs::instance().disarm();
      if (!r) {
        EXPECT_TRUE(accepted(r.error())) << r.error().message();
      }
      r = base::fail(CatalogError::no_such_photo());
      EXPECT_EQ(integrity(dir / "catalog.sqlite"), "ok");
      auto reopened = open_or_create_catalog(dir.path());
      ASSERT_TRUE(reopened) << reopened.error().message();
      sql::Connection& c = reopened->connection();
      EXPECT_EQ(count_photos(c), 3);
      EXPECT_EQ(
          query_int(c, "SELECT COUNT(*) FROM photos WHERE copy_of IS NOT NULL OR thumb != ''"), 0);
      EXPECT_FALSE(fs::exists(preview_path(dir.path(), removed, "0123456789ab")));
      for (const fs::path& backup : list_backups(dir.path())) EXPECT_EQ(integrity(backup), "ok");
      if (!fired) break;
      ASSERT_LT(n, 500);
    }
    EXPECT_GT(n, 2);
  }
}

TEST(CatalogFaults, OpenSurvivesFileCallFaults) {
  // Our own file work: folders, the backup's flush and rename, the pruning.
  FaultFileOps faults;
  base::ScopedFileOps use(faults);
  for (bool persistent : {false, true}) {
    SCOPED_TRACE(persistent ? "from then on" : "once");
    int n = 1;
    for (;; ++n) {
      SCOPED_TRACE(n);
      TempFolder dir;
      make_version_1_with_photos(dir.path());
      faults.arm(FileCall::Any, n, EIO, persistent);
      auto r = open_or_create_catalog(dir.path());
      const bool fired = faults.disarm();
      if (!r) {
        EXPECT_TRUE(accepted(r.error())) << r.error().message();
      }
      r = base::fail(CatalogError::no_such_photo());
      expect_whole(dir.path(), fixture_photos);
      if (!fired) break;
      ASSERT_LT(n, 500);
    }
    EXPECT_GT(n, 2);
  }
}

}  // namespace
}  // namespace photo_app::catalog
