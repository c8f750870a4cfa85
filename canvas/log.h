// Where the canvas reports what it survives (a tile pool that could not be built).
// Forwards to the process's log sink; owns nothing.
#pragma once

#include <string_view>

namespace canvas {

// Reports an error under `target` through the process's log sink (standard error until the
// application installs one).
void log_error(std::string_view target, std::string_view message);

}  // namespace canvas
