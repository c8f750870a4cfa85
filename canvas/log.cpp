#include "canvas/log.h"

#include "base/log_sink.h"

namespace canvas {

void log_error(std::string_view target, std::string_view message) {
  base::log_error(target, message);
}

}  // namespace canvas
