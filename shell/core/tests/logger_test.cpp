/*
 * Checks the logger's two outputs, a stamped log file and plain lines on standard error. The
 * fixture gives the logger an ordinary file in place of standard error and registers it globally,
 * so the tests log through base::log as other code would and then read both files back. The
 * maximum level is global too: each test sets its own, and the fixture turns logging off at the
 * end.
 */
#include "shell/core/logger.h"

#include <fcntl.h>

#include <regex>
#include <sstream>
#include <thread>

#include "shell/core/tests/shell_fixture.h"

namespace shell {
namespace {

using testing::read_file;

// getline adds no empty entry after the final line feed, so the size is the number of records.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class Logging : public ::testing::Test {
 protected:
  Logging() {
    errors_ = base::UniqueFd::open(tmp_ / "stderr", O_WRONLY | O_CREAT | O_TRUNC, 0600).value();
    // The logger gets only the descriptor's number; errors_ keeps it open for as long as the
    // logger lives.
    logger_.emplace(ShellLogger::open_log_file(tmp_ / "app.log"), errors_.get());
    base::set_logger(&*logger_);
  }
  ~Logging() override {
    // This runs before the members are destroyed, so the global pointer never refers to a dead
    // logger.
    base::set_logger(nullptr);
    base::set_max_log_level(base::LogLevelFilter::Off);
  }
  std::string file() const { return read_file(tmp_ / "app.log"); }
  std::string errors() const { return read_file(tmp_ / "stderr"); }

  // The order matters: members are destroyed in reverse, so the logger goes first, then the
  // descriptor, then the folder holding both files.
  base::testing::TempFolder tmp_;
  base::UniqueFd errors_;
  std::optional<ShellLogger> logger_;
};

const std::regex kFileLine(
    R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[(ERROR|WARN|INFO|DEBUG|TRACE) \S+\] .*$)");

TEST_F(Logging, LinesOnStandardErrorAndStampedInTheFile) {
  base::set_max_log_level(base::LogLevelFilter::Trace);
  base::log(base::LogLevel::Warn, "shell::update", "no answer");
  base::log(base::LogLevel::Trace, "shell::learn", "x");
  // Read back without a flush, so log must have written the lines by the time it returns. Lines on
  // standard error carry no time stamp.
  EXPECT_EQ(errors(), "[WARN shell::update] no answer\n[TRACE shell::learn] x\n");
  const auto lines = lines_of(file());
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line, kFileLine)) << line;
  EXPECT_TRUE(lines[0].ends_with(" [WARN shell::update] no answer"));
}

TEST_F(Logging, LevelsAndTheHttpClient) {
  struct Case {
    base::LogLevelFilter max;
    base::LogLevel level;
    const char* target;
    bool written;
  };
  using F = base::LogLevelFilter;
  using L = base::LogLevel;
  // Debug records of "curl" and its "curl::" children are dropped even when the maximum is Trace,
  // while Info passes. "curly" merely starts with the same letters and is treated like other
  // targets.
  const Case cases[] = {
      {F::Info, L::Debug, "shell::update", false}, {F::Info, L::Info, "shell::update", true},
      {F::Trace, L::Debug, "curl", false},         {F::Trace, L::Debug, "curl::http", false},
      {F::Trace, L::Info, "curl", true},           {F::Trace, L::Debug, "shell::update", true},
      {F::Trace, L::Debug, "curly", true},         {F::Off, L::Error, "shell", false},
  };
  for (const Case& c : cases) {
    base::set_max_log_level(c.max);
    // The file grows across cases, so a record shows up as an increase in size. log_enabled must
    // agree with what log really does.
    const std::size_t before = errors().size();
    EXPECT_EQ(base::log_enabled(c.level, c.target), c.written) << c.target;
    base::log(c.level, c.target, "m");
    EXPECT_EQ(errors().size() > before, c.written) << c.target;
  }
}

TEST_F(Logging, NothingWithoutALoggerAndStandardErrorOnlyWithoutAFile) {
  base::set_max_log_level(base::LogLevelFilter::Trace);
  base::set_logger(nullptr);
  base::log(base::LogLevel::Error, "shell", "lost");
  EXPECT_EQ(errors(), "");
  ShellLogger no_file(std::nullopt, errors_.get());
  base::set_logger(&no_file);
  base::log(base::LogLevel::Error, "shell", "kept");
  no_file.flush();
  EXPECT_EQ(errors(), "[ERROR shell] kept\n");
  EXPECT_EQ(file(), "");
  // no_file is destroyed when this body ends, before the fixture's destructor runs, so the global
  // pointer is moved off it here.
  base::set_logger(&*logger_);
}

TEST_F(Logging, EightThreadsLeaveOnlyWholeLines) {
  base::set_max_log_level(base::LogLevelFilter::Info);
  constexpr int kThreads = 8, kRecords = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // Each message is long and names its thread, so a line mixed from two records would fail the
      // pattern below.
      const std::string message = "record of thread " + std::to_string(t) + std::string(100, 'x');
      for (int i = 0; i < kRecords; ++i) base::log(base::LogLevel::Info, "shell::test", message);
    });
  }
  // The files are complete only after all the threads have finished.
  for (auto& t : threads) t.join();
  const auto lines = lines_of(file());
  // 8 threads times 2000 records make 16,000 lines; a lost or split record changes the count.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kRecords));
  const std::regex whole(
      R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[INFO shell::test\] record of thread [0-7]x{100}$)");
  for (const auto& line : lines) ASSERT_TRUE(std::regex_match(line, whole)) << line;
  EXPECT_EQ(lines_of(errors()).size(), static_cast<std::size_t>(kThreads * kRecords));
}

}  // namespace
}  // namespace shell
