// Where the catalogue reports failures it survives (a daily backup that could not be made):
// the process's log, under the target "photo_app::catalog".
#pragma once

#include <string_view>

#include "base/log_sink.h"

namespace photo_app::catalog {

inline constexpr std::string_view log_target = "photo_app::catalog";

// The process's log is the catalogue's: set it before catalogues are opened on other threads.
using base::LogSink;
using base::set_log_sink;

inline void log_warning(std::string_view message) {
  base::log_warning(log_target, message);
}

}  // namespace photo_app::catalog
