// The import job end to end on the fixture library: copies into dated folders, capture facts
// and XMP values stored, duplicates, raw files and failures in the notice, cancelling, the
// sample album, and an import on a real thread beside the UI connection's writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "base/tests/temp_folder.h"
#include "catalog/collections.h"
#include "catalog/photos.h"
#include "imageio/export_encoder.h"
#include "imageio/tests/tiff_builder.h"
#include "library/import.h"
#include "library/testing/fixtures.h"
#include "library/tests/import_fixtures.h"

namespace photo_app::library {
namespace {

namespace fs = std::filesystem;
using base::testing::write_text;
using testing::LibraryFixture;
using testing::rated_packet;
using testing::write_jpeg;

// Whole imports run here, from JPEGs written to a card folder beside the library to the toasts,
// catalogue rows and library view they leave. start_import hands a job to the fixture's host, and
// its work goes ahead when run_until_idle is called, so a test can cancel the job or attach a
// sample import in between. The editor lists the job as running from its start until it is
// finished. Two tests leave this path: one calls run_import and finish_import itself, the other
// uses a real thread.
class Import : public ::testing::Test {
 protected:
  LibraryFixture f;
  fs::path source() const { return f.folder.path() / "card"; }

  // Starts an import of the paths and runs it through the seam to its end.
  void import(std::vector<fs::path> paths, std::optional<fs::path> destination = std::nullopt) {
    auto [started, job] = start_import(f.editor, f.host, paths, std::move(destination));
    // A failed ASSERT leaves only this helper, so the calling test goes on to its own checks.
    ASSERT_TRUE(started);
    EXPECT_EQ(f.editor.running_jobs.size(), 1u);
    f.host.run_until_idle();
    EXPECT_TRUE(f.editor.running_jobs.empty());
  }

  std::string last_toast() const {
    return f.host.toasts.empty() ? "" : f.host.toasts.back().message;
  }

  // Counts the import batches on record, which also tells whether a job got far enough to open
  // one.
  std::int64_t import_rows() {
    auto q = f.catalog().connection().prepare("SELECT COUNT(*) FROM imports");
    EXPECT_TRUE(q && *q->step());
    return *q->column_int(0);
  }
};

TEST_F(Import, CopiesIntoDatedFoldersUnderFreeNames) {
  write_jpeg(source() / "a/IMG.jpg", 1, "2024:07:14 09:30:00");
  write_jpeg(source() / "b/IMG.jpg", 2, "2024:07:14 10:00:00");
  write_jpeg(source() / "c/IMG.jpg", 3, "2024:07:14 11:00:00");
  write_jpeg(source() / "d/old.jpg", 4);
  // A file time the clock cannot hold (the year 10000) gives no taken text at all.
  const timespec times[2] = {{253'402'400'000, 0}, {253'402'400'000, 0}};
  // The time is set once the JPEG is written, since writing would replace it.
  ASSERT_EQ(::utimensat(AT_FDCWD, (source() / "d/old.jpg").c_str(), times, 0), 0);
  const fs::path into = f.folder.path() / "Pictures";
  import({source()}, into);

  EXPECT_EQ(last_toast(), "4 photos imported.");
  EXPECT_FALSE(f.host.toasts.back().sticky);
  // Three files of one name and one day meet in this folder. They are numbered in collection
  // order, a, b, c, so IMG-2.jpg must hold the bytes of b.
  const fs::path day = into / "2024/2024-07-14";
  EXPECT_EQ(base::testing::list_names(day),
            (std::set<std::string>{"IMG.jpg", "IMG-2.jpg", "IMG-3.jpg"}));
  EXPECT_TRUE(fs::exists(into / "undated/undated/old.jpg"));
  EXPECT_EQ(base::testing::read_text(day / "IMG-2.jpg"),
            base::testing::read_text(source() / "b/IMG.jpg"));
  EXPECT_TRUE(fs::exists(source() / "a/IMG.jpg"));  // the sources stay

  // The first new photo in collection order is current, in the last import.
  Library& library = f.library();
  ASSERT_TRUE(library.current);
  auto first = catalog::read_photo(f.catalog(), *library.current);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->path, day / "IMG.jpg");
  EXPECT_EQ(first->taken, "2024-07-14T09:30:00");
  EXPECT_EQ(first->camera, "Canon EOS R6");
  EXPECT_EQ(first->shutter, "1/250");
  EXPECT_EQ(first->format, "jpeg");
  EXPECT_EQ(std::pair(first->width, first->height), std::pair(32u, 24u));
  EXPECT_EQ(first->size, fs::file_size(source() / "a/IMG.jpg"));
  EXPECT_EQ(first->thumb.size(), 12u);  // the first preview came with the import
  EXPECT_TRUE(std::holds_alternative<catalog::scope::LastImport>(library.source));
  EXPECT_EQ(library.selection, std::vector<std::int64_t>{*library.current});
  EXPECT_EQ(library.photos.size(), 4u);
}

TEST_F(Import, SidecarValuesWinOverTheEmbeddedPacket) {
  write_jpeg(source() / "both.jpg", 1, "", rated_packet(4));
  // The sidecar's name is the whole file name with .xmp added, extension included.
  write_text(source() / "both.jpg.xmp", rated_packet(2));
  write_jpeg(source() / "embedded.jpg", 2, "", rated_packet(4));
  import({source()});
  std::map<std::string, int> ratings;
  for (const auto& row : f.library().photos) ratings[row.file_name] = row.rating;
  EXPECT_EQ(ratings, (std::map<std::string, int>{{"both.jpg", 2}, {"embedded.jpg", 4}}));
}

TEST_F(Import, Notices) {
  write_jpeg(source() / "one.jpg", 1);
  write_jpeg(source() / "two.jpg", 2);
  import({source()});
  EXPECT_EQ(last_toast(), "2 photos imported.");

  // Again: only duplicates, and nothing written but a new batch.
  import({source()});
  EXPECT_EQ(last_toast(), "No new photos: they are all in the library already.");
  // An import that finds only duplicates still records its batch, while the number of photos stays
  // at two.
  EXPECT_EQ(import_rows(), 2);
  auto count = f.catalog().connection().prepare("SELECT COUNT(*) FROM photos");
  ASSERT_TRUE(count && *count->step());
  EXPECT_EQ(*count->column_int(0), 2);

  write_jpeg(source() / "three.jpg", 3);
  write_text(source() / "raw.dng", "raw");
  write_text(source() / "bad.jpg", "not a picture");
  import({source()});
  // The folder now holds two known photos, a new one, a raw file and a broken one. Each count that
  // is not zero adds its own sentence.
  EXPECT_EQ(last_toast(),
            "1 photo imported. 2 were already in the library. 1 camera raw file skipped. "
            "1 could not be read.");
  // A notice with a failure in it stays on screen, unlike the plain success notice.
  EXPECT_TRUE(f.host.toasts.back().sticky);
  const auto logs = f.host.logs();
  ASSERT_FALSE(logs.empty());
  EXPECT_EQ(logs.back().target, "photo_app::editor");
  EXPECT_EQ(logs.back().level, LogLevel::Warn);
  // A search from position 0 that must return 0 is a test for the prefix; what follows it is the
  // decoder's own wording.
  EXPECT_EQ(logs.back().message.rfind("could not import " + (source() / "bad.jpg").string() +
                                          ": the picture could not be read: ",
                                      0),
            0u)
      << logs.back().message;

  // Nothing a job would take: a notice and no job.
  const fs::path raw_only = f.folder.path() / "raw";
  const fs::path empty = f.folder.path() / "empty";
  // The comma expression makes the folder before the file is written into it.
  write_text((fs::create_directories(raw_only), raw_only / "x.CR3"), "raw");
  fs::create_directories(empty);
  const std::size_t jobs = f.host.started_jobs.size();
  for (const auto& [folder, text] :
       {std::pair{raw_only,
                  "Only camera raw files there. Raw files cannot be opened yet; use "
                  "the camera’s JPEG or HEIC copies."},
        std::pair{empty, "No photos there that the app can open."}}) {
    const fs::path paths[] = {folder};
    EXPECT_FALSE(start_import(f.editor, f.host, paths, std::nullopt).first);
    EXPECT_EQ(last_toast(), text);
  }
  // The refusal comes before a job is made, so the count of started jobs has not moved.
  EXPECT_EQ(f.host.started_jobs.size(), jobs);
}

TEST_F(Import, ARemovedPhotoImportsAgain) {
  write_jpeg(source() / "one.jpg", 1);
  import({source()});
  const std::int64_t first = f.library().photos.at(0).id;
  const std::int64_t ids[] = {first};
  // Removing marks the catalogue row and leaves the source file alone, so the second import meets
  // the same content again.
  ASSERT_TRUE(catalog::set_removed(f.catalog(), ids, true));
  import({source()});
  EXPECT_EQ(last_toast(), "1 photo imported.");
  ASSERT_TRUE(f.library().current);
  // A new row is made instead of the removed one being brought back, so the duplicate check must
  // pass over removed photos.
  EXPECT_NE(*f.library().current, first);
}

TEST_F(Import, CancelledBeforeItBeganShowsNothingButRunsTheSampleFollowUp) {
  write_jpeg(source() / "one.jpg", 1);
  const fs::path paths[] = {source()};
  auto [started, job] = start_import(f.editor, f.host, paths, std::nullopt);
  ASSERT_TRUE(started);
  bool followed = false;
  // The sample is tied to this job by its id and has to be set before the host runs anything.
  f.editor.pending_sample_import = PendingSampleImport{
      source() / "one.jpg", job, [&followed](EditorState&, LibraryHost&) { followed = true; }};
  doc::jobs::cancel_job(f.editor.jobs, job);
  f.host.run_until_idle();
  EXPECT_TRUE(f.host.toasts.empty());
  EXPECT_TRUE(f.editor.running_jobs.empty());
  // The follow-up runs even for a cancelled job, so whatever waits on the sample is not left
  // hanging, and the pending entry is cleared.
  EXPECT_TRUE(followed);
  EXPECT_FALSE(f.editor.pending_sample_import);
  // The job stopped before it opened a batch.
  EXPECT_EQ(import_rows(), 0);
}

TEST_F(Import, CancelledDuringTheFilesSummarizesWhatWasDone) {
  for (unsigned i = 1; i <= 3; ++i) write_jpeg(source() / fmt::format("{}.jpg", i), i);
  // The job runs on a list of its own, not the editor's, so the test holds the handle it needs to
  // cancel from inside.
  doc::jobs::Jobs jobs = doc::jobs::new_jobs();
  std::shared_ptr<doc::jobs::Job> running;
  ImportInput input;
  input.library_folder = f.library_folder();
  input.files = {source() / "1.jpg", source() / "2.jpg", source() / "3.jpg"};
  input.progress = std::make_shared<std::atomic<std::uint32_t>>(0);
  input.encode = [&](const render::SourcePixels& picture, const settings::Settings& settings) {
    // The encoder is called while the first file is being processed, so the cancel lands in the
    // middle of it. The running handle is already set, because the job body stores it before
    // calling run_import.
    doc::jobs::cancel_job(jobs, running->id());  // the user cancels while the first file runs
    return encode_preview(picture, settings);
  };
  auto started = doc::jobs::start_job_with(
      jobs, "import",
      [&](const std::shared_ptr<doc::jobs::Job>& job, const doc::jobs::ChangeSender& changes) {
        running = job;
        return run_import(input, *job, changes);
      },
      [](const doc::jobs::Job&, std::move_only_function<void()> work) { work(); });
  auto result = started.result.wait();
  ASSERT_TRUE(result && *result);
  // The file in hand is finished and the other two are not begun, so a cancel takes effect between
  // files.
  EXPECT_EQ((*result)->imported.size(), 1u);
  EXPECT_EQ(input.progress->load(), 1u);
  // A job cancelled partway still ends as done with full progress, because its result is kept and
  // reported.
  EXPECT_EQ(doc::jobs::job_status(*started.job), doc::jobs::JobStatus::done());
  EXPECT_EQ(doc::jobs::job_progress(*started.job), 1.0f);
  // No host is driving this job, so its last step, which shows the notice, is called by hand.
  finish_import(f.editor, f.host, started.job->id(), 0, std::move(*result));
  EXPECT_EQ(last_toast(), "1 photo imported.");
}

TEST_F(Import, SamplePhotosGoIntoTheExistingSampleAlbum) {
  write_jpeg(source() / "lake.jpg", 1);
  write_jpeg(source() / "street.jpg", 2);
  auto album = catalog::create_collection(f.catalog(), "Summer in Quebec", false, {});
  ASSERT_TRUE(album);
  // The album was written straight to the catalogue, so the editor's library has to be read again
  // to know it.
  f.reload();
  const fs::path paths[] = {source()};
  auto [started, job] = start_import(f.editor, f.host, paths, std::nullopt);
  ASSERT_TRUE(started);
  // Only street.jpg is named as the sample, and the follow-up is left empty, which is allowed.
  f.editor.pending_sample_import = PendingSampleImport{source() / "street.jpg", job, {}};
  f.host.run_until_idle();

  Library& library = f.library();
  // Still one album: the existing one was used and no second one of its name was made.
  EXPECT_EQ(library.albums.size(), 1u);
  ASSERT_TRUE(std::holds_alternative<catalog::scope::Collection>(library.source));
  EXPECT_EQ(std::get<catalog::scope::Collection>(library.source).id, *album);
  // The album takes the sample photo itself; the folder's other photo is imported beside it.
  ASSERT_EQ(library.photos.size(), 1u);
  ASSERT_TRUE(library.current);
  EXPECT_EQ(library.find_row(*library.current)->file_name, "street.jpg");
  // Both photos are in the library, though the view shows just the album's one.
  EXPECT_EQ(library.counts.all, 2u);
  EXPECT_EQ(f.editor.mode, Mode::Edit);
}

TEST_F(Import, OnARealThreadBesideTheUiConnectionsWrites) {
  // The rows written here are separate from those being imported, so the two connections compete
  // for the database, not for the same photo.
  const std::vector<std::int64_t> rated = f.add_photos(5);
  for (unsigned i = 1; i <= 24; ++i) write_jpeg(source() / fmt::format("{:02}.jpg", i), i);
  f.host.job_start = testing::JobStart::RealThread;
  const fs::path paths[] = {source()};
  ASSERT_TRUE(start_import(f.editor, f.host, paths, std::nullopt).first);
  int writes = 0;
  // Writing goes on until the job posts its first update, which keeps the two sides overlapping
  // while files are imported.
  while (f.host.pending_updates() == 0) {
    for (std::int64_t id : rated) {
      catalog::PhotoEdits edits = f.stored(id);
      // Ratings run from 0 to 5 and start over, so each save changes the value from one write to
      // the next.
      edits.rating = static_cast<std::uint8_t>(writes++ % 6);
      const auto saved = catalog::save_photo(f.catalog(), id, edits);
      // A save must wait its turn and succeed; an error from a busy database would fail the test
      // here.
      ASSERT_TRUE(saved) << saved.error().message();
    }
  }
  ASSERT_TRUE(f.host.wait_for_update(std::chrono::seconds(60)));
  f.host.run_until_idle();
  EXPECT_EQ(last_toast(), "24 photos imported.");
  // Without a single write beside the import, the test would have shown nothing about the two
  // running together.
  EXPECT_GT(writes, 0);
}

}  // namespace
}  // namespace photo_app::library
