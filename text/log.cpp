#include "text/log.h"

#include <utility>

#include "base/log_sink.h"

namespace text {

namespace {

base::LogChannel channel(log_target, "ERROR");

}  // namespace

LogSink set_log_sink(LogSink next) {
  return channel.set_sink(std::move(next));
}

void log_error(std::string_view message) {
  channel.write(message);
}

}  // namespace text
