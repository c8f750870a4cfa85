/*
 * Formats each accepted record once and sends it to standard error, then to the log file behind a
 * time stamp. The line is built with blank room in front, which the first write skips and the
 * second fills. The mutex guards the file and the cached stamp; the standard error write happens
 * before it is taken.
 */
#include "shell/core/logger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace shell {

namespace {

void write_whole(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a failed write is dropped
    // A short write moves on to the remaining bytes, and an interrupted one is retried.
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

bool is_http_client_target(std::string_view target) {
  if (!target.starts_with(kHttpClientTarget)) return false;
  const std::string_view rest = target.substr(kHttpClientTarget.size());
  // Accepts "curl" and "curl::multi" but not "curlish".
  return rest.empty() || rest.starts_with("::");
}

ShellLogger::ShellLogger(std::optional<base::UniqueFd> file, int error_fd)
    : file_(std::move(file)), error_fd_(error_fd) {}

std::optional<base::UniqueFd> ShellLogger::open_log_file(const std::filesystem::path& path) {
  auto fd = base::UniqueFd::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (!fd) return std::nullopt;
  return std::move(*fd);
}

bool ShellLogger::enabled(base::LogLevel level, std::string_view target) const {
  // Larger level values are more verbose, so those above the maximum are refused.
  if (static_cast<std::uint8_t>(level) > static_cast<std::uint8_t>(base::max_log_level())) {
    return false;
  }
  if (level > base::LogLevel::Info && is_http_client_target(target)) return false;
  return true;
}

void ShellLogger::log(const base::LogRecord& record) {
  if (!enabled(record.level, record.target)) return;
  // The stamp goes in front of the same buffer, so the file line is one write too.
  constexpr std::size_t kStamp = 20;  // "YYYY-MM-DD HH:MM:SS "
  std::string line;
  const std::string_view level = base::log_level_name(record.level);
  // The 5 covers the two brackets, two spaces and the line break.
  line.reserve(kStamp + level.size() + record.target.size() + record.message.size() + 5);
  line.append(kStamp, ' ');
  line += '[';
  line += level;
  line += ' ';
  line += record.target;
  line += "] ";
  line += record.message;
  line += '\n';
  write_whole(error_fd_, line.data() + kStamp, line.size() - kStamp);

  std::lock_guard lock(mutex_);
  if (!file_) return;
  const std::time_t now = std::time(nullptr);
  // The cached stamp is reused within one second; the initial -1 makes the first record build it.
  if (now != stamp_second_) {
    std::tm local{};
    localtime_r(&now, &local);
    stamp_size_ = std::strftime(stamp_, sizeof stamp_, "%Y-%m-%d %H:%M:%S ", &local);
    stamp_second_ = now;
  }
  // A year past 9999 makes the stamp longer than its room: it goes in a write of its own.
  if (stamp_size_ <= kStamp) {
    // The stamp is set flush against the "[". A 20-byte stamp starts at 0; if strftime returned 0,
    // the line goes out unstamped.
    line.replace(kStamp - stamp_size_, stamp_size_, stamp_, stamp_size_);
    write_whole(file_->get(), line.data() + (kStamp - stamp_size_),
                line.size() - (kStamp - stamp_size_));
  } else {
    std::string whole(stamp_, stamp_size_);
    whole.append(line, kStamp);
    write_whole(file_->get(), whole.data(), whole.size());
  }
}

void ShellLogger::flush() {
  // Nothing is buffered here, so taking the lock just waits for a file write in progress.
  std::lock_guard lock(mutex_);
}

}  // namespace shell
