/*
 * Checks three small helpers: the display name taken from a path, the JSON form of an id list, and
 * the sequence that reads photo summaries from the catalog. The first two are plain input and
 * output tables; the third changes the catalog between reads.
 */
#include "library/utilities.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/json/write.h"
#include "catalog/previews.h"
#include "library/open.h"
#include "library/testing/fixtures.h"

namespace photo_app::library {
namespace {

namespace fs = std::filesystem;
using testing::LibraryFixture;

TEST(FileStemString, NamesAsTheTitleBarShowsThem) {
  struct Case {
    const char* path;
    const char* stem;
  };
  // Just the last extension goes, a trailing slash is ignored, and a path ending in ".." is shown
  // whole. The stray byte E9 becomes EF BF BD, the UTF-8 form of the replacement character.
  for (const Case& c :
       {Case{"/", "/"}, Case{"photos.tarnu", "photos"}, Case{".hidden", ".hidden"},
        Case{"a.b.c", "a.b"}, Case{"/home/ann/Summer.tarnu", "Summer"},
        Case{"/home/ann/Summer.tarnu/", "Summer"}, Case{"/home/ann/..", "/home/ann/.."},
        Case{"name.", "name"}, Case{"noext", "noext"}, Case{"", ""},
        Case{"/p/caf\xe9.tarnu", "caf\xef\xbf\xbd"}}) {
    EXPECT_EQ(file_stem_string(c.path), c.stem) << c.path;
  }
}

TEST(IdsToJson, NullOnlyWithoutAList) {
  EXPECT_TRUE(ids_to_json(std::nullopt).is_null());
  EXPECT_EQ(base::json::write_compact(ids_to_json(std::vector<std::int64_t>{})), "[]");
  // The last id is 2^53 + 1, which a double can't hold; passing through one would print a final 2.
  EXPECT_EQ(base::json::write_compact(
                ids_to_json(std::vector<std::int64_t>{3, -7, 9'007'199'254'740'993})),
            "[3,-7,9007199254740993]");
}

TEST(PhotoSummaries, SkipsPhotosThatAreGoneAndReadsOnlyWhenAsked) {
  LibraryFixture f;
  const auto ids = f.add_photos(3);
  catalog::PhotoEdits edits = f.stored(ids[2]);
  edits.settings.exposure = 1.5f;
  ASSERT_TRUE(catalog::save_photo(f.catalog(), ids[2], edits));
  f.exec(fmt::format("DELETE FROM photos WHERE id = {}", ids[1]));

  auto summaries = photo_summaries(std::vector{ids[0], ids[1], ids[2]}, f.catalog());
  auto first = summaries.next();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->id, ids[0]);
  EXPECT_EQ(first->path, f.folder.path() / "photos" / "p01.png");
  // Reading is lazy: a photo deleted after the sequence was made but before it is reached is
  // skipped too.
  f.exec(fmt::format("DELETE FROM photos WHERE id = {}", ids[0]));
  // ids[1] was deleted before the sequence was made, so the next photo found is ids[2].
  auto second = summaries.next();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->id, ids[2]);
  EXPECT_EQ(second->settings.exposure, 1.5f);
  EXPECT_FALSE(summaries.next());
  // Asking again after the end must stay at the end.
  EXPECT_FALSE(summaries.next());
}

}  // namespace
}  // namespace photo_app::library
