// The program's logger on base's logging facade: each record becomes the line
// "[LEVEL target] message", written to standard error and, with a local time stamp
// ("%Y-%m-%d %H:%M:%S "), appended to the log file. Each line is one write(2), the file's under
// one lock, so lines from many threads never interleave.
#pragma once

#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

#include "base/file_ops.h"
#include "base/log.h"

namespace shell {

// Records of the HTTP client library (libcurl) pass only at INFO or more severe.
inline constexpr std::string_view kHttpClientTarget = "curl";

class ShellLogger final : public base::Logger {
 public:
  // Without a file the logger writes standard error only. `error_fd` is where the standard
  // error copy goes (2; tests pass their own).
  explicit ShellLogger(std::optional<base::UniqueFd> file, int error_fd = 2);
  // Opens (creating, appending) the log file; without it the logger still writes standard
  // error.
  static std::optional<base::UniqueFd> open_log_file(const std::filesystem::path& path);

  bool enabled(base::LogLevel level, std::string_view target) const override;
  void log(const base::LogRecord& record) override;
  void flush() override;

 private:
  std::mutex mutex_;
  std::optional<base::UniqueFd> file_;
  int error_fd_;
  // The stamp of the second last written, kept so that most records skip the time-zone lookup.
  std::time_t stamp_second_ = -1;
  char stamp_[32] = {};
  std::size_t stamp_size_ = 0;
};

// Whether the target belongs to the HTTP client ("curl" or "curl::…").
bool is_http_client_target(std::string_view target);

}  // namespace shell
