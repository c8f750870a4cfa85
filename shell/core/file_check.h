// What the start screen last learned about each listed file on disk: the check table, the
// check itself (run off the UI thread) and the bookkeeping of requests and answers. The
// executor wiring is the start screen's (shell/ui/start_checks.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <variant>

namespace shell::home {

struct Unchecked {
  bool operator==(const Unchecked&) const = default;
};
struct Exists {
  std::uint64_t file_time = 0;  // 100-ns units since 1601-01-01 UTC
  bool operator==(const Exists&) const = default;
};
struct Missing {
  bool operator==(const Missing&) const = default;
};
struct Failed {
  bool operator==(const Failed&) const = default;
};
using FileState = std::variant<Unchecked, Exists, Missing, Failed>;

struct FileCheck {
  FileState state = Unchecked{};
  bool in_flight = false;
  bool again = false;
};

// Keys compare as paths (component by component). The hash reads the path's bytes with each run
// of separators taken as one: paths that compare equal have the same components and so the same
// bytes read, without the components being walked.
struct PathHash {
  std::size_t operator()(const std::filesystem::path& p) const noexcept {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    bool after_separator = false;
    for (const char c : p.native()) {
      const bool separator = c == '/';
      if (separator && after_separator) continue;
      after_separator = separator;
      h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
  }
};
using FileChecks = std::unordered_map<std::filesystem::path, FileCheck, PathHash>;

// Unix time in nanoseconds to the file time: ns / 100 + 116444736000000000.
std::uint64_t file_time_from_unix_ns(std::int64_t unix_ns);

// stat() following links: Exists with the modification time, Missing for ENOENT, Failed for
// any other error. Blocks; never on the UI thread.
FileState check_file(const std::filesystem::path& path);

// A request: true when a check must start now (the entry was idle and is now in flight);
// false without an entry, or when one runs (its `again` flag is then set).
bool request_check(FileChecks& checks, const std::filesystem::path& path);

struct CheckAnswer {
  bool redraw = false;       // the state changed
  bool check_again = false;  // a request came while it ran: start one more check now
};
// Stores an answer. Without an entry (the screen dropped the path) nothing happens. When
// `check_again` is set the entry is already in flight again.
CheckAnswer apply_check(FileChecks& checks, const std::filesystem::path& path,
                        const FileState& found);

}  // namespace shell::home
