/*
 * Swaps the process-wide log sink for one that records, checks what reaches it, then checks the
 * standard error output used when no sink is set. The sink is shared state, so each swap keeps the
 * previous one and puts it back afterwards.
 */
#include "base/log_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

// The sink holds a reference, so the records must outlive it. The views are copied into strings.
base::LogSink recorder(Records& out) {
  return [&out](std::string_view target, std::string_view message) {
    out.emplace_back(target, message);
  };
}

TEST(ProcessLog, EveryTargetReachesTheOneSinkAndStandardErrorWithoutIt) {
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

  // An empty sink sends messages to standard error.
  base::LogSink saved = base::set_log_sink({});
  testing::internal::CaptureStderr();
  base::log_warning("photo_app::catalog", "the daily backup failed");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "WARN photo_app::catalog: the daily backup failed\n");
  base::set_log_sink(std::move(saved));
}

}  // namespace
