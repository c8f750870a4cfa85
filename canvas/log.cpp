#include "canvas/log.h"

#include <cstdio>
#include <utility>

#include <fmt/format.h>

#include "catalog/log.h"

namespace canvas {

void log_error(std::string_view target, std::string_view message) {
  // The catalogue's sink is the one the application installs for the whole process; it
  // has no reader, so it is taken out and put straight back to be called with our target.
  namespace catalog = photo_app::catalog;
  catalog::LogSink sink = catalog::set_log_sink({});
  catalog::set_log_sink(sink);
  if (sink) {
    sink(target, message);
  } else {
    fmt::print(stderr, "ERROR {}: {}\n", target, message);
  }
}

}  // namespace canvas
