#include "base/log_sink.h"

#include "base/log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

base::LogSink recorder(Records& out) {
  return [&out](std::string_view target, std::string_view message) {
    out.emplace_back(target, message);
  };
}

TEST(ProcessLog, EveryTargetReachesTheOneSinkAndTheLoggingFacadeWithoutIt) {
  Records records;
  base::LogSink before = base::set_log_sink(recorder(records));
  base::log_warning("ui::logo", "brand logo: the logo is empty");
  base::log_error("canvas::pool", "no render pool");
  // A module's own channel keeps its own sink: the process's log does not see it.
  static base::LogChannel channel("text", "ERROR");
  testing::internal::CaptureStderr();
  channel.write("no fonts");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR text: no fonts\n");
  // Putting the previous sink back hands ours out.
  base::LogSink ours = base::set_log_sink(std::move(before));
  ASSERT_TRUE(ours);
  ours("x", "y");
  EXPECT_EQ(records, (Records{{"ui::logo", "brand logo: the logo is empty"},
                              {"canvas::pool", "no render pool"},
                              {"x", "y"}}));

  // Without a sink the records go into the logging facade: to its logger at their level, or
  // nowhere while none is installed.
  struct Facade final : base::Logger {
    std::vector<std::string> lines;
    bool enabled(base::LogLevel, std::string_view) const override { return true; }
    void log(const base::LogRecord& r) override {
      lines.push_back(std::string(base::log_level_name(r.level)) + " " + std::string(r.target) +
                      ": " + std::string(r.message));
    }
    void flush() override {}
  } facade;
  base::LogSink saved = base::set_log_sink({});
  testing::internal::CaptureStderr();
  base::log_warning("photo_app::catalog", "dropped");
  base::set_max_log_level(base::LogLevelFilter::Warn);
  base::set_logger(&facade);
  base::log_warning("photo_app::catalog", "the daily backup failed");
  base::log_error("canvas::pool", "no render pool");
  base::set_logger(nullptr);
  base::set_max_log_level(base::LogLevelFilter::Off);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(facade.lines,
            (std::vector<std::string>{"WARN photo_app::catalog: the daily backup failed",
                                      "ERROR canvas::pool: no render pool"}));
  base::set_log_sink(std::move(saved));
}

}  // namespace
