#include "base/log_sink.h"

#include "base/log.h"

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

bool LogSinkSlot::forward(std::string_view target, std::string_view message) {
  LogSink current;
  {
    std::lock_guard lock(mutex_);
    if (sink_ != nullptr) current = *sink_;
  }
  if (!current) return false;
  current(target, message);
  return true;
}

void LogSinkSlot::write(std::string_view level, std::string_view target, std::string_view message) {
  if (!forward(target, message)) fmt::print(stderr, "{} {}: {}\n", level, target, message);
}

LogSink set_log_sink(LogSink sink) {
  return process_log.set(std::move(sink));
}

void log_info(std::string_view target, std::string_view message) {
  process_log.write("INFO", target, message);
}

void log_warning(std::string_view target, std::string_view message) {
  if (!process_log.forward(target, message)) log(LogLevel::Warn, target, message);
}

void log_error(std::string_view target, std::string_view message) {
  if (!process_log.forward(target, message)) log(LogLevel::Error, target, message);
}

}  // namespace base
