// Preview files, the thumb column, and the clean-ups of every open.
#include "catalog/previews.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/tests/fault_file_ops.h"
#include "catalog/tests/catalog_fixture.h"

namespace photo_app::catalog {
namespace {

using namespace testing;
using base::testing::FaultFileOps;
using base::testing::FileCall;
using base::testing::list_names;
using base::testing::read_text;
using base::testing::write_text;

// Both keys satisfy the key rule of twelve lower-case hex digits, and they differ so that the
// previews of two photos can be told apart by name.
constexpr const char* key_a = "0123456789ab";
constexpr const char* key_b = "ba9876543210";

// The span points into the caller's text and copies nothing, so the text must outlive it; the
// string literals passed here do. The length excludes the terminating null, so "jpeg bytes" gives
// 10 bytes.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Previews, PathHasOneSubFolderPerIdModuloHundred) {
  struct Case {
    std::int64_t id;
    const char* relative;
  };
  // Negative ids need care because % in C++ keeps the sign: -7 % 100 is -7, yet the folder must be
  // 93, while -100 lands in 00. The file name keeps the full id with its sign, and the folder is
  // padded to two digits.
  const Case cases[] = {
      {7, "previews/07/7-0123456789ab.jpg"},       {1234, "previews/34/1234-0123456789ab.jpg"},
      {100, "previews/00/100-0123456789ab.jpg"},   {99, "previews/99/99-0123456789ab.jpg"},
      {0, "previews/00/0-0123456789ab.jpg"},       {-7, "previews/93/-7-0123456789ab.jpg"},
      {-100, "previews/00/-100-0123456789ab.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(preview_path("/lib", c.id, key_a), fs::path("/lib") / c.relative);
  }
}

TEST(Previews, KeysAreTwelveLowerCaseHexDigits) {
  struct Case {
    const char* key;
    bool valid;
  };
  // Near misses sit beside the good keys: 11 and 13 characters, upper case, a space, a slash, and
  // "g" just past the hex range. The word "unreadable" must fail too, since the thumb column can
  // hold it in place of a key.
  const Case cases[] = {
      {"0123456789ab", true},  {"ffffffffffff", true},   {"0123456789AB", false},
      {"0123456789a", false},  {"0123456789abc", false}, {"", false},
      {"unreadable", false},   {"../../../etc", false},  {"0123456789a/", false},
      {"01234567 9ab", false}, {"0123456789ag", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(is_preview_key(c.key), c.valid);
  }
}

TEST(Previews, WrittenThroughAPartFile) {
  TempFolder dir;
  auto written = write_preview(dir.path(), 1234, key_a, bytes_of("jpeg bytes"));
  ASSERT_TRUE(written) << written.error().message();
  EXPECT_EQ(*written, preview_path(dir.path(), 1234, key_a));
  EXPECT_EQ(read_text(*written), "jpeg bytes");
  // Comparing the whole folder listing, not just the target's existence, also proves that no
  // temporary file stays behind after a successful write.
  EXPECT_EQ(list_names(dir / "previews/34"), std::set<std::string>{"1234-0123456789ab.jpg"});

  // A failed rename leaves neither the target nor the temporary file.
  FaultFileOps faults;
  // Installed after the first write, so the log read below holds just the calls of the failing
  // one. It is declared after faults and therefore destroyed before the object it refers to.
  base::ScopedFileOps use(faults);
  faults.arm(FileCall::Rename, 1, EIO);
  auto failed = write_preview(dir.path(), 1235, key_a, bytes_of("other"));
  EXPECT_TRUE(faults.disarm());
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, CatalogErrorKind::Io);
  EXPECT_EQ(failed.error().message(), "the library could not be written: Input/output error");
  // 1235 modulo 100 gives folder 35. is_empty throws for a missing path, so this check also needs
  // the folder itself to have been created before the rename failed.
  EXPECT_TRUE(fs::is_empty(dir / "previews/35"));
  bool went_through_part = false;
  for (const std::string& call : faults.log()) {
    // The space after ".part" matters: it matches a name that ends there and is followed by
    // another, so the temporary file must be the source of the rename and not its target.
    if (call.starts_with("rename ") && call.find(".part ") != std::string::npos) {
      went_through_part = true;
    }
  }
  EXPECT_TRUE(went_through_part);

  // An invalid key is refused before anything touches the disk: even the sub-folder 05 for id 5 is
  // not created.
  auto refused = write_preview(dir.path(), 5, "../../../x", bytes_of("x"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, CatalogErrorKind::Io);
  EXPECT_FALSE(fs::exists(dir / "previews/05"));
}

TEST(Previews, ReopeningPurgesRemovedPhotos) {
  TempFolder dir;
  const fs::path db = dir / "catalog.sqlite";
  std::int64_t original = 0, copy = 0, hostile = 0, kept = 0;
  {
    auto catalog = open_or_create_catalog(dir.path());
    ASSERT_TRUE(catalog) << catalog.error().message();
    sql::Connection& c = catalog->connection();
    // The removed original has a living copy that points to it. Purging the original must keep the
    // copy and clear its copy_of.
    original = insert_raw_photo(c, {.thumb = key_a, .removed = true});
    copy = insert_raw_photo(c, {.thumb = key_b, .copy_of = original});
    insert_raw_photo(c, {.thumb = "unreadable", .removed = true});
    hostile = insert_raw_photo(c, {.thumb = "x/../../../victim", .removed = true});
    // A living photo marked unreadable stays, but reopening must empty its thumb.
    kept = insert_raw_photo(c, {.thumb = "unreadable"});
    // Keyword 1 loses its last link with the original, keyword 2 is still held by the copy, and
    // keyword 3 never had a link. After the purge just "shared" may remain.
    ASSERT_TRUE(c.execute_batch(
        "INSERT INTO keywords (id, name) VALUES (1, 'only on the original'), (2, 'shared'), "
        "(3, 'unused');"
        "INSERT INTO collections (id, name) VALUES (1, 'album');"));
    auto links =
        c.prepare("INSERT INTO photo_keywords (photo, keyword) VALUES (?1, 1), (?1, 2), (?2, 2);");
    ASSERT_TRUE(links && links->bind(1, original).bind(2, copy).execute());
    auto more =
        c.prepare("INSERT INTO collection_photos (collection, photo) VALUES (1, ?1), (1, ?2);");
    ASSERT_TRUE(more && more->bind(1, original).bind(2, copy).execute());
    auto history = c.prepare(
        "INSERT INTO history (photo, label, settings, at) VALUES (?1, 'Exposure', '{}', 1);");
    ASSERT_TRUE(history && history->bind(1, original).execute());
    auto snapshot = c.prepare(
        "INSERT INTO snapshots (photo, name, settings, at) VALUES (?1, 'before', '{}', 1);");
    ASSERT_TRUE(snapshot && snapshot->bind(1, original).execute());
  }
  ASSERT_TRUE(write_preview(dir.path(), original, key_a, bytes_of("a")));
  ASSERT_TRUE(write_preview(dir.path(), copy, key_b, bytes_of("b")));
  // A key planted by another program that walks out of "previews" must delete nothing.
  fs::create_directories(preview_path(dir.path(), hostile, "x").parent_path() /
                         (std::to_string(hostile) + "-x"));
  // The hostile path ends in "<id>-x/../../../victim.jpg". The three steps up lead from "<id>-x"
  // through the numbered folder and "previews" to the library folder, which is where this file
  // lies. The "<id>-x" folder had to be made first, because the system resolves each part of a
  // path in turn.
  write_text(dir / "victim.jpg", "not a preview");
  // Confirms that the planted key really reaches the victim. Without this, the file's survival at
  // the end could merely mean that the path led nowhere.
  ASSERT_TRUE(fs::exists(preview_path(dir.path(), hostile, "x/../../../victim")));

  // The first catalogue was closed at the end of its block, so this open is the one that runs the
  // clean-up checked below.
  auto reopened = open_or_create_catalog(dir.path());
  ASSERT_TRUE(reopened) << reopened.error().message();

  // Two rows remain, in insertion order. The middle 1 means copy_of is null, and nothing follows
  // the last bar for the kept photo because its thumb is now empty.
  EXPECT_EQ(sqlite_cli(db, "SELECT id, copy_of IS NULL, thumb FROM photos ORDER BY id"),
            std::to_string(copy) + "|1|" + key_b + "\n" + std::to_string(kept) + "|1|\n");
  EXPECT_EQ(sqlite_cli(db, "SELECT name FROM keywords"), "shared\n");
  EXPECT_EQ(sqlite_cli(db, "SELECT photo FROM photo_keywords"), std::to_string(copy) + "\n");
  EXPECT_EQ(sqlite_cli(db, "SELECT photo FROM collection_photos"), std::to_string(copy) + "\n");
  EXPECT_EQ(sqlite_cli(db, "SELECT COUNT(*) FROM history"), "0\n");
  EXPECT_EQ(sqlite_cli(db, "SELECT COUNT(*) FROM snapshots"), "0\n");
  EXPECT_FALSE(fs::exists(preview_path(dir.path(), original, key_a)));
  EXPECT_TRUE(fs::exists(preview_path(dir.path(), copy, key_b)));
  EXPECT_EQ(read_text(dir / "victim.jpg"), "not a preview");
}

TEST(Previews, UnreadableIsRetriedAfterReopening) {
  TempFolder dir;
  std::int64_t id = 0;
  {
    auto catalog = open_or_create_catalog(dir.path());
    ASSERT_TRUE(catalog);
    id = insert_raw_photo(catalog->connection(), {});
    ASSERT_TRUE(set_thumb_if_unchanged(*catalog, id, unreadable_thumb, "{}"));
    // The empty list shows that the mark was stored: had the settings "{}" not matched the row,
    // the photo would still be waiting here.
    EXPECT_TRUE(pending_thumbs(*catalog, 8)->empty());
  }
  auto catalog = open_or_create_catalog(dir.path());
  ASSERT_TRUE(catalog);
  auto pending = pending_thumbs(*catalog, 8);
  ASSERT_TRUE(pending);
  ASSERT_EQ(pending->size(), 1u);
  EXPECT_EQ((*pending)[0].id, id);
}

TEST(Previews, PendingThumbsAreNewestFirstAndLimited) {
  TempFolder dir;
  auto catalog = open_or_create_catalog(dir.path());
  ASSERT_TRUE(catalog);
  sql::Connection& c = catalog->connection();
  std::vector<std::int64_t> waiting;
  for (int i = 0; i < 12; ++i) {
    waiting.push_back(insert_raw_photo(c, {.path = "/p/" + std::to_string(i) + ".jpg",
                                           .settings = "{\"n\":" + std::to_string(i) + "}"}));
  }
  // These two rows are newer than the twelve waiting ones, so they would head the list if photos
  // with a thumb or removed photos were not left out.
  insert_raw_photo(c, {.thumb = key_a});
  insert_raw_photo(c, {.removed = true});

  auto pending = pending_thumbs(*catalog, 8);
  ASSERT_TRUE(pending) << pending.error().message();
  ASSERT_EQ(pending->size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    // The newest of the twelve has n = 11, so the eight results run from n = 11 down to n = 4, and
    // 3 to 0 are cut off by the limit.
    const int n = 11 - static_cast<int>(i);
    EXPECT_EQ((*pending)[i].id, waiting[n]);
    EXPECT_EQ((*pending)[i].path, "/p/" + std::to_string(n) + ".jpg");
    EXPECT_EQ((*pending)[i].settings_json, "{\"n\":" + std::to_string(n) + "}");
  }

  // A path stored as a blob by another program fails the collection.
  ASSERT_TRUE(
      c.execute_batch("UPDATE photos SET path = X'00' WHERE id = (SELECT MAX(id) FROM "
                      "photos WHERE thumb = '' AND removed = 0)"));
  // The damaged row is the newest one waiting, so it falls within the limit of 8. One bad row
  // makes the whole call fail instead of being skipped.
  auto broken = pending_thumbs(*catalog, 8);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().kind, CatalogErrorKind::Sqlite);
  EXPECT_EQ(broken.error().sqlite.code, SQLITE_MISMATCH);
}

TEST(Previews, ThumbIsRecordedOnlyForUnchangedSettings) {
  TempFolder dir;
  auto catalog = open_or_create_catalog(dir.path());
  ASSERT_TRUE(catalog);
  const std::int64_t id = insert_raw_photo(catalog->connection(), {.settings = "{\"a\":1}"});

  // A preview made from older settings is no error: the call succeeds but yields false, and the
  // thumb stays empty. The outer result reports database failure, the inner bool whether a row was
  // changed.
  auto stale = set_thumb_if_unchanged(*catalog, id, key_a, "{\"a\":0}");
  ASSERT_TRUE(stale);
  EXPECT_FALSE(*stale);
  EXPECT_EQ(sqlite_cli(dir / "catalog.sqlite", "SELECT thumb FROM photos"), "\n");

  auto fresh = set_thumb_if_unchanged(*catalog, id, key_a, "{\"a\":1}");
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(*fresh);
  EXPECT_EQ(sqlite_cli(dir / "catalog.sqlite", "SELECT thumb FROM photos"),
            std::string(key_a) + "\n");

  // An id with no row also yields false and not an error, just like changed settings.
  EXPECT_FALSE(*set_thumb_if_unchanged(*catalog, id + 100, key_a, "{\"a\":1}"));
}

}  // namespace
}  // namespace photo_app::catalog
