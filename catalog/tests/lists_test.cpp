// Sidebar counts, snapshot and history lists, and map positions.
#include "catalog/lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/photos.h"
#include "catalog/tests/catalog_fixture.h"
#include "settings/write_json.h"

namespace photo_app::catalog {
namespace {

using namespace testing;

class Lists : public ::testing::Test {
 protected:
  // Opened here and not in a constructor, because ASSERT_TRUE returns from a void function and a
  // failure must stop the test before catalog_ is dereferenced.
  void SetUp() override {
    auto opened = open_or_create_catalog(dir_.path());
    ASSERT_TRUE(opened) << opened.error().message();
    catalog_.emplace(std::move(*opened));
  }
  Catalog& catalog() { return *catalog_; }
  sql::Connection& db() { return catalog_->connection(); }

  // Gives -1 after recording a failure, so the calling test goes on with an id that should match
  // no photo.
  std::int64_t insert(const std::string& path, std::vector<std::string> keywords = {}) {
    NewPhoto p;
    p.path = path;
    p.keywords = std::move(keywords);
    auto id = insert_photo(catalog(), p);
    EXPECT_TRUE(id) << id.error().message();
    return id ? *id : -1;
  }
  // Marks the photo as removed through set_removed; its row is not deleted, which is what lets the
  // count tests check that such rows are skipped.
  void remove(std::int64_t id) {
    ASSERT_TRUE(set_removed(catalog(), std::vector<std::int64_t>{id}, true));
  }

  // Declared before catalog_, so it is destroyed after it: the catalogue closes while its folder
  // object still exists.
  TempFolder dir_;
  std::optional<Catalog> catalog_;
};

// Drops everything but name and count, so a whole list can be compared in one check, order
// included.
std::vector<std::pair<std::string, std::uint32_t>> pairs(const std::vector<KeywordCount>& list) {
  std::vector<std::pair<std::string, std::uint32_t>> out;
  for (const KeywordCount& k : list) out.emplace_back(k.name, k.count);
  return out;
}

TEST_F(Lists, KeywordCountsLeaveOutRemovedPhotos) {
  insert("/a/1.jpg", {"sea", "beta"});
  insert("/a/2.jpg", {"sea", "Alpha"});
  remove(insert("/a/3.jpg", {"sea", "gone"}));
  // A keyword row that no photo uses (left by another program or before a purge).
  ASSERT_TRUE(db().execute_batch("INSERT INTO keywords (name) VALUES ('unused')"));

  auto counts = keyword_counts(catalog());
  ASSERT_TRUE(counts) << counts.error().message();
  // Three photos carry "sea" but one is removed, which leaves 2. "gone" belongs only to the
  // removed photo and "unused" to none, so neither is listed, not even with a zero.
  EXPECT_EQ(pairs(*counts), (std::vector<std::pair<std::string, std::uint32_t>>{
                                {"Alpha", 1}, {"beta", 1}, {"sea", 2}}));
}

TEST_F(Lists, FolderCountsLeaveOutFoldersOfRemovedPhotosOnly) {
  insert("/x/2024/a.jpg");
  insert("/x/2024/b.jpg");
  // Same folder name as /x/2024 but inserted later. The expected list puts it first, so folders
  // with equal names are ordered by path and are not merged.
  insert("/a/2024/c.jpg");
  insert("/m/Beach/d.jpg");
  remove(insert("/z/gone/e.jpg"));

  auto counts = folder_counts(catalog());
  ASSERT_TRUE(counts) << counts.error().message();
  std::vector<std::string> seen;
  for (const FolderCount& f : *counts) {
    seen.push_back(f.name + " " + f.path.string() + " " + std::to_string(f.count));
    EXPECT_GT(f.id, 0);
  }
  EXPECT_EQ(seen,
            (std::vector<std::string>{"2024 /a/2024 1", "2024 /x/2024 2", "Beach /m/Beach 1"}));
}

TEST_F(Lists, SnapshotsComeOldestFirstAndUnreadableSettingsAreDefaults) {
  const std::int64_t photo = insert("/s/a.jpg");
  const std::int64_t other = insert("/s/b.jpg");
  auto empty = list_snapshots(catalog(), photo);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  settings::Settings edited;
  edited.exposure = 1.25f;
  auto add =
      db().prepare("INSERT INTO snapshots (photo, name, settings, at) VALUES (?1, ?2, ?3, ?4)");
  ASSERT_TRUE(add->bind(1, photo)
                  .bind(2, "first")
                  .bind(3, settings::settings_to_json(edited))
                  .bind(4, 100)
                  .execute());
  add = db().prepare("INSERT INTO snapshots (photo, name, settings, at) VALUES (?1, ?2, ?3, ?4)");
  // A snapshot of another photo between the two, which the list must filter out.
  ASSERT_TRUE(add->bind(1, other).bind(2, "elsewhere").bind(3, "{}").bind(4, 150).execute());
  add = db().prepare("INSERT INTO snapshots (photo, name, settings, at) VALUES (?1, ?2, ?3, ?4)");
  // Its time, 50, is earlier than the first one's 100, yet it is expected second: the order is
  // that of insertion by id, not of the at column.
  ASSERT_TRUE(add->bind(1, photo).bind(2, "second").bind(3, "not json").bind(4, 50).execute());

  auto list = list_snapshots(catalog(), photo);
  ASSERT_TRUE(list) << list.error().message();
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].name, "first");
  EXPECT_EQ((*list)[0].at, 100);
  EXPECT_EQ((*list)[0].settings, edited);
  EXPECT_EQ((*list)[1].name, "second");
  EXPECT_EQ((*list)[1].at, 50);
  // Text that does not parse costs only the settings; the row itself stays in the list with its
  // name and time.
  EXPECT_EQ((*list)[1].settings, settings::default_settings());
  EXPECT_LT((*list)[0].id, (*list)[1].id);

  // A wrongly typed column fails the list rather than giving part of it.
  ASSERT_TRUE(db().execute_batch("UPDATE snapshots SET at = 'soon' WHERE name = 'second'"));
  // SQLite keeps text it cannot convert, even in an INTEGER column, so 'soon' is really stored and
  // the error comes when the row is read.
  auto broken = list_snapshots(catalog(), photo);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().kind, CatalogErrorKind::Sqlite);
}

TEST_F(Lists, HistoryStepsMapThroughTheSameRows) {
  const std::int64_t photo = insert("/h/a.jpg");
  ASSERT_TRUE(execute_with_id(db(),
                              "INSERT INTO history (photo, label, settings, at) VALUES "
                              "(?1, 'Exposure', '{\"exposure\":0.5}', 7)",
                              photo));
  auto query = db().prepare(history_query);
  ASSERT_TRUE(query);
  query->bind(1, photo);
  // The result has two layers: the outer one fails on an error, the inner one is empty once the
  // rows have run out, as the second call below shows.
  auto first = next_settings_entry_row<HistoryEntry>(*query);
  ASSERT_TRUE(first) << first.error().message();
  ASSERT_TRUE(*first);
  EXPECT_EQ((*first)->label, "Exposure");
  EXPECT_EQ((*first)->at, 7);
  // 0.5 has an exact binary form, so comparing floats with == holds here.
  EXPECT_EQ((*first)->settings.exposure, 0.5f);
  auto end = next_settings_entry_row<HistoryEntry>(*query);
  ASSERT_TRUE(end);
  EXPECT_FALSE(*end);
}

TEST_F(Lists, GeotagRowsTakeIntegersAsNumbers) {
  const std::int64_t a = insert("/g/a.jpg");
  const std::int64_t b = insert("/g/b.jpg");
  ASSERT_TRUE(execute_with_id(db(), "UPDATE photos SET lat = 47, lon = 19.5 WHERE id = ?1", a));
  ASSERT_TRUE(execute_with_id(db(), "UPDATE photos SET lat = 'north', lon = 1 WHERE id = ?1", b));
  auto query = db().prepare(geotag_query);
  ASSERT_TRUE(query);
  auto first = next_geotag_row(*query);
  // Both layers are checked, since an empty inner value would mean no row came at all.
  ASSERT_TRUE(first && *first);
  EXPECT_EQ((*first)->id, a);
  EXPECT_EQ((*first)->lat, 47.0);
  EXPECT_EQ((*first)->lon, 19.5);
  auto second = next_geotag_row(*query);
  // Text in lat is reported as a type mismatch; the row is neither skipped nor read as zero.
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().sqlite.code, SQLITE_MISMATCH);
}

TEST_F(Lists, RecentHistoryIsTheNewestStepsOfThePhotoNewestFirst) {
  const std::int64_t photo = insert("/h/a.jpg");
  const std::int64_t other = insert("/h/b.jpg");
  // Every step has the same time, 1, so only the ids can tell which is newest.
  for (int i = 0; i < 5; ++i) {
    auto add =
        db().prepare("INSERT INTO history (photo, label, settings, at) VALUES (?1, ?2, '{}', 1)");
    ASSERT_TRUE(add);
    ASSERT_TRUE(add->bind(1, photo).bind(2, "step" + std::to_string(i)).execute());
    // The other photo's rows sit between them.
    ASSERT_TRUE(execute_with_id(db(),
                                "INSERT INTO history (photo, label, settings, at) VALUES "
                                "(?1, 'other', '{}', 1)",
                                other));
  }
  auto newest = recent_history(catalog(), photo, 3);
  ASSERT_TRUE(newest) << newest.error().message();
  std::vector<std::string> labels;
  for (const HistoryEntry& e : *newest) labels.push_back(e.label);
  // A limit of 3 over step0 to step4 keeps the last three. Had the limit applied before the photo
  // filter, the other photo's rows would have used up part of it.
  EXPECT_EQ(labels, (std::vector<std::string>{"step4", "step3", "step2"}));

  // A limit above the number of rows gives just the rows there are.
  auto all = recent_history(catalog(), photo, 300);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), 5u);

  // Walked on the photo's index, with no sort of its own.
  auto plan = db().prepare(
      "EXPLAIN QUERY PLAN SELECT id, label, at, settings FROM history WHERE photo = ?1 "
      "ORDER BY id DESC LIMIT ?2");
  ASSERT_TRUE(plan);
  std::string details;
  while (auto row = plan->step()) {
    // An empty row marks the end of the plan; an error ends the loop through its condition.
    if (!*row) break;
    // Column 3 of EXPLAIN QUERY PLAN is the readable detail, after id, parent and an unused
    // column.
    auto detail = plan->column_text(3);
    if (detail) details += std::string(*detail) + ";";
  }
  EXPECT_NE(details.find("history_photo"), std::string::npos) << details;
  // SQLite reports a separate sort as a temporary b-tree. Entries of an index with equal photo
  // values lie in rowid order, so walking it backwards already gives id DESC.
  EXPECT_EQ(details.find("TEMP B-TREE"), std::string::npos) << details;
}

}  // namespace
}  // namespace photo_app::catalog
