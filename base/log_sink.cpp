#include "base/log_sink.h"

#include <fmt/format.h>

#include <cstdio>
#include <utility>

namespace base {

LogSink LogChannel::set_sink(LogSink sink) {
  std::lock_guard lock(mutex_);
  if (sink_ == nullptr) sink_ = new LogSink();
  return std::exchange(*sink_, std::move(sink));
}

void LogChannel::write(std::string_view message) {
  LogSink current;
  {
    std::lock_guard lock(mutex_);
    if (sink_ != nullptr) current = *sink_;
  }
  if (current) {
    current(target_, message);
  } else {
    fmt::print(stderr, "{} {}: {}\n", level_, target_, message);
  }
}

}  // namespace base
