/*
 * Keeps one file-local log channel and offers two functions, which swap its sink and write to it.
 */
#include "settings/log.h"

#include <utility>

namespace settings {

namespace {

base::LogChannel channel(log_target, "WARN");

}  // namespace

LogSink set_log_sink(LogSink next) {
  return channel.set_sink(std::move(next));
}

void log_warning(std::string_view message) {
  channel.write(message);
}

}  // namespace settings
