// The update check's settings as this build was configured (CMake cache ZV_UPDATE_SOURCE,
// ZV_UPDATE_KEYS, ZV_UPDATE_CONTEXT), for the application descriptor's update functions.
// They are plain build settings: a signing key here is public, and a build meant to check
// for updates sets its own source and keys.
#pragma once

#include <string>

namespace shell::update {

// The source address; empty when the build sets none (no update checks).
std::string build_update_source();
// The trusted-key list, one "<key id>:<base64 key>" per line; empty when the build sets none.
std::string build_update_keys();
// The signing context (by default kDefaultSigningContext).
std::string build_update_context();

}  // namespace shell::update
