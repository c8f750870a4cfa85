/*
 * Holds the process's maximum level and logger pointer in two atomics, so logging takes no lock
 * here. A record passes the cheap level test first, then needs an installed logger that accepts
 * its level and target.
 */
#include "base/log.h"

#include <atomic>

namespace base {

namespace {
// Starting at Off (0) drops every level, since Error is already 1.
std::atomic<std::uint8_t> max_level{static_cast<std::uint8_t>(LogLevelFilter::Off)};
std::atomic<Logger*> slot{nullptr};
}  // namespace

std::string_view log_level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Error:
      return "ERROR";
    case LogLevel::Warn:
      return "WARN";
    case LogLevel::Info:
      return "INFO";
    case LogLevel::Debug:
      return "DEBUG";
    case LogLevel::Trace:
      return "TRACE";
  }
  return "TRACE";
}

void set_max_log_level(LogLevelFilter level) {
  max_level.store(static_cast<std::uint8_t>(level), std::memory_order_relaxed);
}

LogLevelFilter max_log_level() {
  return static_cast<LogLevelFilter>(max_level.load(std::memory_order_relaxed));
}

Logger* set_logger(Logger* logger) {
  // The release half pairs with the acquire loads, so a thread that sees the new pointer also sees
  // the logger's completed construction.
  return slot.exchange(logger, std::memory_order_acq_rel);
}

Logger* logger() {
  return slot.load(std::memory_order_acquire);
}

bool log_enabled(LogLevel level, std::string_view target) {
  if (static_cast<std::uint8_t>(level) > max_level.load(std::memory_order_relaxed)) return false;
  // Loaded once, so the null test and the call use the same logger even if another thread swaps
  // the slot.
  Logger* current = slot.load(std::memory_order_acquire);
  return current != nullptr && current->enabled(level, target);
}

void log(LogLevel level, std::string_view target, std::string_view message) {
  if (static_cast<std::uint8_t>(level) > max_level.load(std::memory_order_relaxed)) return;
  Logger* current = slot.load(std::memory_order_acquire);
  if (current == nullptr || !current->enabled(level, target)) return;
  current->log(LogRecord{level, target, message});
}

}  // namespace base
