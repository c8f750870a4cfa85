// Where the catalogue reports failures it survives (a daily backup that could not be made).
// Owns the process-wide sink; standard error until the application installs its log.
#pragma once

#include <string_view>

#include "base/log_sink.h"

namespace photo_app::catalog {

// Records under the target "photo_app::catalog".
inline constexpr std::string_view log_target = "photo_app::catalog";

using base::LogSink;

// Replaces the sink (an empty one restores standard error); returns the previous one. Set it
// before catalogues are opened on other threads.
LogSink set_log_sink(LogSink sink);

// Reports a warning through the current sink.
void log_warning(std::string_view message);

}  // namespace photo_app::catalog
