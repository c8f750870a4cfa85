// Previews and thumbnails: keys, the backfill job on the fixture library (files checked with
// exiftool and ImageMagick), an edit racing a render, failed renders that no longer hold up
// older photos, the display cache, and a library's picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "catalog/previews.h"
#include "library/errors.h"
#include "library/jobs/previews.h"
#include "library/testing/fixtures.h"
#include "library/thumbnails.h"
#include "settings/write_json.h"

namespace photo_app::library {
namespace {

namespace fs = std::filesystem;
using testing::LibraryFixture;
using testing::TestPhoto;

// Reads the catalog and not the listed row, so it shows what was really stored. A failed read
// marks the test as failed but lets it go on, and the fallback avoids touching an absent photo.
std::string stored_thumb(LibraryFixture& f, std::int64_t id) {
  auto photo = catalog::read_photo(f.catalog(), id);
  EXPECT_TRUE(photo);
  return photo ? photo->thumb : "";
}

// Gives the settings as text, the form in which store_preview takes the settings a render started
// from.
std::string stored_settings(LibraryFixture& f, std::int64_t id) {
  auto photo = catalog::read_photo(f.catalog(), id);
  EXPECT_TRUE(photo);
  return photo ? settings::settings_to_json(photo->settings) : "";
}

// Runs one backfill through the job seam to its end.
void run_backfill(LibraryFixture& f, PreviewEncoder encode = encode_preview) {
  // The ASSERT macros return from the enclosing function, which is why this helper returns
  // nothing. A failure here ends the helper but not the calling test.
  ASSERT_TRUE(start_thumbnail_backfill(f.editor, f.host, std::move(encode)));
  f.host.run_until_idle();
  // The mark must be down again, or the next call would be refused as a second run.
  ASSERT_FALSE(f.editor.thumbnails_running);
}

// The key depends on the settings alone, so photos with equal settings share one and the id in the
// file name keeps them apart.
TEST(PreviewKeys, EqualSettingsEqualKeysOfTwelveHexDigits) {
  settings::Settings a;
  settings::Settings b;
  b.exposure = 0.5f;
  const std::string key = settings_fingerprint(a);
  EXPECT_EQ(key, settings_fingerprint(settings::Settings{}));
  EXPECT_NE(key, settings_fingerprint(b));
  EXPECT_TRUE(catalog::is_preview_key(key)) << key;
  // The group folder is the last two digits of the id, padded to two: 1234 goes to 34 and 7 goes
  // to 07.
  EXPECT_EQ(catalog::preview_path("/lib", 1234, "0123456789ab"),
            fs::path("/lib/previews/34/1234-0123456789ab.jpg"));
  EXPECT_EQ(catalog::preview_path("/lib", 7, key).parent_path(), fs::path("/lib/previews/07"));
}

TEST(ThumbnailBackfill, StoresPlainJpegsAndMarksUnreadableFiles) {
  LibraryFixture f;
  const std::int64_t big = f.add_photo({.name = "big.png", .width = 1200, .height = 900});
  const std::int64_t small = f.add_photo({.name = "small.png", .width = 8, .height = 6});
  const std::int64_t broken = f.add_photo({.name = "broken.png"});
  // Overwrites the picture that add_photo wrote, so the catalog still lists a photo whose file
  // cannot be decoded.
  base::testing::write_text(f.folder.path() / "photos/broken.png", "not a picture");
  // Here the photo is in the catalog but its file was never written, the second way to be
  // unreadable.
  const std::int64_t gone = f.add_photo({.name = "gone.png", .write_file = false});
  f.reload();

  run_backfill(f);
  EXPECT_EQ(f.host.started_jobs, std::vector<std::string>{"thumbnails"});
  const std::string key = settings_fingerprint(settings::Settings{});
  EXPECT_EQ(stored_thumb(f, big), key);
  EXPECT_EQ(stored_thumb(f, small), key);
  // Marking the photo takes it out of the waiting ones; left unmarked, it would be tried again on
  // each run.
  EXPECT_EQ(stored_thumb(f, broken), catalog::unreadable_thumb);
  EXPECT_EQ(stored_thumb(f, gone), catalog::unreadable_thumb);
  // The listed rows took the new keys.
  EXPECT_EQ(f.library().find_row(big)->thumb, key);
  EXPECT_EQ(f.library().find_row(broken)->thumb, catalog::unreadable_thumb);
  EXPECT_TRUE(doc::jobs::job_snapshots(f.editor.jobs).empty());

  const fs::path file = catalog::preview_path(f.library_folder(), big, key);
  ASSERT_TRUE(fs::exists(file));
  // The checks from here on need outside programs, so those that need none come first.
  ZV_REQUIRE_TOOLS(base::testing::have_tool("exiftool") && base::testing::have_tool("identify"),
                   "exiftool and ImageMagick");
  // The longer side is brought to 512, and 900 x 512 / 1200 gives 384. The last number is the JPEG
  // quality that ImageMagick estimates.
  const auto size = base::testing::run_tool({"identify", "-format", "%w %h %Q", file.string()});
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, "512 384 82");
  // The -G option prints each tag's group in brackets, so a missing bracketed name means that kind
  // of metadata is not in the file.
  const auto groups = base::testing::run_tool({"exiftool", "-G", "-s", file.string()});
  ASSERT_TRUE(groups);
  for (const char* group : {"[EXIF]", "[XMP]", "[ICC_Profile]"}) {
    EXPECT_EQ(groups->find(group), std::string::npos) << group << "\n" << *groups;
  }
  // Nothing waits any more: the next run handles nothing.
  run_backfill(f);
  // The total still stands at 1 from the first run, so a run with nothing to do does not ask for a
  // redraw.
  EXPECT_EQ(f.host.notifications, 1);
}

// Replays the race by hand: note the settings, render, edit the photo, then try to store. The
// stale picture must be refused, leaving neither a file nor a key.
TEST(ThumbnailBackfill, AnEditDuringTheRenderStoresNothing) {
  LibraryFixture f;
  const std::int64_t id = f.add_photo({.width = 64, .height = 48});
  // Must be read before the edit, since store_preview compares it with what the catalog holds at
  // the time of storing.
  const std::string before = stored_settings(f, id);
  auto picture = load_image_file(f.folder.path() / "photos/photo.png", true, 1024);
  ASSERT_TRUE(picture);
  auto jpeg = encode_preview(*picture, settings::Settings{});
  ASSERT_TRUE(jpeg) << jpeg.error();

  settings::Settings edited;
  edited.exposure = 1.0f;
  ASSERT_TRUE(catalog::update_photo_settings(f.catalog(), id, settings_json(edited), true, 1));
  const std::string old_key = settings_fingerprint(settings::Settings{});
  // The stored settings no longer match the noted ones, so the result of the render is turned
  // down.
  EXPECT_FALSE(store_preview(f.catalog(), id, old_key, *jpeg, before));
  EXPECT_FALSE(fs::exists(catalog::preview_path(f.library_folder(), id, old_key)));
  EXPECT_EQ(stored_thumb(f, id), "");

  // The refusal leaves the photo waiting, so an ordinary run picks it up with the edited settings.
  run_backfill(f);
  EXPECT_EQ(stored_thumb(f, id), settings_fingerprint(edited));
}

// The encoder cannot see ids, so each photo gets its own width and the eight newest fail by it.
TEST(ThumbnailBackfill, FailedRendersDoNotHoldUpOlderPhotos) {
  LibraryFixture f;
  std::vector<std::int64_t> ids;
  for (std::uint32_t i = 0; i < 10; ++i) {
    // Widths run from 20 to 29, so width minus 20 is the index in ids. Pictures this small reach
    // the encoder at their own width.
    ids.push_back(f.add_photo({.name = fmt::format("p{}.png", i), .width = 20 + i}));
  }
  std::set<std::uint32_t> failing_widths;
  // Indexes 2 to 9, the eight added last, which a run takes first.
  for (std::uint32_t i = 2; i < 10; ++i) failing_widths.insert(20 + i);
  // The set is captured by reference, so copies of this encoder handed to later runs still see
  // widths erased from it.
  const PreviewEncoder encode =
      [&failing_widths](
          const render::SourcePixels& picture,
          const settings::Settings& settings) -> base::Result<imageio::Bytes, std::string> {
    if (failing_widths.contains(picture.width)) return base::fail(std::string("render failed"));
    return encode_preview(picture, settings);
  };

  // The two older photos would have rendered but stay empty as well: the eight failures used up
  // the whole run. The record of failures is what lets the next run get past them.
  run_backfill(f, encode);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(stored_thumb(f, ids[i]), "") << i;
  EXPECT_EQ(f.library().failed_previews.size(), 8u);
  // The next run leaves the eight out and reaches the older two.
  run_backfill(f, encode);
  const std::string key = settings_fingerprint(settings::Settings{});
  EXPECT_EQ(stored_thumb(f, ids[0]), key);
  EXPECT_EQ(stored_thumb(f, ids[1]), key);
  // Their settings are unchanged, so the recorded failures are not tried again.
  for (std::size_t i = 2; i < 10; ++i) EXPECT_EQ(stored_thumb(f, ids[i]), "") << i;

  // A photo whose settings change is taken again; one that renders now leaves the record.
  settings::Settings edited;
  // A failure is remembered for the settings it happened with, so an edit is enough to make the
  // photo eligible again.
  edited.exposure = 0.5f;
  ASSERT_TRUE(catalog::update_photo_settings(f.catalog(), ids[9], settings_json(edited), true, 1));
  // 29 is 20 + 9, the width of ids[9], which may now render while the other seven still fail.
  failing_widths.erase(29);
  run_backfill(f, encode);
  EXPECT_EQ(stored_thumb(f, ids[9]), settings_fingerprint(edited));
  EXPECT_EQ(f.library().failed_previews.size(), 7u);
  EXPECT_FALSE(f.library().failed_previews.contains(ids[9]));
}

TEST(ThumbnailBackfill, AFailedStartClearsTheMarkAndACancelledJobRendersNothing) {
  LibraryFixture f;
  const std::int64_t id = f.add_photo({});
  // The start call itself still succeeds; the failure arrives later, while the host runs its
  // queue. If the mark stayed up then, no further backfill could start.
  f.host.job_start = testing::JobStart::Fail;
  ASSERT_TRUE(start_thumbnail_backfill(f.editor, f.host));
  f.host.run_until_idle();
  EXPECT_FALSE(f.editor.thumbnails_running);

  f.host.job_start = testing::JobStart::TestThread;
  ASSERT_TRUE(start_thumbnail_backfill(f.editor, f.host));
  EXPECT_FALSE(start_thumbnail_backfill(f.editor, f.host));  // one at a time
  // Cancelled before the host has run anything, so the job finds the request before its first
  // render.
  doc::jobs::cancel_job(f.editor.jobs, doc::jobs::job_snapshots(f.editor.jobs).back().id);
  f.host.run_until_idle();
  EXPECT_FALSE(f.editor.thumbnails_running);
  // The photo's file is good, so its empty key comes from the cancellation and not from a failed
  // render.
  EXPECT_EQ(stored_thumb(f, id), "");
}

// A caller draws whatever comes back, so an old picture is preferred to a gap. Null means that
// nothing is cached for the photo.
TEST(Thumbnail, ReadsInTheBackgroundAndKeepsTheOldPictureUntilTheNewOneIsRead) {
  LibraryFixture f;
  const std::int64_t id = f.add_photo({.width = 40, .height = 30});
  const std::int64_t broken = f.add_photo({.name = "broken.png"});
  base::testing::write_text(f.folder.path() / "photos/broken.png", "not a picture");
  run_backfill(f);
  const std::string first_key = stored_thumb(f, id);

  // The first ask queues a read and the second finds it under way, so the count below stays at 1.
  EXPECT_EQ(thumbnail(f.editor, f.host, id, first_key), nullptr);
  EXPECT_EQ(thumbnail(f.editor, f.host, id, first_key), nullptr);
  EXPECT_EQ(f.host.pending_background(), 1u);  // one read per photo at a time
  f.host.run_until_idle();
  const auto first = thumbnail(f.editor, f.host, id, first_key);
  ASSERT_NE(first, nullptr);
  // A render may enlarge a small picture up to twice its size.
  EXPECT_EQ(std::pair(first->width, first->height), std::pair(80u, 60u));
  EXPECT_EQ(thumbnail(f.editor, f.host, id, ""), first);  // no key yet: what was cached

  settings::Settings edited;
  edited.exposure = -1.0f;
  ASSERT_TRUE(catalog::update_photo_settings(f.catalog(), id, settings_json(edited), true, 1));
  run_backfill(f);
  const std::string second_key = stored_thumb(f, id);
  ASSERT_NE(second_key, first_key);
  // The key differs from the cached one, so a new read is queued while the old picture is still
  // handed out.
  EXPECT_EQ(thumbnail(f.editor, f.host, id, second_key), first);
  f.host.run_until_idle();
  const auto second = thumbnail(f.editor, f.host, id, second_key);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // Compares the blue byte of the first pixel, enough to show that the picture was rendered with
  // the lower exposure.
  EXPECT_LT(second->pixels[2], first->pixels[2]);  // a stop darker

  // No file is read for these keys, and a key that is no preview key names no file.
  EXPECT_EQ(thumbnail(f.editor, f.host, broken, catalog::unreadable_thumb), nullptr);
  // Keys become part of a file path, so the form is checked before a path is built and nothing is
  // queued.
  EXPECT_EQ(thumbnail(f.editor, f.host, broken, "../../../etc"), nullptr);
  EXPECT_EQ(f.host.pending_background(), 0u);
  // A missing file leaves the cache as it was, and is read again next time.
  EXPECT_EQ(thumbnail(f.editor, f.host, broken, "0123456789ab"), nullptr);
  f.host.run_until_idle();
  EXPECT_FALSE(f.library().thumbnails.contains(broken));
  EXPECT_EQ(thumbnail(f.editor, f.host, broken, "0123456789ab"), nullptr);
  // The failed read left no mark behind, so asking once more queues a new one.
  EXPECT_EQ(f.host.pending_background(), 1u);
}

std::shared_ptr<const imageio::Rgba8Picture> picture_of(std::uint32_t w, std::uint32_t h) {
  auto picture = std::make_shared<imageio::Rgba8Picture>();
  picture->width = w;
  picture->height = h;
  // Four bytes a pixel. The width is widened first so that the product is not worked out in 32
  // bits.
  picture->pixels.resize(std::size_t{w} * h * 4);
  return picture;
}

// put() returns the pictures that leave, whether pushed out or replaced, so that the caller can
// release what it made from them.
TEST(ThumbnailCache, TheLeastRecentlyAskedLeaveFirstAndEveryPictureThatLeavesIsHandedBack) {
  ThumbnailCache cache(3 * 400);  // three pictures of 10 x 10
  std::vector<std::shared_ptr<const imageio::Rgba8Picture>> p;
  for (int i = 0; i < 5; ++i) p.push_back(picture_of(10, 10));
  EXPECT_TRUE(cache.put(1, {"k", p[0]}).empty());
  EXPECT_TRUE(cache.put(2, {"k", p[1]}).empty());
  EXPECT_TRUE(cache.put(3, {"k", p[2]}).empty());
  ASSERT_NE(cache.ask(1), nullptr);  // 2 is now the least recently asked
  // Four pictures would need 1,600 bytes against 1,200, so one has to go, and the ask above saved
  // photo 1.
  EXPECT_EQ(cache.put(4, {"k", p[3]}), std::vector{p[1]});
  EXPECT_FALSE(cache.contains(2));
  // The new picture is as large as the old one, so nothing else is pushed out and the replaced
  // picture is the one returned.
  EXPECT_EQ(cache.put(3, {"k2", p[4]}), std::vector{p[2]});  // replaced under a new key
  EXPECT_EQ(cache.ask(3)->key, "k2");
  EXPECT_EQ(cache.pixel_bytes(), 1200u);
  // 20 x 20 x 4 is 1,600 bytes, more than the whole budget. The other three leave, and the
  // newcomer stays because a picture just read must be there to show.
  EXPECT_EQ(cache.put(5, {"k", picture_of(20, 20)}).size(), 3u);  // alone over the budget, kept
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.ask(9), nullptr);
}

TEST(Thumbnail, AHundredThousandPhotosAskedInTurnStayWithinTheBudget) {
  LibraryFixture f;
  const fs::path folder = f.library_folder();
  const std::string key = "0123456789ab";
  constexpr std::int64_t kPhotos = 100'000;
  // 76,800 bytes for each picture; the budget divided by this gives how many fit.
  const std::size_t each = 160 * 120 * 4;
  const imageio::Rgba8Picture* first = nullptr;
  for (std::int64_t id = 1; id <= kPhotos; ++id) {
    // Asking first marks the photo as being read, the state in which a real completion finds it.
    ASSERT_EQ(thumbnail(f.editor, f.host, id, key), nullptr);
    auto picture = picture_of(160, 120);
    // Taken before the picture is moved away and used later only to compare addresses.
    if (id == 1) first = picture.get();
    // The read's completion, as the background read of a stored preview gives it.
    photo_load_task(f.editor, f.host, folder, id, key, std::move(picture));
    ASSERT_LE(f.library().thumbnails.pixel_bytes(), kThumbnailCacheBytes);
  }
  const std::size_t kept = kThumbnailCacheBytes / each;
  EXPECT_EQ(f.library().thumbnails.size(), kept);
  // Each picture that no longer fits must have been passed to the host, and the first one stored
  // is the first to go.
  ASSERT_EQ(f.host.dropped_thumbnails.size(), kPhotos - kept);
  EXPECT_EQ(f.host.dropped_thumbnails.front(), first);
  EXPECT_NE(thumbnail(f.editor, f.host, kPhotos, key), nullptr);
  // An evicted photo shows its shade and is read again.
  const std::size_t reads = f.host.pending_background();
  EXPECT_EQ(thumbnail(f.editor, f.host, 1, key), nullptr);
  EXPECT_EQ(f.host.pending_background(), reads + 1);
}

TEST(Thumbnail, AFailedReadDrawsNoFrameAndTheNextAskReadsAgain) {
  LibraryFixture f;
  const std::int64_t id = f.add_photo({});
  const std::string key = "0123456789ab";  // no such file
  // A render that asks on every frame, over four passes of the periodic update (2 s).
  for (int pass = 0; pass < 4; ++pass) {
    const int frames = f.host.notifications;
    EXPECT_EQ(thumbnail(f.editor, f.host, id, key), nullptr);
    EXPECT_EQ(f.host.pending_background(), 1u);
    f.host.run_until_idle();
    // A redraw would ask for the thumbnail again and queue another failing read, so notifying here
    // would keep frames and reads going without end.
    EXPECT_EQ(f.host.notifications, frames) << "pass " << pass;
    // A mark left behind would make later asks believe that a read is still under way.
    EXPECT_FALSE(f.library().thumbnails_reading.contains(id));
    f.host.advance(std::chrono::milliseconds(500));
  }
  EXPECT_FALSE(f.library().thumbnails.contains(id));
}

// Files are looked for inside the group folders and ranked by write time. The size limit applies
// after the newest is chosen, so an oversized newest gives no picture instead of the older one.
TEST(LibraryPicture, TheNewestPreviewUnlessItIsLargerThanFourMebibytes) {
  base::testing::TempFolder temp;
  EXPECT_FALSE(library_picture(temp.path()));
  const fs::path older = temp / "previews/01/1-0123456789ab.jpg";
  const fs::path newer = temp / "previews/02/2-0123456789ab.jpg";
  fs::create_directories(older.parent_path());
  fs::create_directories(newer.parent_path());
  base::testing::write_text(older, "older");
  base::testing::write_text(newer, "newer");
  // Given the latest time of the three below, so it would win if files directly under previews
  // counted.
  base::testing::write_text(temp / "previews/stray.jpg", "not in a folder");
  const auto now = fs::file_time_type::clock::now();
  // Set by hand, because files written moments apart could carry equal times.
  fs::last_write_time(older, now - std::chrono::hours(2));
  fs::last_write_time(newer, now - std::chrono::hours(1));
  fs::last_write_time(temp / "previews/stray.jpg", now);
  const auto picture = library_picture(temp.path());
  ASSERT_TRUE(picture);
  EXPECT_EQ(std::string(picture->begin(), picture->end()), "newer");

  // The limit is inclusive: exactly this size is accepted and one byte more is not.
  base::testing::write_text(newer, std::string(kLibraryPictureLimit, 'x'));
  // Writing the file renewed its time, so it is put back to an hour ago, still newer than the
  // other.
  fs::last_write_time(newer, now - std::chrono::hours(1));
  EXPECT_EQ(library_picture(temp.path())->size(), kLibraryPictureLimit);
  base::testing::write_text(newer, std::string(kLibraryPictureLimit + 1, 'x'));
  fs::last_write_time(newer, now - std::chrono::hours(1));
  EXPECT_FALSE(library_picture(temp.path()));
}

// Covers a link at each level: the file, its group folder and the previews folder. The targets lie
// outside the library, and their content must not appear as its picture.
TEST(LibraryPicture, FollowsNoLinkToAFileAFolderOrThePreviewsFolder) {
  base::testing::TempFolder outside;
  base::testing::write_text(outside / "secret.jpg", "outside");
  fs::create_directories(outside / "previews/01");
  base::testing::write_text(outside / "previews/01/1-0123456789ab.jpg", "outside preview");

  base::testing::TempFolder temp;
  const fs::path real = temp / "previews/01/1-0123456789ab.jpg";
  fs::create_directories(real.parent_path());
  base::testing::write_text(real, "real");
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(real, now - std::chrono::hours(2));
  // A newer link beside it, and a linked group folder: both passed over.
  fs::create_symlink(outside / "secret.jpg", temp / "previews/01/2-0123456789ab.jpg");
  fs::create_directory_symlink(outside / "previews/01", temp / "previews/02");
  // The targets are newer than the real file, so code that followed either link would choose
  // outside content and fail the check below.
  fs::last_write_time(outside / "secret.jpg", now);
  fs::last_write_time(outside / "previews/01/1-0123456789ab.jpg", now);
  const auto picture = library_picture(temp.path());
  ASSERT_TRUE(picture);
  EXPECT_EQ(std::string(picture->begin(), picture->end()), "real");

  // A library whose "previews" is itself a link shows nothing.
  base::testing::TempFolder linked;
  // The folder behind this link holds a well-formed preview, so an empty result can only come from
  // refusing the link.
  fs::create_directory_symlink(outside / "previews", linked / "previews");
  EXPECT_FALSE(library_picture(linked.path()));
}

}  // namespace
}  // namespace photo_app::library
