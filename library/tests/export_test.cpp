// The export job and its completion: names, reservation, the made-smaller count, failures,
// cancellation, toasts and the assistant's answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/file_ops.h"
#include "library/errors.h"
#include "library/export.h"
#include "library/jobs/export_job.h"
#include "library/testing/fixtures.h"
#include "library/tests/export_fixtures.h"

namespace photo_app::library {
namespace {

namespace fs = std::filesystem;
using testing::FakeHost;
using testing::LibraryFixture;
using testing::TestPhoto;

// Calls export_file_name on a bare catalog::Photo, so no library or disk is involved. The name
// comes without an extension, and anything that leaves it empty falls back to "photo".
TEST(ExportNames, BaseNamesByNaming) {
  const auto named = [](std::string file, std::string copy, std::string taken,
                        settings::Naming naming, std::string suffix, std::size_t index) {
    catalog::Photo p;
    p.file_name = std::move(file);
    p.copy_name = std::move(copy);
    p.taken = std::move(taken);
    settings::Options o;
    o.naming = std::move(naming);
    o.suffix = std::move(suffix);
    return export_file_name(p, o, index);
  };
  const settings::Naming original{};
  const settings::Naming trip{settings::NamingKind::Numbered, "Trip"};
  const settings::Naming taken{settings::NamingKind::Taken, {}};
  EXPECT_EQ(named("IMG_1.jpg", "", "", original, "", 0), "IMG_1");
  EXPECT_EQ(named("IMG_1.jpg", "B and W", "", original, "", 0), "IMG_1 B and W");
  // Just the last extension is dropped: "a.b.tif" keeps its inner dot, and the suffix follows with
  // no separator of its own.
  EXPECT_EQ(named("a.b.tif", "", "", original, "-web", 0), "a.b-web");
  EXPECT_EQ(named("", "", "", original, "", 0), "photo");
  EXPECT_EQ(named("???.jpg", "", "", original, "", 0), "photo");  // only forbidden characters
  EXPECT_EQ(named("x.jpg", "", "", trip, "", 0), "Trip-001");
  // The index counts from zero and is printed plus one, padded to three digits: 0 gives 001 and 11
  // gives 012. Past that the number grows wider instead of being cut, so 999 gives 1000.
  EXPECT_EQ(named("x.jpg", "", "", trip, "", 11), "Trip-012");
  EXPECT_EQ(named("x.jpg", "", "", trip, "", 999), "Trip-1000");
  // With no text to number, the fallback is used without any number, although the index here is 3.
  EXPECT_EQ(named("x.jpg", "", "", {settings::NamingKind::Numbered, ""}, "", 3), "photo");
  // The T turns into a space and the colons into hyphens, since a colon is not allowed in file
  // names on every platform.
  EXPECT_EQ(named("x.jpg", "", "2024-05-01T12:34:56", taken, "", 0), "2024-05-01 12-34-56");
  EXPECT_EQ(named("x.jpg", "", "", taken, "", 0), "photo");
}

// Six threads ask for 15 names each, 90 in all, for the same base name in one folder. The bare
// name is taken before they start, so the numbers handed out run from 2 to 91 with no gap.
TEST(ExportNames, ReservationsNeverShareANameAcrossThreads) {
  base::testing::TempFolder folder;
  base::testing::write_text(folder / "IMG_1.jpg", "kept");
  std::vector<std::vector<fs::path>> got(6);
  std::vector<std::thread> threads;
  // Each thread fills its own vector, so the results need no lock. The outer vector has its full
  // size before the first thread starts, which keeps the references valid.
  for (auto& mine : got) {
    threads.emplace_back([&folder, &mine] {
      for (int i = 0; i < 15; ++i) {
        auto path = reserve_export_file(folder.path(), "IMG_1", "jpg");
        // A failed reservation is left out here and shows later as a total below 90.
        if (path) mine.push_back(*path);
      }
    });
  }
  for (auto& t : threads) t.join();
  std::set<fs::path> all;
  for (const auto& mine : got) all.insert(mine.begin(), mine.end());
  // The set merges equal paths, so 90 entries prove both that no reservation failed and that no
  // two threads got the same path.
  EXPECT_EQ(all.size(), 90u);
  EXPECT_FALSE(all.contains(folder / "IMG_1.jpg"));
  EXPECT_TRUE(all.contains(folder / "IMG_1 2.jpg"));
  EXPECT_TRUE(all.contains(folder / "IMG_1 91.jpg"));
  EXPECT_EQ(base::testing::read_text(folder / "IMG_1.jpg"), "kept");
}

// The result is capped by twice the photo's own size and by 100 million pixels, but the pixel cap
// never pushes it below the photo's own size. 6000x4000 doubled is 12000x8000, 96 million pixels,
// so the doubling decides. 20000x10000 is 200 million already and stays at 20000. A request of 0
// is raised to 1.
TEST(ExportNames, LongEdgeFromTheGeometryAlone) {
  struct Case {
    std::uint32_t w, h, asked, edge;
  } cases[] = {
      {600, 400, 3000, 1200},        // twice the size
      {6000, 4000, 30000, 12000},    // twice the size
      {20000, 10000, 30000, 20000},  // 100 million pixels would allow less: its own size
      {600, 400, 300, 300},          // reduced
      {600, 400, 0, 1},
  };
  for (const Case& k : cases) {
    catalog::Photo p;
    p.width = k.w, p.height = k.h;
    EXPECT_EQ(export_long_edge(p, k.asked), k.edge) << k.w << "x" << k.h << " at " << k.asked;
  }
}

// The assistant's answer when an export was started but ended without a result to report: the
// tests expect it for an empty list and for a cancelled job.
std::vector<ToolResult> unfinished() {
  return {ToolError{ToolErrorCode::Failed, "The export did not finish."}};
}
// The answer when the export is turned down before any job exists, as with options that name no
// folder.
std::vector<ToolResult> dropped() {
  return {ToolError{ToolErrorCode::Cancelled, "The user closed it without finishing."}};
}

// A library with photos and an export folder; jobs run on the test thread.
class ExportJob : public ::testing::Test {
 protected:
  void SetUp() override { testing::use_dejavu_only(); }

  LibraryFixture f;
  // Just the path: the folder is not created here, so a test that needs a file in it beforehand
  // must create it first.
  fs::path out() const { return f.folder / "out"; }

  settings::Options options() const {
    settings::Options o;
    o.folder = out();
    return o;
  }

  // Collects what the assistant is told. The reply captures this, so the object must stay in place
  // and outlive the run of the host that may call it.
  struct Answers {
    std::vector<ToolResult> got;
    SharedToolReply reply() {
      return std::make_shared<ToolReply>([this](ToolResult r) { got.push_back(std::move(r)); });
    }
  };

  // Sorted because directory iteration has no fixed order. A folder that was never made counts as
  // empty, so a test can ask after an export that wrote nothing.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    if (!fs::exists(out())) return names;
    for (const auto& e : fs::directory_iterator(out())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // An empty string stands for no toast at all.
  std::string last_toast() const {
    return f.host.toasts.empty() ? "" : f.host.toasts.back().message;
  }
};

// Three exports want the name IMG_1.jpg, which a file in the folder already holds. They get 2, 3
// and 4, and the old file keeps its content.
TEST_F(ExportJob, SameNamesGetNumbersAndAFileThereIsKept) {
  TestPhoto a;
  a.name = "IMG_1.jpg";
  a.folder = "one";
  TestPhoto b = a;
  b.folder = "two";
  const std::int64_t ids[] = {f.add_photo(a), f.add_photo(b), f.add_photo(a)};
  fs::create_directories(out());
  base::testing::write_text(out() / "IMG_1.jpg", "already here");
  // With a guide active, a finished export is expected to report its step, seen below as
  // "first-steps/export".
  f.host.guide = "first-steps";
  start_export(f.editor, f.host, ids, options());
  // None of the job has run yet: the running entry, its total, the last folder and the stored
  // options are all set by start_export itself, before the first file is written.
  ASSERT_EQ(f.editor.running_jobs.size(), 1u);
  EXPECT_EQ(f.editor.running_jobs[0].kind, JobKind::Export);
  EXPECT_EQ(f.editor.running_jobs[0].total, 3u);
  EXPECT_EQ(f.editor.last_export_folder, out());
  EXPECT_EQ(f.editor.store.export_options, options());
  f.host.run_until_idle();
  EXPECT_EQ(files(),
            (std::vector<std::string>{"IMG_1 2.jpg", "IMG_1 3.jpg", "IMG_1 4.jpg", "IMG_1.jpg"}));
  EXPECT_EQ(base::testing::read_text(out() / "IMG_1.jpg"), "already here");
  // The completion takes the job off the list, in the same run that shows the toast and records
  // the guide step.
  EXPECT_TRUE(f.editor.running_jobs.empty());
  EXPECT_EQ(f.host.started_jobs, std::vector<std::string>{"export"});
  EXPECT_EQ(last_toast(), "Photos exported: 3");
  EXPECT_FALSE(f.host.toasts.back().sticky);
  EXPECT_EQ(f.host.steps, std::vector<std::string>{"first-steps/export"});
  // The toast's action shows the folder, off the UI thread.
  ASSERT_TRUE(f.host.press_toast_action());
  f.host.run_until_idle();
  EXPECT_EQ(f.host.desktop_calls, std::vector<std::string>{"reveal " + out().string()});
}

// A 600x400 photo asked for at 3000 stops at twice its size, 1200x800. The assistant's answer must
// then say how many photos came out smaller and name the largest long edge reached.
TEST_F(ExportJob, SmallerCountAndTheAssistantsAnswer) {
  TestPhoto p;
  p.name = "wide.png";
  p.width = 600, p.height = 400;
  const std::int64_t ids[] = {f.add_photo(p)};
  settings::Options o = options();
  o.long_edge = 3000;
  Answers answers;
  start_export(f.editor, f.host, ids, o, answers.reply());
  f.host.run_until_idle();
  auto picture = load_image_file(out() / "wide.jpg", false, 0);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 1200u);
  EXPECT_EQ(picture->height, 800u);
  ASSERT_EQ(answers.got.size(), 1u);
  EXPECT_EQ(answers.got[0],
            ToolResult(ToolOutput{"Exported 1 photo(s) to " + out().string() +
                                  ". 1 came out smaller than the long side asked for (the "
                                  "largest of them 1200 px): a photo is enlarged at most to "
                                  "twice its own size and to 100 million pixels."}));

  // Asked for less than its size: a reduced file and no clause.
  o.long_edge = 300;
  // A fresh collector keeps the first answer out of the comparison below.
  Answers second;
  start_export(f.editor, f.host, ids, o, second.reply());
  f.host.run_until_idle();
  // The first export still holds "wide.jpg", so the second gets number 2.
  picture = load_image_file(out() / "wide 2.jpg", false, 0);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 300u);
  EXPECT_EQ(second.got,
            std::vector<ToolResult>{ToolOutput{"Exported 1 photo(s) to " + out().string() + "."}});
}

// Of three ids, one is readable, one has a row but no file on disk, and 9999 has no row. The toast
// counts against all three ids asked for.
TEST_F(ExportJob, MissingPhotosAndEmptyListsCount) {
  TestPhoto gone;
  gone.name = "gone.png";
  gone.write_file = false;
  TestPhoto here;
  here.name = "here.png";
  const std::int64_t ids[] = {f.add_photo(here), f.add_photo(gone), 9999};
  start_export(f.editor, f.host, ids, options());
  f.host.run_until_idle();
  EXPECT_EQ(files(), std::vector<std::string>{"here.jpg"});  // no reserved file left behind
  EXPECT_EQ(last_toast(), "Exported 1 of 3. The others are missing or could not be read.");
  ASSERT_EQ(f.host.logs().size(), 1u);
  EXPECT_EQ(f.host.logs()[0].target, "photo_app::editor::sheets");
  // Finding the prefix at position 0 means "starts with"; the rest of the message is left open.
  EXPECT_EQ(f.host.logs()[0].message.rfind("could not export ", 0), 0u);

  Answers answers;
  // An empty list still runs to its end: the user sees a count of 0, while the assistant gets the
  // unfinished answer.
  start_export(f.editor, f.host, std::span<const std::int64_t>{}, options(), answers.reply());
  f.host.run_until_idle();
  EXPECT_EQ(last_toast(), "Photos exported: 0");
  EXPECT_EQ(answers.got, unfinished());
}

// Fails every rename into the export folder: the last step of the atomic write.
struct FailingRename : base::FileOps {
  // Only targets below an "out" folder fail. Other renames go through to the real operation, so
  // the rest of the library keeps working.
  base::Result<void, base::IoError> rename(const char* from, const char* to) override {
    if (std::string_view(to).find("/out/") != std::string_view::npos) {
      return base::fail(base::IoError::system(EIO));
    }
    return FileOps::rename(from, to);
  }
};

TEST_F(ExportJob, AFailedWriteLeavesNothingBehind) {
  TestPhoto p;
  p.name = "p.png";
  const std::int64_t ids[] = {f.add_photo(p)};
  FailingRename failing;
  // Installed after the photo was added, and declared after the object it refers to, so the
  // override is removed before that object is destroyed.
  base::ScopedFileOps scoped(failing);
  start_export(f.editor, f.host, ids, options());
  f.host.run_until_idle();
  EXPECT_TRUE(files().empty());  // neither the reserved name nor a ".part"
  EXPECT_EQ(last_toast(), "Exported 0 of 1. The others are missing or could not be read.");
}

// Cancels the export once its third file is in place.
struct CancelAfterThird : base::FileOps {
  // Both are filled in by the test; the job id is known only once the export has started.
  doc::jobs::Jobs* jobs = nullptr;
  std::uint64_t job = 0;
  int renames = 0;
  base::Result<void, base::IoError> rename(const char* from, const char* to) override {
    auto done = FileOps::rename(from, to);
    // The real rename comes first, so the third file is in place when the cancel arrives. The
    // folder test stands before the increment, which keeps renames elsewhere out of the count.
    if (std::string_view(to).find("/out/") != std::string_view::npos && ++renames == 3) {
      doc::jobs::cancel_job(*jobs, job);
    }
    return done;
  }
};

// Ten photos are queued and the cancel comes from inside the third rename, so the job must stop
// before a fourth file.
TEST_F(ExportJob, CancelKeepsTheFilesWrittenAndShowsNothing) {
  std::vector<std::int64_t> ids = f.add_photos(10);
  CancelAfterThird cancel;
  cancel.jobs = &f.editor.jobs;
  base::ScopedFileOps scoped(cancel);
  Answers answers;
  start_export(f.editor, f.host, ids, options(), answers.reply());
  // Setting the id after the start is early enough, because the job body waits until the host is
  // run.
  cancel.job = f.editor.running_jobs.at(0).job_id;
  // Copied out of the entry, because running_jobs is empty by the time the count is read.
  const auto done = f.editor.running_jobs.at(0).done;
  f.host.run_until_idle();
  EXPECT_EQ(files(), (std::vector<std::string>{"p01.jpg", "p02.jpg", "p03.jpg"}));
  EXPECT_EQ(done->load(), 3u);
  EXPECT_TRUE(f.host.toasts.empty());
  EXPECT_TRUE(f.editor.running_jobs.empty());
  EXPECT_EQ(answers.got, unfinished());
}

TEST_F(ExportJob, NothingStartsWithoutAFolderAndFailuresAreSticky) {
  const std::int64_t ids[] = {f.add_photo(TestPhoto{})};
  Answers answers;
  settings::Options no_folder;
  start_export(f.editor, f.host, ids, no_folder, answers.reply());
  // The refusal is immediate: the answer is there although the host was never run.
  EXPECT_TRUE(f.host.started_jobs.empty());
  EXPECT_EQ(answers.got, dropped());

  // No thread for the job: the waiting end says so.
  f.host.job_start = testing::JobStart::Fail;
  start_export(f.editor, f.host, ids, options());
  f.host.run_until_idle();
  EXPECT_EQ(last_toast(), "The library could not be opened: the job ended without a result");
  // A failure stays on screen, unlike the toast of a successful export, which is not sticky.
  EXPECT_TRUE(f.host.toasts.back().sticky);
  EXPECT_TRUE(f.editor.running_jobs.empty());
}

}  // namespace
}  // namespace photo_app::library
