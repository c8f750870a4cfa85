// Where the settings readers report what they survive (values too large to keep). Owns the
// process-wide sink; standard error until the application installs its log.
#pragma once

#include <string_view>

#include "base/log_sink.h"

namespace settings {

// Records under the target "settings".
inline constexpr std::string_view log_target = "settings";

using base::LogSink;

// Replaces the sink (an empty one restores standard error); returns the previous one.
LogSink set_log_sink(LogSink sink);

// Reports a warning through the current sink.
void log_warning(std::string_view message);

}  // namespace settings
