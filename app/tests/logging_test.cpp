/*
 * Checks how KORVANE_LOG becomes a log level, how records from several modules reach both stderr
 * and one app.log, and what a start does with the log folder. Some tests log in this process and
 * read the result back; the others prepare a folder, run the probe and look at what it left there.
 * The environment variable, the logger, the maximum level and the sink of settings::warnings are
 * shared by the whole process, so they are cleared after use.
 */
#include "app/logging.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/tests/probe.h"
#include "base/tests/temp_folder.h"
#include "render/colour/colour_log.h"
#include "settings/log.h"
#include "shell/core/tests/shell_fixture.h"
#include "text/log.h"

namespace photo_app {
namespace {

namespace fs = std::filesystem;
using base::testing::write_text;

TEST(LogLevelFromEnv, OnlyAWholeNameInAnyAsciiCase) {
  struct Case {
    const char* value;  // nullptr: unset
    base::LogLevel level;
  };
  const std::vector<Case> cases{
      {nullptr, base::LogLevel::Warn},    {"DeBuG", base::LogLevel::Debug},
      {" debug", base::LogLevel::Warn},   {"debug ", base::LogLevel::Warn},
      {"verbose", base::LogLevel::Warn},  {"", base::LogLevel::Warn},
      {"TRACE", base::LogLevel::Trace},   {"error", base::LogLevel::Error},
      {"Info", base::LogLevel::Info},     {"warn", base::LogLevel::Warn},
      {"deb", base::LogLevel::Warn},      {"\xc4\xb0nfo", base::LogLevel::Warn},
      {"info\xff", base::LogLevel::Warn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    if (c.value) {
      ::setenv("KORVANE_LOG", c.value, 1);
    } else {
      ::unsetenv("KORVANE_LOG");
    }
    EXPECT_EQ(log_level_from_env(), c.level);
  }
  ::unsetenv("KORVANE_LOG");
}

class Logging : public shell::testing::DataHome {
 protected:
  // Builds the path only; each test creates the folder, blocks it or leaves it to init_logging.
  fs::path logs() const { return data() / "logs"; }
};

TEST_F(Logging, EveryModulesRecordsReachAppLog) {
  ::setenv("KORVANE_LOG", "info", 1);
  // Has to run while the variable is still set: the Debug record below is dropped because the
  // level is "info".
  init_logging();
  ::unsetenv("KORVANE_LOG");
  ASSERT_EQ(log_file_path(), logs() / "app.log");
  struct stat st {};
  ASSERT_EQ(::stat(logs().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(data().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  ::testing::internal::CaptureStderr();
  // The line break stays in the message, so "second" stands in the output without a stamp or level
  // of its own.
  base::log(base::LogLevel::Info, "shell::run", "first\nsecond");
  base::log(base::LogLevel::Debug, "shell::run", "too detailed");
  text::log_error("no fonts");
  render::colour::warn("no profile");
  settings::warnings.write("a value too large");
  const std::string err = ::testing::internal::GetCapturedStderr();
  base::set_logger(nullptr);
  base::set_max_log_level(base::LogLevelFilter::Off);
  settings::warnings.set_sink({});

  EXPECT_EQ(err,
            "[INFO shell::run] first\nsecond\n[ERROR text] no fonts\n"
            "[WARN render::colour] no profile\n[WARN settings] a value too large\n");
  const std::string text = shell::testing::read_file(logs() / "app.log");
  const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )";
  // regex_match must cover the whole file, so one extra record, such as the Debug one, fails the
  // test.
  EXPECT_TRUE(
      std::regex_match(text, std::regex(stamp + R"(\[INFO shell::run\] first\n)" + "second\n" +
                                        stamp + R"(\[ERROR text\] no fonts\n)" + stamp +
                                        R"(\[WARN render::colour\] no profile\n)" + stamp +
                                        R"(\[WARN settings\] a value too large\n)")))
      << text;
}

TEST_F(Logging, AWindowStartRotatesOnlyALogLargerThanOneMebibyte) {
  base::testing::TempFolder work;
  // 1'048'576 is 1024 * 1024: a log of exactly that size stays, and one byte more moves it to
  // app.1.log.
  for (const std::uintmax_t size : {std::uintmax_t{1'048'576}, std::uintmax_t{1'048'577}}) {
    SCOPED_TRACE(size);
    fs::remove_all(logs());
    fs::create_directories(logs());
    write_text(logs() / "app.log", std::string(size, 'x'));
    write_text(logs() / "app.1.log", "older");
    const auto started = testing::run_probe(work.path());
    EXPECT_EQ(started.status, 0);
    EXPECT_EQ(started.output, "primary\n");
    if (size > kLogRotateBytes) {
      EXPECT_EQ(fs::file_size(logs() / "app.1.log"), size);
      // Zero bytes also means that the start itself logged nothing.
      EXPECT_EQ(fs::file_size(logs() / "app.log"), 0u);
    } else {
      EXPECT_EQ(fs::file_size(logs() / "app.log"), size);
      EXPECT_EQ(shell::testing::read_file(logs() / "app.1.log"), "older");
    }
  }
}

TEST_F(Logging, NoUsableLogFolderLeavesTheStartRunningWithoutAFile) {
  base::testing::TempFolder work;
  fs::create_directories(data());
  // A regular file at this path keeps the folder from being created; it must still be there
  // afterwards.
  write_text(logs(), "a file where the folder belongs");
  auto started = testing::run_probe(work.path());
  EXPECT_EQ(started.status, 0);
  EXPECT_EQ(started.output, "primary\n");
  EXPECT_TRUE(fs::is_regular_file(logs()));

  // A read-only folder: root is not held back by the mode bits, a folder named app.log is.
  fs::remove(logs());
  fs::create_directories(logs() / "app.log");
  ::chmod(logs().c_str(), 0500);
  started = testing::run_probe(work.path());
  EXPECT_EQ(started.status, 0);
  EXPECT_EQ(started.output, "primary\n");
  EXPECT_TRUE(fs::is_directory(logs() / "app.log"));
  ::chmod(logs().c_str(), 0700);
}

}  // namespace
}  // namespace photo_app
