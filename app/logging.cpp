#include "app/logging.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "settings/log.h"
#include "shell/core/app.h"
#include "shell/core/crash.h"
#include "shell/core/logger.h"

namespace photo_app {

namespace {

namespace fs = std::filesystem;

bool equals_ascii_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// What init_logging set up. The loggers it installs are never destroyed: a record may be in
// flight on another thread while the process ends, or while rotate_log swaps the logger.
struct LogState {
  std::mutex mutex;
  bool installed = false;
  std::optional<fs::path> file;
  // Every logger installed, so that a replaced one is still reachable (and alive).
  std::vector<shell::ShellLogger*> loggers;
};

LogState& state() {
  static auto* s = new LogState();
  return *s;
}

void forward_settings_warning(std::string_view target, std::string_view message) {
  base::log(base::LogLevel::Warn, target, message);
}

}  // namespace

base::LogLevel log_level_from_env() {
  const char* value = std::getenv("KORVANE_LOG");
  if (value == nullptr) return base::LogLevel::Warn;
  const std::string_view text(value);
  if (!base::is_valid_utf8(text)) return base::LogLevel::Warn;
  constexpr std::array<std::pair<std::string_view, base::LogLevel>, 5> kNames{{
      {"error", base::LogLevel::Error},
      {"warn", base::LogLevel::Warn},
      {"info", base::LogLevel::Info},
      {"debug", base::LogLevel::Debug},
      {"trace", base::LogLevel::Trace},
  }};
  for (const auto& [name, level] : kNames) {
    if (equals_ascii_nocase(text, name)) return level;
  }
  return base::LogLevel::Warn;
}

void init_logging() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.installed || base::logger() != nullptr) return;
  const base::LogLevel level = log_level_from_env();

  std::optional<base::UniqueFd> file;
  // The data folder first, so that it too is made private when this start creates it.
  const auto data = shell::data_dir();
  const auto logs = shell::logs_dir();
  if (data && logs && shell::create_private_folder(*data) && shell::create_private_folder(*logs)) {
    const fs::path path = *logs / "app.log";
    file = shell::ShellLogger::open_log_file(path);
    if (file) s.file = path;
  }
  s.loggers.push_back(new shell::ShellLogger(std::move(file)));
  base::set_logger(s.loggers.back());
  base::set_max_log_level(static_cast<base::LogLevelFilter>(level));
  s.installed = true;
  // The settings readers keep a sink of their own; theirs is the one not yet forwarding.
  settings::warnings.set_sink(&forward_settings_warning);
}

void rotate_log() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.installed || !s.file) return;
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(*s.file, ec);
  if (ec || size <= kLogRotateBytes) return;
  fs::path older = *s.file;
  older.replace_filename("app.1.log");
  // rename(2) replaces app.1.log in one step; the logger's descriptor follows the old file.
  if (std::rename(s.file->c_str(), older.c_str()) != 0) return;
  std::optional<base::UniqueFd> file = shell::ShellLogger::open_log_file(*s.file);
  if (!file) s.file.reset();
  s.loggers.push_back(new shell::ShellLogger(std::move(file)));
  base::set_logger(s.loggers.back());
}

std::optional<fs::path> log_file_path() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  return s.file;
}

void install_crash_hook() {
  shell::install_panic_hook();
}

}  // namespace photo_app
