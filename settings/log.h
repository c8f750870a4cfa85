// Where the settings readers report what they survive (values too large to keep): records
// under the target "settings", to standard error until the application installs its log with
// `warnings.set_sink`.
#pragma once

#include <string_view>

#include "base/log_sink.h"

namespace settings {

inline constexpr std::string_view log_target = "settings";

inline base::LogChannel warnings{log_target, "WARN"};

}  // namespace settings
