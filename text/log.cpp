#include "text/log.h"

#include <utility>

#include "base/log.h"
#include "base/log_sink.h"

namespace text {

namespace {

// A sink set here (a test's capture) comes first; otherwise records go to the process's
// logger at ERROR.
base::LogSinkSlot slot;

}  // namespace

LogSink set_log_sink(LogSink next) {
  return slot.set(std::move(next));
}

void log_error(std::string_view message) {
  if (!slot.forward(log_target, message)) base::log(base::LogLevel::Error, log_target, message);
}

}  // namespace text
