// The print job and its completion: page counts and the PDF as outside tools read it, the
// private print file, save as PDF, missing and unreadable photos, cancelling.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "library/print.h"
#include "library/testing/fixtures.h"
#include "library/tests/export_fixtures.h"

namespace photo_app::library {
namespace {

namespace fs = std::filesystem;
using base::testing::run_tool;
using testing::LibraryFixture;
using testing::TestPhoto;

// Sends the job's private output into a folder of the test's own: XDG_RUNTIME_DIR is pointed below
// the library fixture's folder before each test body runs. The tests then call start_print, let
// the host run until idle, and look at the files, toasts and desktop calls left behind.
class PrintJob : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::use_dejavu_only();
    runtime = f.folder / "runtime";
    fs::create_directories(runtime);
    // Replacing the mode drops whatever group and other bits the umask left. The XDG base
    // directory specification asks for a runtime folder that its owner alone can access.
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }

  LibraryFixture f;
  fs::path runtime;

  // The name is put together here a second time, process id included, so a change of the naming in
  // the print code has to be made here too.
  fs::path print_file() const {
    return runtime / "zorv-vantorra" /
           ("Zorv-Vantorra-print-" + std::to_string(::getpid()) + ".pdf");
  }

  std::vector<std::string> toasts() const {
    std::vector<std::string> texts;
    for (const Toast& t : f.host.toasts) texts.push_back(t.message);
    return texts;
  }

  // Gives -1 when pdfinfo fails or prints no page line, so the comparison with the expected count
  // fails instead of std::stoi throwing. The 6 skips "Pages:", and std::stoi skips the blanks
  // after it.
  static int pages(const fs::path& pdf) {
    const std::string info = run_tool({"pdfinfo", pdf.string()}).value_or("");
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
  }

  // qpdf finds no damage and every page renders.
  static void check_pdf(const fs::path& pdf) {
    EXPECT_TRUE(run_tool({"qpdf", "--check", pdf.string()})) << pdf;
    const fs::path png = pdf.parent_path() / "page";
    // Eight dots per inch keeps the rendering quick. The PNG files land beside the PDF, all
    // starting with "page".
    EXPECT_TRUE(run_tool({"pdftoppm", "-r", "8", "-png", pdf.string(), png.string()})) << pdf;
  }
};

TEST_F(PrintJob, PhotoLimitAndPagesPerSetting) {
  const std::vector<std::int64_t> ids = f.add_photos(60);
  struct Case {
    std::uint8_t per_page;
    std::uint32_t total;
    int pages;
  } cases[] = {{1, 50, 50}, {4, 60, 15}};
  for (const Case& k : cases) {
    settings::PrintSettings s;
    s.per_page = k.per_page;
    const fs::path pdf = f.folder / ("per-" + std::to_string(k.per_page) + ".pdf");
    start_print(f.editor, f.host, ids, s, true, pdf);
    ASSERT_EQ(f.editor.running_jobs.size(), 1u);
    EXPECT_EQ(f.editor.running_jobs[0].total, k.total);
    EXPECT_EQ(f.editor.running_jobs[0].kind, JobKind::Print);
    // The counter is taken out before the host runs, because the entry leaves running_jobs when
    // the job ends. The size of 1 in the second round relies on that removal.
    const auto done = f.editor.running_jobs[0].done;
    f.host.run_until_idle();
    EXPECT_EQ(done->load(), k.total);
    EXPECT_EQ(pages(pdf), k.pages);
    check_pdf(pdf);
    EXPECT_EQ(f.editor.store.print, s);
  }
  EXPECT_EQ(f.host.started_jobs, (std::vector<std::string>{"print", "print"}));
  // Save as PDF says so, remembers the file and opens nothing.
  EXPECT_EQ(toasts().back(), "The PDF is saved.");
  EXPECT_EQ(f.editor.last_print_file, f.folder / "per-4.pdf");
  EXPECT_TRUE(f.host.desktop_calls.empty());
}

TEST_F(PrintJob, ThePrintFileIsPrivateAndReplacedByTheNext) {
  // An id without a catalogue row is dropped quietly: one page comes out and no toast mentions it.
  // A photo whose file is gone is treated differently, see
  // UnreadablePicturesAreNotedLastAndSticky.
  const std::int64_t ids[] = {f.add_photo(TestPhoto{}), 424242};  // the second was removed
  start_print(f.editor, f.host, ids, settings::PrintSettings{}, false, std::nullopt);
  f.host.run_until_idle();
  const fs::path pdf = print_file();
  ASSERT_TRUE(fs::exists(pdf));
  struct stat st {};
  ASSERT_EQ(::stat(pdf.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(pdf.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(pages(pdf), 1);
  check_pdf(pdf);
  EXPECT_EQ(toasts(), std::vector<std::string>{
                          "The pages are open in your PDF viewer. Print them from there."});
  EXPECT_EQ(f.host.desktop_calls, std::vector<std::string>{"open " + pdf.string()});

  settings::PrintSettings two;
  two.per_page = 2;
  // Repeated ids are not folded into one. Three pictures at two per page need two pages, which
  // also tells the new file from the one-page file before it.
  const std::int64_t more[] = {ids[0], ids[0], ids[0]};
  start_print(f.editor, f.host, more, two, false, std::nullopt);
  f.host.run_until_idle();
  EXPECT_EQ(pages(pdf), 2);
  EXPECT_EQ(f.host.desktop_calls.size(), 2u);
  int pdfs = 0;
  // check_pdf has left page images in this folder, so only the PDF's own path is counted.
  for (const auto& e : fs::directory_iterator(pdf.parent_path())) pdfs += e.path() == pdf;
  EXPECT_EQ(pdfs, 1);
}

TEST_F(PrintJob, UnreadablePicturesAreNotedLastAndSticky) {
  TestPhoto gone;
  gone.name = "gone.png";
  // The row exists but the file does not, so the photo keeps its page and the PDF still has two.
  gone.write_file = false;
  const std::int64_t ids[] = {f.add_photo(TestPhoto{}), f.add_photo(gone)};
  start_print(f.editor, f.host, ids, settings::PrintSettings{}, true, f.folder / "a.pdf");
  f.host.run_until_idle();
  EXPECT_EQ(toasts(), (std::vector<std::string>{
                          "The PDF is saved.",
                          "Photos that could not be read: 1. Their places stay empty."}));
  EXPECT_TRUE(f.host.toasts.back().sticky);
  EXPECT_EQ(pages(f.folder / "a.pdf"), 2);
}

TEST_F(PrintJob, NothingToPrintAndCancellingFail) {
  // Neither id has a row. The job is started all the same and fails while running, which is why it
  // counts among the two started jobs at the end.
  const std::int64_t missing[] = {777, 778};
  start_print(f.editor, f.host, missing, settings::PrintSettings{}, false, std::nullopt);
  f.host.run_until_idle();
  EXPECT_FALSE(fs::exists(print_file()));
  EXPECT_TRUE(f.host.desktop_calls.empty());
  EXPECT_EQ(toasts(), std::vector<std::string>{"The print could not be prepared."});
  EXPECT_TRUE(f.host.toasts.back().sticky);

  const std::int64_t ids[] = {f.add_photo(TestPhoto{})};
  start_print(f.editor, f.host, ids, settings::PrintSettings{}, true, f.folder / "c.pdf");
  // Cancelled before the host gets to run, and reported with the same toast as a failure.
  doc::jobs::cancel_job(f.editor.jobs, f.editor.running_jobs.at(0).job_id);
  f.host.run_until_idle();
  EXPECT_FALSE(fs::exists(f.folder / "c.pdf"));
  EXPECT_EQ(toasts().back(), "The print could not be prepared.");
  EXPECT_TRUE(f.editor.running_jobs.empty());

  // Nothing starts for no ids, or for save as PDF without a path; the settings are kept.
  settings::PrintSettings s;
  s.per_page = 4;
  start_print(f.editor, f.host, ids, s, true, std::nullopt);
  EXPECT_EQ(f.editor.store.print, s);
  // The default settings hold one photo per page, so finding four per page still stored shows that
  // an empty id list returns before the settings are saved.
  start_print(f.editor, f.host, std::span<const std::int64_t>{}, settings::PrintSettings{}, true,
              f.folder / "d.pdf");
  EXPECT_EQ(f.editor.store.print, s);
  EXPECT_EQ(f.host.started_jobs.size(), 2u);
}

}  // namespace
}  // namespace photo_app::library
