#include "library/periodic.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "library/edits.h"
#include "library/housekeeping.h"
#include "library/navigation.h"
#include "library/open.h"
#include "library/testing/fixtures.h"

namespace photo_app::library {
namespace {

using namespace std::chrono_literals;
using testing::LibraryFixture;
using testing::TestPhoto;

// A library of photos on the fake clock, with the passes of the periodic update at hand.
struct PeriodicFixture : LibraryFixture {
  explicit PeriodicFixture(int photos = 3) {
    ids = add_photos(photos);
    reload();
    // Nothing else due unless a test asks: the last edit is now, no scan is wanted.
    editor.last_change = host.monotonic_now();
    editor.scan_revision = library().list_revision;
    editor.scan_started_at = host.monotonic_now();
  }
  void pass() { reload_photos(editor, host); }
  void pass_after(std::chrono::nanoseconds wait) {
    host.advance(wait);
    pass();
  }
  RunningJob job(JobKind kind) {
    return RunningJob{std::make_shared<std::atomic<std::uint32_t>>(0), 1, 10, kind};
  }
  std::vector<std::int64_t> ids;
};

TEST(Slideshow, MovesEveryHalfSecondAtMostAndStopsAtTheLastPhoto) {
  PeriodicFixture f;
  const std::vector<std::int64_t> order = f.listed();
  f.library().current = order[0];
  set_mode(f.editor, f.host, Mode::Slideshow);
  f.editor.slideshow_seconds = 0.2f;
  f.editor.slideshow_playing = true;
  f.editor.slideshow_advanced_at = f.host.monotonic_now();

  f.pass_after(250ms);  // less than the shortest slide
  EXPECT_EQ(f.library().current, order[0]);
  f.pass_after(250ms);
  EXPECT_EQ(f.library().current, order[1]);
  EXPECT_EQ(f.library().selection, std::vector<std::int64_t>{order[1]});
  ASSERT_TRUE(f.editor.loaded_photo);
  EXPECT_EQ(f.editor.loaded_photo->photo_id, order[1]);
  f.pass_after(500ms);
  EXPECT_EQ(f.library().current, order[2]);
  const int notified = f.host.notifications;
  f.pass_after(500ms);  // on the last photo: it stops there, it does not wrap round
  EXPECT_EQ(f.library().current, order[2]);
  EXPECT_FALSE(f.editor.slideshow_playing);
  EXPECT_GT(f.host.notifications, notified);

  // A slideshow outside its mode, or paused, does not move.
  f.library().current = order[0];
  f.editor.slideshow_playing = true;
  set_mode(f.editor, f.host, Mode::Library);
  f.editor.slideshow_playing = true;
  f.pass_after(5s);
  EXPECT_EQ(f.library().current, order[0]);
  EXPECT_TRUE(f.editor.slideshow_playing);
}

TEST(Slideshow, WithNoLibraryOnlyTheSlideshowStepRunsAndStops) {
  PeriodicFixture f;
  f.editor.library.reset();
  f.editor.mode = Mode::Slideshow;
  f.editor.slideshow_playing = true;
  f.editor.slideshow_seconds = 3;
  f.editor.slideshow_advanced_at = f.host.monotonic_now();
  f.pass_after(2s);
  EXPECT_TRUE(f.editor.slideshow_playing);
  f.pass_after(1s);
  EXPECT_FALSE(f.editor.slideshow_playing);
  // No scan, no thumbnail job: those need a library.
  f.pass_after(5s);
  EXPECT_EQ(f.host.pending_background(), 0U);
  EXPECT_TRUE(f.host.started_jobs.empty());
}

TEST(Periodic, ARestingChangeIsWrittenToTheHistoryAtTheNextPass) {
  PeriodicFixture f;
  f.library().current = f.ids[0];
  f.library().selection = {f.ids[0]};
  set_mode(f.editor, f.host, Mode::Edit);
  ASSERT_TRUE(set_rating(f.editor, f.host, 4));
  ASSERT_TRUE(f.library().undo_stack.back().history_pending);
  f.pass_after(500ms);
  EXPECT_TRUE(f.library().undo_stack.back().history_pending);
  f.pass_after(500ms);
  EXPECT_FALSE(f.library().undo_stack.back().history_pending);
}

TEST(Periodic, TheListIsRefreshedOnlyWhileAnImportRuns) {
  PeriodicFixture f;
  const std::int64_t added = f.add_photo(TestPhoto{.name = "new.png"});
  const auto listed = [&] {
    const auto ids = f.listed();
    return std::find(ids.begin(), ids.end(), added) != ids.end();
  };
  f.editor.running_jobs.push_back(f.job(JobKind::Export));
  const int notified = f.host.notifications;
  f.pass_after(600ms);
  EXPECT_FALSE(listed());
  EXPECT_EQ(f.host.notifications, notified + 1);  // job progress is redrawn all the same

  f.editor.running_jobs.push_back(f.job(JobKind::Import));
  f.pass_after(600ms);
  EXPECT_TRUE(listed());

  // At most every 0.5 s.
  const std::int64_t later = f.add_photo(TestPhoto{.name = "later.png"});
  f.pass_after(300ms);
  const auto ids = f.listed();
  EXPECT_EQ(std::find(ids.begin(), ids.end(), later), ids.end());
  f.pass_after(200ms);
  EXPECT_EQ(f.listed().size(), 5U);
}

TEST(MissingFiles, ScansStartOnAListChangeOrAfterAMinuteOneAtATime) {
  PeriodicFixture f(0);
  f.editor.thumbnails_running = true;  // no backfill to refresh rows meanwhile
  const std::int64_t gone = f.add_photo(TestPhoto{.name = "gone.png", .write_file = false});
  const std::int64_t here = f.add_photo(TestPhoto{.name = "here.png"});
  f.reload();  // the list changed since the last scan

  f.pass();
  EXPECT_TRUE(f.editor.scanning_files);
  EXPECT_EQ(f.editor.scan_revision, f.library().list_revision);
  ASSERT_EQ(f.host.pending_background(), 1U);
  f.reload();
  f.pass_after(61s);  // a scan runs: neither the list change nor the minute starts another
  EXPECT_EQ(f.host.pending_background(), 1U);

  const std::uint64_t revision = f.library().view_revision;
  f.host.run_until_idle();
  EXPECT_FALSE(f.editor.scanning_files);
  EXPECT_EQ(f.library().missing, (std::unordered_set<std::int64_t>{gone}));
  for (const auto& row : f.library().photos) EXPECT_EQ(row.missing, row.id == gone);
  EXPECT_EQ(f.library().view_revision, revision + 1);

  // The list changed during that scan: the next pass scans again; then nothing for a minute.
  f.pass();
  ASSERT_EQ(f.host.pending_background(), 1U);
  const int frames = f.host.notifications;
  f.host.run_until_idle();
  EXPECT_EQ(f.library().view_revision, revision + 1);  // the same set changes nothing
  EXPECT_EQ(f.host.notifications, frames);             // and draws no frame
  f.pass_after(59s);
  EXPECT_EQ(f.host.pending_background(), 0U);
  f.pass_after(1s);
  EXPECT_EQ(f.host.pending_background(), 1U);
  (void)here;
}

TEST(MissingFiles, AResultForALibraryNoLongerOpenOnlyEndsTheScan) {
  PeriodicFixture f(0);
  f.add_photo(TestPhoto{.name = "gone.png", .write_file = false});
  f.reload();
  f.pass();
  ASSERT_TRUE(f.editor.scanning_files);
  const std::filesystem::path folder = f.library().catalog.folder();
  const int frames = f.host.notifications;
  apply_missing_files(f.editor, f.host, folder / "elsewhere", {1, 2});
  EXPECT_FALSE(f.editor.scanning_files);
  EXPECT_TRUE(f.library().missing.empty());
  EXPECT_EQ(f.host.notifications, frames);
  // The same folder written with a trailing separator is the open library's.
  apply_missing_files(f.editor, f.host, folder / "", {1});
  EXPECT_EQ(f.library().missing, (std::unordered_set<std::int64_t>{1}));

  f.editor.library.reset();
  f.editor.scanning_files = true;
  f.host.run_until_idle();
  EXPECT_FALSE(f.editor.scanning_files);
}

TEST(MissingFiles, AnythingButAReadableRegularFileIsMissing) {
  base::testing::TempFolder folder;
  const auto file = folder.path() / "a.png";
  testing::write_picture(file, 2, 2);
  std::filesystem::create_directory(folder.path() / "dir");
  std::filesystem::create_symlink(file, folder.path() / "link.png");
  std::filesystem::create_symlink(folder.path() / "none", folder.path() / "dangling.png");
  const std::string too_long(5000, 'x');  // cannot be examined
  const std::vector<std::pair<std::int64_t, std::filesystem::path>> photos = {
      {1, file},
      {2, folder.path() / "dir"},
      {3, folder.path() / "link.png"},
      {4, folder.path() / "dangling.png"},
      {5, folder.path() / "absent.png"},
      {6, folder.path() / too_long},
      {7, ""},
  };
  EXPECT_EQ(check_missing_files_task(photos), (std::unordered_set<std::int64_t>{2, 4, 5, 6, 7}));
}

TEST(MissingFiles, EachDistinctPathIsAskedOnceAndCopiesShareTheAnswer) {
  std::vector<std::filesystem::path> asked;
  const FilePresence present = [&asked](const std::filesystem::path& path) {
    asked.push_back(path);
    return path.filename() == "here.png";
  };
  // Two virtual copies of a missing file, one written with a doubled separator.
  const std::vector<std::pair<std::int64_t, std::filesystem::path>> photos = {
      {1, "/lib/photos/gone.png"},
      {2, "/lib/photos/here.png"},
      {3, "/lib/photos//gone.png"},
      {4, "/lib/photos/here.png"},
  };
  EXPECT_EQ(check_missing_files_task(photos, present), (std::unordered_set<std::int64_t>{1, 3}));
  EXPECT_EQ(asked,
            (std::vector<std::filesystem::path>{"/lib/photos/gone.png", "/lib/photos/here.png"}));

  // Many rows over fewer paths, and none at all.
  asked.clear();
  std::vector<std::pair<std::int64_t, std::filesystem::path>> many;
  std::unordered_set<std::int64_t> expected;
  const FilePresence every_third = [&asked](const std::filesystem::path& path) {
    asked.push_back(path);
    return std::stoi(path.filename().string()) % 3 == 0;
  };
  for (int i = 0; i < 5000; ++i) {
    many.emplace_back(i, "/lib/photos/" + std::to_string(i % 1700));
    if (i % 1700 % 3 != 0) expected.insert(i);
  }
  EXPECT_EQ(check_missing_files_task(many, every_third), expected);
  EXPECT_EQ(asked.size(), 1700u);
  EXPECT_TRUE(check_missing_files_task({}, every_third).empty());
}

TEST(MissingFiles, RunsOfSeparatorsAnywhereNameTheSamePath) {
  // Runs within an eight-character word and across two, leading and in the middle: each row
  // names the same file as the plain path, which is asked once.
  const std::string plain = "/abcdef/hijklmn/p.png";  // separators at 0, 7 and 15
  std::vector<std::pair<std::int64_t, std::filesystem::path>> photos = {{0, plain}};
  for (std::size_t at = 1; at < plain.size(); ++at) {
    if (plain[at - 1] != '/') continue;
    photos.emplace_back(photos.size(), plain.substr(0, at) + "/" + plain.substr(at));
  }
  photos.emplace_back(photos.size(), "///abcdef///hijklmn///p.png");
  photos.emplace_back(photos.size(), "/abcdef/hijklmn/q.png");  // another file
  std::vector<std::filesystem::path> asked;
  const FilePresence present = [&asked](const std::filesystem::path& path) {
    asked.push_back(path);
    return false;
  };
  EXPECT_EQ(check_missing_files_task(photos, present).size(), photos.size());
  EXPECT_EQ(asked, (std::vector<std::filesystem::path>{plain, "/abcdef/hijklmn/q.png"}));
}

TEST(MissingFiles, AnotherLibraryIsCheckedAtTheNextPass) {
  PeriodicFixture f(1);
  f.pass();
  ASSERT_EQ(f.host.pending_background(), 0U);  // the list was checked a moment ago
  LibraryFixture other;
  other.add_photos(1);
  ASSERT_TRUE(open_library(f.editor, f.host, other.library_folder()));
  f.host.run_until_idle();  // the tidy that every open starts
  f.pass();
  EXPECT_TRUE(f.editor.scanning_files);
  EXPECT_EQ(f.host.pending_background(), 1U);
}

TEST(Thumbnails, TheBackfillStartsOnlyMoreThanOnePointTwoSecondsAfterTheLastEdit) {
  PeriodicFixture f;
  f.pass_after(1s + 200'000'000ns);
  EXPECT_TRUE(f.host.started_jobs.empty());
  f.pass_after(1ns);
  EXPECT_EQ(f.host.started_jobs, std::vector<std::string>{"thumbnails"});
  EXPECT_TRUE(f.editor.thumbnails_running);
  f.pass_after(5s);  // one at a time
  EXPECT_EQ(f.host.started_jobs.size(), 1U);

  // The job ends: the next pass starts another; an edit postpones it.
  f.host.run_until_idle();
  EXPECT_FALSE(f.editor.thumbnails_running);
  f.library().selection = {f.ids[0]};
  ASSERT_TRUE(set_rating(f.editor, f.host, 2));
  f.pass_after(1s);
  EXPECT_EQ(f.host.started_jobs.size(), 1U);
  f.pass_after(1s);
  EXPECT_EQ(f.host.started_jobs.size(), 2U);
}

TEST(Thumbnails, AStartThatFailsLetsALaterPassTryAgain) {
  PeriodicFixture f;
  f.host.job_start = testing::JobStart::Fail;
  f.pass_after(2s);
  ASSERT_EQ(f.host.started_jobs.size(), 1U);
  EXPECT_TRUE(f.editor.thumbnails_running);
  f.host.run_until_idle();  // the result channel closed empty
  EXPECT_FALSE(f.editor.thumbnails_running);
  const auto logs = f.host.logs();
  ASSERT_FALSE(logs.empty());
  EXPECT_EQ(logs.back().target, "doc::jobs");
  EXPECT_TRUE(logs.back().message.starts_with("could not start a job thread: "));

  f.host.job_start = testing::JobStart::TestThread;
  f.pass_after(500ms);
  EXPECT_EQ(f.host.started_jobs.size(), 2U);
}

TEST(Periodic, ALargerPreviewIsRenderedWhenTheCanvasNeedsOne) {
  PeriodicFixture f;
  f.library().current = f.ids[0];
  set_mode(f.editor, f.host, Mode::Edit);
  LoadedPhoto& photo = *f.editor.loaded_photo;
  photo.preview = Preview{.long_edge = 512};
  const auto refreshes = [&] {
    return std::count(f.host.canvas_calls.begin(), f.host.canvas_calls.end(), "refresh_preview");
  };
  const auto before = refreshes();
  f.host.long_edge = 512;
  f.pass_after(500ms);
  EXPECT_EQ(refreshes(), before);
  f.host.long_edge = 1024;
  photo.render_in_flight = true;
  f.pass_after(500ms);
  EXPECT_EQ(refreshes(), before);
  photo.render_in_flight = false;
  f.pass_after(500ms);
  EXPECT_EQ(refreshes(), before + 1);
  photo.preview.reset();  // none rendered yet: the first render is the canvas's to ask for
  f.pass_after(500ms);
  EXPECT_EQ(refreshes(), before + 1);
}

}  // namespace
}  // namespace photo_app::library
