// The logging facade: a record is a level, a target (the module path that writes it, such as
// "shell::update") and a message. The process has one maximum level and one logger slot;
// records above the level, or written while no logger is installed, are dropped. Start-up
// sets the level and installs the program's logger. Safe to use from any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace base {

// Most severe first; a record passes when its level is at most the maximum level.
enum class LogLevel : std::uint8_t { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };
// The maximum level; Off drops every record.
enum class LogLevelFilter : std::uint8_t { Off = 0, Error, Warn, Info, Debug, Trace };

// "ERROR", "WARN", "INFO", "DEBUG", "TRACE".
std::string_view log_level_name(LogLevel level);

struct LogRecord {
  LogLevel level;
  std::string_view target;
  std::string_view message;
};

class Logger {
 public:
  virtual ~Logger() = default;
  virtual bool enabled(LogLevel level, std::string_view target) const = 0;
  virtual void log(const LogRecord& record) = 0;
  virtual void flush() = 0;
};

void set_max_log_level(LogLevelFilter level);
LogLevelFilter max_log_level();

// Puts `logger` into the slot (nullptr empties it) and returns the one it replaces. The logger
// must outlive every record that may still be written through it, so start-up installs one that
// lives until the process ends.
Logger* set_logger(Logger* logger);
Logger* logger();

// Whether a record of this level and target would reach the logger.
bool log_enabled(LogLevel level, std::string_view target);
void log(LogLevel level, std::string_view target, std::string_view message);

}  // namespace base
