// Logging of the desktop application: the level from KORVANE_LOG, app.log in the logs folder
// behind the shell's logger, the rotation to app.1.log, and the crash hook. Bridge mode sets
// up none of it. All of it runs on the first thread before any other thread exists.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/log.h"

namespace photo_app {

// Above this size (1 MiB) app.log is moved to app.1.log at the start of a window.
inline constexpr std::uintmax_t kLogRotateBytes = 1u << 20;

// KORVANE_LOG as a level: "error", "warn", "info", "debug" or "trace" in any ASCII case, the
// whole value and nothing else; unset, invalid UTF-8 or any other text gives Warn.
base::LogLevel log_level_from_env();

// Sets the maximum level, opens app.log for appending (creating the logs folder, 0700 when
// new) and installs the shell's logger with it, or without a file when any of that fails. The
// module sinks (text, colour management, settings) are pointed at the same logger. Only the
// first call in a process installs; it never fails. No rotation here: a start that turns out
// to hand its files over must leave the running window's app.log alone.
void init_logging();

// The rotation, for the process that goes on to open its window: when app.log is larger than
// kLogRotateBytes it becomes app.1.log (replacing the older one) and a fresh app.log is
// opened for the logger. A failed rename keeps the large file. Does nothing before
// init_logging or without a log file.
void rotate_log();

// The log file in use, for tests; none before init_logging or without a file.
std::optional<std::filesystem::path> log_file_path();

// Replaces the process's crash handling with the crash note (shell::install_panic_hook):
// last-panic.txt only, no log record and no standard failure text.
void install_crash_hook();

}  // namespace photo_app
