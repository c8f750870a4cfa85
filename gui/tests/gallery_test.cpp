/*
 * Runs the gallery program in a child process under xvfb-run, has it write a screenshot to a
 * temporary folder, and compares single pixels of that image with expected colours. The test first
 * looks for xvfb-run along PATH, and reads the image only once the child has exited with status 0.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "gui/tests/tree_view.h"

extern char** environ;

namespace {

// Tries the PATH entries in order and stops at the first executable match. An empty entry is
// skipped: "/usr/bin::/bin" tries two folders. An unset PATH gives false.
bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    std::size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) break;
    rest = rest.substr(colon + 1);
  }
  return false;
}

// Runs `argv` with `QT_QPA_PLATFORM=xcb` instead of the tests' offscreen platform.
int run(std::vector<std::string> argv) {
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    if (std::string_view(*e).starts_with("QT_QPA_PLATFORM=")) continue;
    env_text.emplace_back(*e);
  }
  env_text.emplace_back("QT_QPA_PLATFORM=xcb");
  std::vector<char*> envp, args;
  // Pointers are taken only now that `env_text` is complete: a later append could reallocate it
  // and leave them dangling.
  for (auto& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);
  for (auto& s : argv) args.push_back(s.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) return -1;
  int status = 0;
  // A child ended by a signal has no exit status, so it gives -1 and cannot pass for success.
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct Rgb {
  int r, g, b;
};

TEST(Gallery, AScreenshotUnderXvfbShowsTheSamples) {
  ZV_REQUIRE_TOOLS(on_path("xvfb-run"), "xvfb-run is not installed");
  const auto png = gui_test::temp_folder() / "gallery.png";
  ASSERT_EQ(run({"xvfb-run", "-a", GUI_GALLERY_PATH, "--screenshot", png.string()}), 0);
  QImage img(QString::fromStdString(png.string()));
  ASSERT_FALSE(img.isNull());
  ASSERT_EQ(img.width(), 960);
  ASSERT_EQ(img.height(), 640);
  struct Probe {
    const char* what;
    int x, y;
    Rgb expected;
  };
  const Probe probes[] = {
      {"title bar", 480, 20, {0x2a, 0x2a, 0x2d}},
      {"page", 480, 500, {0xf4, 0xf4, 0xf5}},
      {"rounded box", 51, 115, {0x20, 0x50, 0xc0}},
      {"gradient, red end", 211, 115, {231, 0, 24}},
      {"gradient, blue end", 252, 115, {13, 0, 242}},
      {"icon in the text colour", 783, 123, {0xcf, 0x32, 0x36}},
      {"canvas path", 844, 135, {0x1f, 0x9d, 0x55}},
      {"first list row", 250, 289, {0xec, 0xfd, 0xf5}},
      {"overlay above the page", 730, 592, {0x18, 0x18, 0x1b}},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    QColor c = img.pixelColor(p.x, p.y);
    // Each channel may be off by 8: an expected 0x2a (42) accepts 34 to 50.
    EXPECT_NEAR(c.red(), p.expected.r, 8);
    EXPECT_NEAR(c.green(), p.expected.g, 8);
    EXPECT_NEAR(c.blue(), p.expected.b, 8);
  }
  // The list's text is drawn: its first row holds dark pixels.
  int dark = 0;
  // The area is 100 by 18, so more than 20 of its 1800 pixels must be dark.
  for (int x = 30; x < 130; ++x) {
    for (int y = 280; y < 298; ++y) dark += img.pixelColor(x, y).lightness() < 100;
  }
  EXPECT_GT(dark, 20);
}

}  // namespace
