// The program itself, started as a person or an assistant starts it: which mode a command line
// selects, what each mode leaves in the data folder, the hand-over to a running window, and
// the exit status after a start that failed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/window_fixture.h"
#include "app/window_mode.h"
#include "base/tests/temp_folder.h"

extern char** environ;

namespace photo_app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One run of the real executable with its own HOME and data home, offscreen.
class Process {
 public:
  Process(const fs::path& home, std::vector<std::string> args) {
    std::vector<std::string> env{"HOME=" + home.string(),
                                 "XDG_DATA_HOME=" + (home / "data").string(),
                                 "XDG_CONFIG_HOME=" + (home / "config").string(),
                                 "XDG_RUNTIME_DIR=" + (home / "run").string(),
                                 "QT_QPA_PLATFORM=offscreen",
                                 "KORVANE_LOG=info"};
    fs::create_directories(home / "run");
    fs::create_directories(home / "Pictures");
    fs::permissions(home / "run", fs::perms::owner_all);
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string_view v(*e);
      if (v.starts_with("ASAN_OPTIONS=") || v.starts_with("UBSAN_OPTIONS=") ||
          v.starts_with("LSAN_OPTIONS=") || v.starts_with("PATH=")) {
        env.emplace_back(v);
      }
    }
    args.insert(args.begin(), ZV_APP_EXE);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, ZV_APP_EXE, &files, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  ~Process() {
    if (!status_ && pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }
  // The exit status once the process ended within `limit`; none while it still runs.
  std::optional<int> wait(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!status_) {
      int raw = 0;
      const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
      if (done == pid_) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        break;
      }
      if (std::chrono::steady_clock::now() >= end) break;
      std::this_thread::sleep_for(20ms);
    }
    return status_;
  }
  // Ends the process by its id.
  void stop() {
    if (status_ || pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (!wait(5s)) {
      ::kill(pid_, SIGKILL);
      wait(5s);
    }
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

fs::path data_folder(const fs::path& home) {
  return home / "data" / "org.zorv.vantorra";
}

std::string log_text(const fs::path& home) {
  const fs::path log = data_folder(home) / "logs" / "app.log";
  return fs::exists(log) ? base::testing::read_text(log) : std::string();
}

// The window is up once the main window's start-up items ran: a start that imports a photo
// into a home with a Pictures folder and no library creates the default library there.
fs::path default_library(const fs::path& home) {
  return home / "Pictures" / "Zorv Vantorra" / "Zorv Vantorra.tarnu";
}

bool window_is_up(const fs::path& home) {
  return testing::eventually([&] { return fs::exists(default_library(home) / "catalog.sqlite"); },
                             60s);
}

// What the sqlite3 program prints for one query on the default library's catalogue.
std::string catalogue_answer(const fs::path& home, const std::string& query) {
  const std::string command =
      "sqlite3 '" + (default_library(home) / "catalog.sqlite").string() + "' '" + query + "'";
  FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) return {};
  std::string text;
  char line[256];
  while (std::fgets(line, sizeof line, out) != nullptr) text += line;
  ::pclose(out);
  return text;
}

TEST(WindowProcess, TheSwitchAloneRunsTheBridgeAndTouchesNothingOfTheWindow) {
  base::testing::TempFolder home;
  Process bridge(home.path(), {"--mcp"});
  ASSERT_GT(bridge.pid(), 0);
  // Standard input is empty, so the bridge's session ends at once.
  ASSERT_TRUE(bridge.wait(30s));
  EXPECT_FALSE(fs::exists(data_folder(home.path()) / "logs"));
  EXPECT_FALSE(fs::exists(data_folder(home.path()) / "instance.lock"));
  EXPECT_TRUE(fs::is_empty(home.path() / "Pictures"));
}

TEST(WindowProcess, TheSwitchAfterAFileOpensTheWindow) {
  base::testing::TempFolder home;
  const fs::path photo = home.path() / "a.jpg";
  testing::write_test_jpeg(photo, 3);
  Process app(home.path(), {photo.string(), "--mcp"});
  ASSERT_GT(app.pid(), 0);
  ASSERT_TRUE(window_is_up(home.path())) << log_text(home.path());
  EXPECT_FALSE(app.wait(0ms)) << "window mode ended by itself";
  EXPECT_TRUE(fs::exists(data_folder(home.path()) / "instance.lock"));
  EXPECT_TRUE(fs::exists(data_folder(home.path()) / "logs" / "app.log"));
  app.stop();
}

TEST(WindowProcess, ASecondStartHandsItsFileToTheRunningWindowAndEndsWithZero) {
  base::testing::TempFolder home;
  const fs::path first_photo = home.path() / "a.jpg";
  testing::write_test_jpeg(first_photo, 2);
  Process first(home.path(), {"--import", first_photo.string()});
  ASSERT_TRUE(window_is_up(home.path())) << log_text(home.path());
  const fs::path photo = home.path() / "b.jpg";
  testing::write_test_jpeg(photo, 5);
  Process second(home.path(), {photo.string()});
  const std::optional<int> status = second.wait(20s);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0);
  EXPECT_FALSE(first.wait(0ms));
  // The hand-over file was taken from the inbox.
  EXPECT_TRUE(
      testing::eventually([&] { return fs::is_empty(data_folder(home.path()) / "inbox"); }));
  first.stop();
}

// "--import" takes the next argument as a path when it exists, in order; starting by itself
// makes no library, so the library made is the one the import needs.
TEST(WindowProcess, TheImportOptionImportsItsFolderAndSkipsAMissingOne) {
  base::testing::TempFolder home;
  const fs::path shots = home.path() / "shots";
  testing::write_test_jpeg(shots / "one.jpg", 4);
  testing::write_test_jpeg(shots / "two.jpg", 6);
  Process app(home.path(), {"--import", (home.path() / "missing").string(), "--import",
                            shots.string(), "--notice", "Imported\tfrom the\ncommand line"});
  ASSERT_GT(app.pid(), 0);
  ASSERT_TRUE(window_is_up(home.path())) << log_text(home.path());
  EXPECT_TRUE(testing::eventually(
      [&] { return catalogue_answer(home.path(), "SELECT COUNT(*) FROM photos") == "2\n"; }, 30s))
      << catalogue_answer(home.path(), "SELECT path FROM photos");
  EXPECT_EQ(
      catalogue_answer(home.path(), "SELECT COUNT(*) FROM photos WHERE path LIKE \"%missing%\""),
      "0\n");
  app.stop();
}

// A loader that lets an exception escape: the crash note, "startup failed" in app.log, no
// window, exit status 1. In a forked child (it shares the parent's temporary home), since the
// run installs the crash hook and the logger for good.
TEST(WindowProcessDeathTest, AFailingStartThreadEndsWithOne) {
  GTEST_FLAG_SET(death_test_style, "fast");
  base::testing::TempFolder home;
  const auto run = [&] {
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
    const char* none[] = {nullptr};
    std::exit(run_window_mode(std::span<const char* const>(none, 0), []() -> StartupDocuments {
      throw std::runtime_error("the documents could not be read");
    }));
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "");
  EXPECT_NE(log_text(home.path()).find("startup failed"), std::string::npos)
      << log_text(home.path());
  const fs::path note = data_folder(home.path()) / "last-panic.txt";
  ASSERT_TRUE(fs::exists(note));
  EXPECT_NE(base::testing::read_text(note).find("the documents could not be read"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(data_folder(home.path()) / "Zorv Vantorra")) << "a library was made";
}

TEST(StartPaths, KeepWhatStatCallsARegularFile) {
  base::testing::TempFolder folder;
  const fs::path file = folder.path() / "a.jpg";
  base::testing::write_text(file, "x");
  fs::create_directory(folder.path() / "photos");
  fs::create_symlink(file, folder.path() / "link.jpg");
  fs::create_symlink(folder.path() / "gone.jpg", folder.path() / "dangling.jpg");
  ASSERT_EQ(::mkfifo((folder.path() / "pipe").c_str(), 0600), 0);
  const std::string names[] = {file.string(),
                               (folder.path() / "photos").string(),
                               (folder.path() / "missing.jpg").string(),
                               (folder.path() / "link.jpg").string(),
                               (folder.path() / "dangling.jpg").string(),
                               (folder.path() / "pipe").string(),
                               file.string()};
  std::vector<const char*> args;
  for (const auto& n : names) args.push_back(n.c_str());
  EXPECT_EQ(collect_start_paths(args),
            (std::vector<fs::path>{file, folder.path() / "link.jpg", file}));
}

}  // namespace
}  // namespace photo_app
