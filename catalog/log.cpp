#include "catalog/log.h"

#include <utility>

#include "base/log_sink.h"

namespace photo_app::catalog {

namespace {

// One sink for both; the level only marks what standard error shows.
base::LogChannel warnings(log_target, "WARN");
base::LogChannel progress(log_target, "INFO");

}  // namespace

LogSink set_log_sink(LogSink next) {
  (void)progress.set_sink(next);
  return warnings.set_sink(std::move(next));
}

void log_warning(std::string_view message) {
  warnings.write(message);
}

void log_info(std::string_view message) {
  progress.write(message);
}

}  // namespace photo_app::catalog
