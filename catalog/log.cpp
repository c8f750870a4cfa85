#include "catalog/log.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include <fmt/format.h>

namespace photo_app::catalog {

namespace {

std::mutex sink_mutex;
LogSink sink;

void log_with(std::string_view level, std::string_view message) {
  LogSink current;
  {
    std::lock_guard lock(sink_mutex);
    current = sink;
  }
  if (current) {
    current(log_target, message);
  } else {
    fmt::print(stderr, "{} {}: {}\n", level, log_target, message);
  }
}

}  // namespace

LogSink set_log_sink(LogSink next) {
  std::lock_guard lock(sink_mutex);
  return std::exchange(sink, std::move(next));
}

void log_warning(std::string_view message) {
  log_with("WARN", message);
}

void log_info(std::string_view message) {
  log_with("INFO", message);
}

}  // namespace photo_app::catalog
