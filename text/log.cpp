#include "text/log.h"

#include <fmt/format.h>

#include <cstdio>
#include <mutex>
#include <utility>

namespace text {

namespace {

std::mutex sink_mutex;
LogSink& sink() {
  static LogSink* s = new LogSink();
  return *s;
}

}  // namespace

LogSink set_log_sink(LogSink next) {
  std::lock_guard lock(sink_mutex);
  return std::exchange(sink(), std::move(next));
}

void log_error(std::string_view message) {
  LogSink current;
  {
    std::lock_guard lock(sink_mutex);
    current = sink();
  }
  if (current) {
    current(log_target, message);
  } else {
    fmt::print(stderr, "ERROR {}: {}\n", log_target, message);
  }
}

}  // namespace text
