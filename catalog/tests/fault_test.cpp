// Fault loops: every write and sync SQLite makes, and every file call of our own, is failed
// once (and from then on), and the library must stay whole and open again afterwards. One loop
// runs every case of the table under every kind of fault.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/tests/fault_file_ops.h"
#include "catalog/backups.h"
#include "catalog/catalog.h"
#include "catalog/photos.h"
#include "catalog/previews.h"
#include "catalog/search.h"
#include "catalog/search_index.h"
#include "catalog/tests/catalog_fixture.h"
#include "catalog/tests/fault_vfs.h"
#include "catalog/tests/reference_queries.h"

namespace photo_app::catalog {
namespace {

using namespace testing;
using base::testing::FaultFileOps;
using base::testing::FileCall;

constexpr int fixture_photos = 5;
constexpr int batch_photos = 20;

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

// After a fault, the search index answers as the plain statements do: it was kept whole, or
// the open rebuilt it.
void expect_exact_search(const fs::path& folder) {
  auto catalog = open_or_create_catalog(folder);
  ASSERT_TRUE(catalog) << catalog.error().message();
  EXPECT_EQ(catalog->search_index(), SearchIndexState::Ready);
  EXPECT_EQ(query_int(catalog->connection(), "SELECT COUNT(*) FROM photo_search"),
            count_photos(catalog->connection()));
  for (const char* text : {"sea", "harbour boat", "batch"}) {
    SCOPED_TRACE(text);
    auto ours = query_photos(*catalog, scope::All{}, {.text = text}, PhotoSort::Name);
    auto plain = reference_query(*catalog, scope::All{}, {.text = text}, PhotoSort::Name);
    ASSERT_TRUE(ours && plain);
    std::vector<std::int64_t> a, b;
    for (const PhotoRow& r : *ours) a.push_back(r.id);
    for (const PhotoRow& r : *plain) b.push_back(r.id);
    EXPECT_EQ(a, b);
  }
}

std::vector<NewPhoto> keyworded_photos(int count, const std::string& prefix) {
  std::vector<NewPhoto> photos;
  for (int i = 0; i < count; ++i) {
    NewPhoto p;
    p.path = "/pictures/" + prefix + std::to_string(i) + ".jpg";
    p.title = i % 2 ? "harbour at dawn" : "";
    p.keywords = {"sea", "boat " + std::to_string(i % 3), prefix};
    photos.push_back(std::move(p));
  }
  return photos;
}

// A library with photos and keywords, made and closed without faults.
void make_keyworded_library(const fs::path& folder) {
  auto catalog = open_or_create_catalog(folder);
  ASSERT_TRUE(catalog) << catalog.error().message();
  ASSERT_TRUE(insert_photo_batch(*catalog, keyworded_photos(fixture_photos, "old")));
}

// One case of the table: the library it starts from, the work done under faults (calling
// `arm` where the faults begin; the error it ended with, if any) and what must hold after.
struct FaultCase {
  const char* name;
  std::function<void(const fs::path&)> prepare;
  std::function<std::optional<CatalogError>(const fs::path&, const CatalogOptions&,
                                            const std::function<void()>& arm)>
      run;
  std::function<void(const fs::path&)> check;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name;
}

// A run that opens the catalogue without faults and then, armed, does `work` on it.
template <class Work>
auto armed_after_open(Work work) {
  return [work](const fs::path& folder, const CatalogOptions& options,
                const std::function<void()>& arm) -> std::optional<CatalogError> {
    auto catalog = open_or_create_catalog(folder, options);
    EXPECT_TRUE(catalog) << catalog.error().message();
    if (!catalog) return std::nullopt;
    arm();
    return work(*catalog);
  };
}

std::optional<CatalogError> open_armed(const fs::path& folder, const CatalogOptions& options,
                                       const std::function<void()>& arm) {
  arm();
  auto r = open_or_create_catalog(folder, options);
  if (r) return std::nullopt;
  return r.error();
}

const std::uint8_t jpeg[] = {0xff, 0xd8, 0xff, 0xd9};
// The first photo of the purge case: taken out, with a preview file and a virtual copy.
constexpr std::int64_t purged_photo = 1;

const FaultCase fault_cases[] = {
    {"create", [](const fs::path&) {}, open_armed,
     [](const fs::path& folder) { expect_whole(folder, 0); }},
    {"migration", make_version_1_with_photos, open_armed,
     [](const fs::path& folder) { expect_whole(folder, fixture_photos); }},
    {"backup", make_version_1_with_photos,
     armed_after_open([](Catalog& catalog) -> std::optional<CatalogError> {
       auto backup = backup_catalog(catalog);
       if (!backup) return backup.error();
       EXPECT_EQ(integrity(*backup), "ok");
       return std::nullopt;
     }),
     [](const fs::path& folder) { expect_whole(folder, fixture_photos); }},
    // Two of five photos taken out, one of them with a virtual copy; each purge statement
    // commits by itself, so a fault may leave part of the purge for the next open.
    {"purge",
     [](const fs::path& folder) {
       auto catalog = open_or_create_catalog(folder);
       ASSERT_TRUE(catalog) << catalog.error().message();
       sql::Connection& c = catalog->connection();
       const std::int64_t removed = insert_raw_photo(c, {.thumb = "0123456789ab", .removed = true});
       ASSERT_EQ(removed, purged_photo);
       insert_raw_photo(c, {.copy_of = removed});
       insert_raw_photo(c, {.removed = true});
       insert_raw_photo(c, {.thumb = "unreadable"});
       insert_raw_photo(c, {});
       ASSERT_TRUE(write_preview(folder, removed, "0123456789ab", jpeg));
     },
     open_armed,
     [](const fs::path& folder) {
       EXPECT_EQ(integrity(folder / "catalog.sqlite"), "ok");
       auto reopened = open_or_create_catalog(folder);
       ASSERT_TRUE(reopened) << reopened.error().message();
       sql::Connection& c = reopened->connection();
       EXPECT_EQ(count_photos(c), 3);
       EXPECT_EQ(
           query_int(c, "SELECT COUNT(*) FROM photos WHERE copy_of IS NOT NULL OR thumb != ''"), 0);
       EXPECT_FALSE(fs::exists(preview_path(folder, purged_photo, "0123456789ab")));
       for (const fs::path& backup : list_backups(folder)) EXPECT_EQ(integrity(backup), "ok");
     }},
    // The import's batch write: all of the batch or none of it, and the index with it.
    {"import batch", make_keyworded_library,
     armed_after_open([](Catalog& catalog) -> std::optional<CatalogError> {
       auto ids = insert_photo_batch(catalog, keyworded_photos(batch_photos, "batch"));
       if (!ids) return ids.error();
       return std::nullopt;
     }),
     [](const fs::path& folder) {
       EXPECT_EQ(integrity(folder / "catalog.sqlite"), "ok");
       sql::Connection c = open_raw(folder / "catalog.sqlite");
       const std::int64_t photos = count_photos(c);
       EXPECT_TRUE(photos == fixture_photos || photos == fixture_photos + batch_photos) << photos;
       expect_exact_search(folder);
     }},
    // A catalogue from before the search index: the open builds it.
    {"search index build",
     [](const fs::path& folder) {
       make_keyworded_library(folder);
       auto catalog = open_or_create_catalog(folder);
       ASSERT_TRUE(catalog) << catalog.error().message();
       ASSERT_TRUE(remove_search_index(*catalog));
     },
     open_armed,
     [](const fs::path& folder) {
       EXPECT_EQ(integrity(folder / "catalog.sqlite"), "ok");
       expect_exact_search(folder);
     }},
};

// A way of injecting faults: arm before the n-th call, disarm says whether one fired.
struct Injection {
  std::string name;
  std::function<void(int n)> arm;
  std::function<bool()> disarm;
  bool through_vfs = true;  // the run opens its catalogue on the faulty VFS
};

std::vector<Injection> vfs_injections() {
  (void)FaultVfs::instance();  // registers the VFS
  struct Mode {
    const char* name;
    VfsCall call;
    bool persistent;
  };
  const Mode modes[] = {
      {"write, once", VfsCall::Write, false},
      {"write, from then on", VfsCall::Write, true},
      {"sync, once", VfsCall::Sync, false},
      {"sync, from then on", VfsCall::Sync, true},
  };
  std::vector<Injection> out;
  for (const Mode& m : modes) {
    out.push_back({m.name, [m](int n) { FaultVfs::instance().arm(m.call, n, m.persistent); },
                   [] { return FaultVfs::instance().disarm(); }});
  }
  return out;
}

// The loop: for n = 1, 2, ... a fresh library, a fault at the n-th call, the run, the checks;
// until a run makes fewer calls than n.
void run_fault_loop(const FaultCase& c, const Injection& injection) {
  SCOPED_TRACE(injection.name);
  CatalogOptions options;
  if (injection.through_vfs) options.connection.vfs = FaultVfs::name;
  int n = 1;
  for (;; ++n) {
    SCOPED_TRACE(n);
    TempFolder dir;
    c.prepare(dir.path());
    if (::testing::Test::HasFatalFailure()) return;
    bool armed = false;
    std::optional<CatalogError> error = c.run(dir.path(), options, [&] {
      injection.arm(n);
      armed = true;
    });
    const bool fired = armed && injection.disarm();
    if (!armed) injection.disarm();
    if (error) {
      EXPECT_TRUE(accepted(*error)) << error->message();
    }
    c.check(dir.path());
    if (!fired) break;
    ASSERT_LT(n, 500);
  }
  EXPECT_GT(n, 2);  // faults were really injected
}

class CatalogFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CatalogFaults, SurvivesWriteAndSyncFaults) {
  for (const Injection& injection : vfs_injections()) run_fault_loop(GetParam(), injection);
}

INSTANTIATE_TEST_SUITE_P(Cases, CatalogFaults, ::testing::ValuesIn(fault_cases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (ch == ' ') ch = '_';
                           }
                           return name;
                         });

TEST(CatalogFileFaults, OpenSurvivesFileCallFaults) {
  // Our own file work: folders, the backup's flush and rename, the pruning.
  FaultFileOps faults;
  base::ScopedFileOps use(faults);
  for (bool persistent : {false, true}) {
    const Injection injection{persistent ? "from then on" : "once",
                              [&](int n) { faults.arm(FileCall::Any, n, EIO, persistent); },
                              [&] { return faults.disarm(); }, /*through_vfs=*/false};
    run_fault_loop(fault_cases[1], injection);
  }
}

}  // namespace
}  // namespace photo_app::catalog
