// Texts the build puts into the program: the application's logo (ui/logo/logo.svg, view box
// 0 0 1024 1024), embedded so the descriptor can hand it to the brand logo, and the
// configuration text of the CMake cache entry ZV_CONFIG_TEXT (empty unless a packager sets it).
#pragma once

#include <string_view>

namespace photo_app {

extern const std::string_view kAppLogoSvg;
extern const std::string_view kConfigText;

}  // namespace photo_app
