// Where text layout reports what it survives (no fonts at all): the process's logger, unless a
// sink is set here (tests capture the records that way).
#pragma once

#include <string_view>

#include "base/log_sink.h"

namespace text {

// Records under the target "text".
inline constexpr std::string_view log_target = "text";

using base::LogSink;

// Replaces the sink (an empty one restores the process's logger); returns the previous one.
LogSink set_log_sink(LogSink sink);

// Reports an error through the current sink.
void log_error(std::string_view message);

}  // namespace text
