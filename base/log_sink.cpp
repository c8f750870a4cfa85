/*
 * Keeps a replaceable sink behind a mutex and passes the process's warnings and errors to it, or
 * to standard error while none is set.
 */
#include "base/log_sink.h"

#include <fmt/format.h>

#include <cstdio>
#include <utility>

namespace base {

namespace {

LogSinkSlot process_log;

}  // namespace

LogSink LogSinkSlot::set(LogSink sink) {
  std::lock_guard lock(mutex_);
  if (sink_ == nullptr) sink_ = new LogSink();
  return std::exchange(*sink_, std::move(sink));
}

void LogSinkSlot::write(std::string_view level, std::string_view target, std::string_view message) {
  LogSink current;
  {
    std::lock_guard lock(mutex_);
    // Copied under the lock and called after its release, so a sink may itself log or replace the
    // sink without deadlocking.
    if (sink_ != nullptr) current = *sink_;
  }
  if (current) {
    current(target, message);
  } else {
    fmt::print(stderr, "{} {}: {}\n", level, target, message);
  }
}

LogSink set_log_sink(LogSink sink) {
  return process_log.set(std::move(sink));
}

void log_warning(std::string_view target, std::string_view message) {
  process_log.write("WARN", target, message);
}

void log_error(std::string_view target, std::string_view message) {
  process_log.write("ERROR", target, message);
}

}  // namespace base
