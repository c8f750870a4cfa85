// The preview tidy every open starts, on fixture libraries with file times set by the test.
// (The missing-file check is tested with the periodic update that starts it.)
#include "library/housekeeping.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/tests/temp_folder.h"
#include "catalog/previews.h"
#include "library/open.h"
#include "library/testing/fixtures.h"

namespace photo_app::library {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::LibraryFixture;

// Old and fresh preview files are laid out in a fixture library, the tidy runs, and what is left
// on disk is compared with what should stay. Files are aged back from this fixed time and the same
// time is handed to the tidy, so the age limit can be tested to the second. The last test goes
// through open_library, which is given no time, and so ages its file from the real clock.
const auto kNow = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));

// A small file with its folders, last written `age` before kNow.
void put(const fs::path& path, std::chrono::seconds age) {
  fs::create_directories(path.parent_path());
  base::testing::write_text(path, "x");
  // The time is set after the write, which would otherwise stamp the file with the present.
  // from_sys converts because file times count on their own clock. A negative age puts the file
  // after kNow.
  fs::last_write_time(path, std::chrono::file_clock::from_sys(kNow - age));
}

TEST(TidyPreviews, RemovesOldFilesThatNoCurrentPreviewNamesInsideTheGroupFoldersOnly) {
  LibraryFixture f;
  const std::int64_t a = f.add_photo({.name = "a.png"});
  const std::int64_t b = f.add_photo({.name = "b.png"});
  const std::string key = "0123456789ab", old_key = "ba9876543210";
  f.exec(fmt::format("UPDATE photos SET thumb = '{}' WHERE id = {}", key, a));
  f.exec(fmt::format("UPDATE photos SET thumb = 'unreadable' WHERE id = {}", b));
  const fs::path folder = f.library_folder();
  const fs::path group = catalog::preview_path(folder, a, key).parent_path();
  struct Case {
    fs::path path;
    std::chrono::seconds age;
    bool stays;
  };
  // The limit is 600 s: files aged 600 s and 601 s go, one aged 599 s stays. The last file is far
  // older and stays because it lies directly in previews, not in a group folder.
  const std::vector<Case> cases = {
      {catalog::preview_path(folder, a, key), 100'000s, true},   // the current preview
      {catalog::preview_path(folder, a, old_key), 600s, false},  // edited since
      {catalog::preview_path(folder, a, old_key).replace_extension(".jpg.part"), 600s, false},
      {catalog::preview_path(folder, b, key), 600s, false},  // its thumb is "unreadable"
      {catalog::preview_path(folder, b, old_key), 599s, true},
      {group / "notes.txt", 601s, false},
      {group / "written-later.jpg", -30s, true},  // after the time read
      {folder / "previews" / fmt::format("{}-{}.jpg", a, old_key), 100'000s, true},
  };
  for (const Case& c : cases) put(c.path, c.age);

  tidy_previews_task(folder, f.host, {}, kNow);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(c.path), c.stays) << c.path;
  EXPECT_TRUE(f.host.logs().empty());
}

TEST(TidyPreviews, LinksAreNeitherFollowedNorRemoved) {
  LibraryFixture f;
  base::testing::TempFolder elsewhere;
  const fs::path target = elsewhere / "keep.jpg";
  const fs::path inner = elsewhere / "07/keep.jpg";
  // Both files are far past the age limit, so only the refusal to follow links keeps them.
  put(target, 100'000s);
  put(inner, 100'000s);
  const fs::path previews = f.library_folder() / "previews";
  fs::create_directories(previews / "07");
  fs::create_directory_symlink(elsewhere.path(), previews / "08");  // a linked group folder
  fs::create_directory_symlink(elsewhere / "07", previews / "07/linked-folder");
  fs::create_symlink(target, previews / "07/9-0123456789ab.jpg");  // a linked file

  tidy_previews_task(f.library_folder(), f.host, {}, kNow);
  EXPECT_TRUE(fs::exists(target));
  EXPECT_TRUE(fs::exists(inner));
  // is_symlink looks at the link itself while exists follows it, so a removed link would show here
  // even with its target untouched.
  EXPECT_TRUE(fs::is_symlink(previews / "08"));
  EXPECT_TRUE(fs::is_symlink(previews / "07/linked-folder"));
  EXPECT_TRUE(fs::is_symlink(previews / "07/9-0123456789ab.jpg"));
}

TEST(TidyPreviews, ALockedCatalogueRemovesNothingAndIsLogged) {
  LibraryFixture f;
  const fs::path stale = catalog::preview_path(f.library_folder(), 1, "0123456789ab");
  put(stale, 100'000s);
  // The fixture's connection keeps the file to itself until it lets go.
  f.exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE photos SET rating = rating;");
  catalog::CatalogOptions options;
  // The tidy reads the catalogue over a connection of its own, so it meets the lock; the short
  // timeout makes it give up soon.
  options.connection.busy_timeout = 50ms;
  tidy_previews_task(f.library_folder(), f.host, options, kNow);
  // SQLite gives up an exclusive lock only at the next read after the mode returns to NORMAL,
  // hence the closing SELECT.
  f.exec("COMMIT; PRAGMA locking_mode = NORMAL; SELECT count(*) FROM photos;");

  EXPECT_TRUE(fs::exists(stale));
  const auto logs = f.host.logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].target, "photo_app::editor");
  EXPECT_EQ(logs[0].level, LogLevel::Warn);
  EXPECT_TRUE(logs[0].message.starts_with("could not tidy the thumbnails: ")) << logs[0].message;
}

TEST(TidyPreviews, RunsInTheBackgroundAfterAnOpen) {
  LibraryFixture f;
  const std::int64_t a = f.add_photo({});
  const fs::path stale = catalog::preview_path(f.library_folder(), a, "0123456789ab");
  fs::create_directories(stale.parent_path());
  base::testing::write_text(stale, "x");
  fs::last_write_time(stale, fs::file_time_type::clock::now() - 1h);
  ASSERT_TRUE(open_library(f.editor, f.host, f.library_folder()));
  EXPECT_TRUE(fs::exists(stale));  // nothing ran on the UI thread
  // The open only queued the tidy; the host runs it here.
  f.host.run_until_idle();
  EXPECT_FALSE(fs::exists(stale));
}

}  // namespace
}  // namespace photo_app::library
