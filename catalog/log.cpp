/*
 * Sends catalogue warnings through one channel shared by both functions; set_log_sink swaps the
 * sink that channel uses.
 */
#include "catalog/log.h"

#include <utility>

#include "base/log_sink.h"

namespace photo_app::catalog {

namespace {

base::LogChannel channel(log_target, "WARN");

}  // namespace

LogSink set_log_sink(LogSink next) {
  return channel.set_sink(std::move(next));
}

void log_warning(std::string_view message) {
  channel.write(message);
}

}  // namespace photo_app::catalog
