/*
 * Follows files and samples from the start screen to the content that opens them. Paths dropped on
 * a test window and samples opened directly both end in a recording content object, while whatever
 * cannot be opened ends as a toast. The fixture puts that content into a host and sets the host
 * before it opens the window; the tests then read the recorded calls and the toast state.
 */
#include "shell/ui/start_open.h"

#include "base/log.h"
#include "gui/app.h"
#include "gui/div.h"
#include "shell/ui/host.h"
#include "shell/ui/tests/shell_ui_fixture.h"
#include "ui/components/toast.h"
#include "ui/texts/texts.h"

namespace shell::home {
namespace {

namespace fs = std::filesystem;
using ui::components::toast::ToastState;

// A document side that opens photos by extension and records what it was asked to open.
struct PhotoContent final : StartContent {
  // One entry per call, so a test can tell one call with two paths from two calls with one path
  // each.
  std::vector<std::vector<fs::path>> opened;
  void open_paths(std::vector<fs::path> paths, gui::Window&, gui::App&) override {
    opened.push_back(std::move(paths));
  }
  learn::GuideList guides() const override {
    return std::make_shared<const std::vector<learn::Guide>>();
  }
  bool can_open_path(const fs::path& path) const override {
    // The comparison is exact: these two spellings pass, and a mixed one such as ".Jpg" is
    // refused.
    return path.extension() == ".jpg" || path.extension() == ".JPG";
  }
  bool offers_guides() const override { return true; }
};

struct PhotoHost final : DefaultHost {
  std::shared_ptr<StartContent> content;
  std::shared_ptr<StartContent> start_content() const override { return content; }
};

struct Records final : base::Logger {
  std::vector<std::string> lines;
  bool enabled(base::LogLevel, std::string_view) const override { return true; }
  void log(const base::LogRecord& r) override {
    lines.push_back(std::string(base::log_level_name(r.level)) + " " + std::string(r.target) + " " +
                    std::string(r.message));
  }
  void flush() override {}
};

class Drops : public testing::ShellApp {
 protected:
  Drops() {
    // The fixture and the host share this object, so the tests read the very calls that the code
    // under test made.
    content = std::make_shared<PhotoContent>();
    auto h = std::make_shared<PhotoHost>();
    h->content = content;
    set_host(app(), h);
    window.emplace(kit.open({400, 300}, [this](gui::Window&, gui::App&) {
      return gui::div().id("start").size_full().on_drop<gui::ExternalPaths>(
          [](const gui::ExternalPaths& dropped, gui::Window& w, gui::App& a) {
            start_open_document(dropped.paths, w, a);
          });
    }));
    kit.settle();
  }
  std::uint64_t toasts() {
    // Before the first toast the state may not exist yet; that counts as zero toasts.
    const auto* s = app().try_global<ToastState>();
    return s ? s->counter : 0;
  }
  std::shared_ptr<PhotoContent> content;
  std::optional<ui_test::Window> window;
};

TEST_F(Drops, APhotoAndATextFileOpenThePhotoInOneCallATextFileAloneOneToast) {
  window->drop_files({"/p/a.jpg", "/p/notes.txt", "/p/b.JPG"}, {100, 100});
  kit.settle();
  ASSERT_EQ(content->opened.size(), 1u);
  EXPECT_EQ(content->opened[0], (std::vector<fs::path>{"/p/a.jpg", "/p/b.JPG"}));
  EXPECT_EQ(toasts(), 0u);

  ui::texts::set_current_language(0);
  window->drop_files({"/p/notes.txt", "/p/x.pdf"}, {100, 100});
  kit.settle();
  // Still 1 from the first drop: when no path can be opened the content is not called at all, not
  // even with an empty list.
  EXPECT_EQ(content->opened.size(), 1u);
  EXPECT_EQ(toasts(), 1u);
  EXPECT_EQ(std::string(app().global<ToastState>().current->message),
            "This app cannot open that kind of file.");
}

TEST_F(Drops, SamplesAreCopiedUnderFreeNamesAndAFailureIsToldAndLogged) {
  constexpr std::uint8_t bytes[] = {1, 2, 3};
  const SampleInfo sample{.key = "lake", .file = {"X.jpg", bytes}};
  // The same sample three times: the first copy keeps its name and the numbering of the later ones
  // begins at 2.
  for (int i = 0; i < 3; ++i) open_sample(sample, window->window(), app());
  ASSERT_EQ(content->opened.size(), 3u);
  EXPECT_EQ(content->opened[0][0], data() / "samples" / "X.jpg");
  EXPECT_EQ(content->opened[1][0], data() / "samples" / "X 2.jpg");
  EXPECT_EQ(content->opened[2][0], data() / "samples" / "X 3.jpg");

  // With the three copies above, "X.jpg" and "X 2.jpg" to "X 999.jpg" are now all taken, so the
  // next open runs out of names.
  for (int i = 4; i <= 999; ++i)
    std::ofstream(data() / "samples" / ("X " + std::to_string(i) + ".jpg"));
  Records records;
  base::set_max_log_level(base::LogLevelFilter::Warn);
  base::set_logger(&records);
  open_sample(sample, window->window(), app());
  // The logger is a local object, so it must be taken out again before the test ends and destroys
  // it.
  base::set_logger(nullptr);
  base::set_max_log_level(base::LogLevelFilter::Off);
  EXPECT_EQ(content->opened.size(), 3u);
  EXPECT_EQ(records.lines, std::vector<std::string>{
                               "WARN shell::home::view sample lake: no free name for the sample"});
  EXPECT_EQ(std::string(app().global<ToastState>().current->message),
            "The sample could not be copied: no free name for the sample");
}

}  // namespace
}  // namespace shell::home
