// The program's name and version, fixed at build time.
#pragma once

#include <string_view>

namespace base {

inline constexpr std::string_view kAppName = "Zorv Vantorra";
inline constexpr std::string_view kAppVersion = "1.2.1";

}  // namespace base
