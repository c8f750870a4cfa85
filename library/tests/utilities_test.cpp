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
using base::testing::write_text;
using testing::LibraryFixture;

// A small file, with its folders.
void put(const fs::path& path) {
  fs::create_directories(path.parent_path());
  write_text(path, "x");
}

TEST(FileStemString, NamesAsTheTitleBarShowsThem) {
  struct Case {
    const char* path;
    const char* stem;
  };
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
  auto second = summaries.next();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->id, ids[2]);
  EXPECT_EQ(second->settings.exposure, 1.5f);
  EXPECT_FALSE(summaries.next());
  EXPECT_FALSE(summaries.next());
}

TEST(CleanStalePreviews, DeletesOnlyPreviewFilesNoCurrentKeyClaims) {
  LibraryFixture f;
  const auto a = f.add_photo({.name = "a.png"});
  const auto b = f.add_photo({.name = "b.png"});
  const std::string key_a = "0123456789ab", old_a = "ba9876543210", key_b = "aaaaaaaaaaaa";
  f.exec(fmt::format("UPDATE photos SET thumb = '{}' WHERE id = {}", key_a, a));
  f.exec(fmt::format("UPDATE photos SET thumb = 'unreadable' WHERE id = {}", b));
  const fs::path folder = f.library_folder();
  const fs::path bucket_a = catalog::preview_path(folder, a, key_a).parent_path();
  const std::vector<fs::path> kept = {
      catalog::preview_path(folder, a, key_a),
      bucket_a / "notes.txt",
      bucket_a / fmt::format("{}-{}.png", a, old_a),
      bucket_a / fmt::format("{}-ABCDEF012345.jpg", a),  // not a key of ours
      bucket_a / fmt::format("x{}-{}.jpg", a, old_a),
      folder / "previews" / "readme.jpg",
  };
  const std::vector<fs::path> stale = {
      catalog::preview_path(folder, a, old_a),
      catalog::preview_path(folder, b, key_b),  // b's key is "unreadable": nothing is current
      catalog::preview_path(folder, 4242, key_a),
      bucket_a / fmt::format("{}-{}.jpg", b, key_a),  // a key of another photo's id
      folder / "previews" / fmt::format("{}-{}.jpg", a, old_a),
  };
  for (const auto& path : kept) put(path);
  for (const auto& path : stale) put(path);

  clean_stale_previews(folder, f.host);
  for (const auto& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
  for (const auto& path : stale) EXPECT_FALSE(fs::exists(path)) << path;
  EXPECT_TRUE(f.host.logs().empty());
}

TEST(CleanStalePreviews, RunsInTheBackgroundAfterAnOpenAndLogsAFolderItCannotOpen) {
  LibraryFixture f;
  const auto a = f.add_photo({});
  const fs::path stale = catalog::preview_path(f.library_folder(), a, "0123456789ab");
  put(stale);
  ASSERT_TRUE(open_library(f.editor, f.host, f.library_folder()));
  EXPECT_TRUE(fs::exists(stale));  // nothing ran on the UI thread
  f.host.run_until_idle();
  EXPECT_FALSE(fs::exists(stale));

  clean_stale_previews(f.folder.path() / "missing.tarnu", f.host);
  const auto logs = f.host.logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].target, "photo_app::editor");
  EXPECT_EQ(logs[0].level, LogLevel::Warn);
  EXPECT_TRUE(logs[0].message.starts_with("stale previews were not cleaned up: "))
      << logs[0].message;
}

}  // namespace
}  // namespace photo_app::library
