/*
 * Keeps one disk check running per path and folds requests made meanwhile into one rerun.
 * request_check claims an idle entry, check_file does the blocking stat, and apply_check stores
 * the result and frees the entry. No lock is taken on the table here, so its callers must not
 * overlap.
 */
#include "shell/core/file_check.h"

#include <sys/stat.h>

#include <cerrno>

namespace shell::home {

std::uint64_t file_time_from_unix_ns(std::int64_t unix_ns) {
  constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000;
  const std::int64_t units = unix_ns / 100 + kUnixEpochAsFileTime;
  return units < 0 ? 0 : static_cast<std::uint64_t>(units);
}

FileState check_file(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    const std::int64_t ns =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return Exists{file_time_from_unix_ns(ns)};
  }
  if (errno == ENOENT) return Missing{};
  return Failed{};
}

bool request_check(FileChecks& checks, const std::filesystem::path& path) {
  auto it = checks.find(path);
  if (it == checks.end()) return false;
  if (it->second.in_flight) {
    it->second.again = true;
    return false;
  }
  it->second.in_flight = true;
  return true;
}

CheckAnswer apply_check(FileChecks& checks, const std::filesystem::path& path,
                        const FileState& found) {
  auto it = checks.find(path);
  if (it == checks.end()) return {};
  FileCheck& entry = it->second;
  entry.in_flight = false;
  CheckAnswer answer;
  answer.redraw = entry.state != found;
  entry.state = found;
  // The entry was freed above, so request_check claims it again and returns true. Three requests
  // during one check still cause one rerun.
  if (entry.again) {
    entry.again = false;
    answer.check_again = request_check(checks, path);
  }
  return answer;
}

}  // namespace shell::home
