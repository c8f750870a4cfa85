// The application's logo (ui/logo/logo.svg, view box 0 0 1024 1024) as text, embedded at build
// time so the descriptor can hand it to the brand logo.
#pragma once

#include <string_view>

namespace photo_app {

extern const std::string_view kAppLogoSvg;

}  // namespace photo_app
