/*
 * Hands out the build-time update settings, each call returning a fresh string copy.
 */
#include "shell/core/update/build_settings.h"

#include "shell/core/update/build_settings.inc"

namespace shell::update {

std::string build_update_source() {
  // The constant must stay an array, since sizeof a pointer gives the wrong length; the 1
  // subtracted drops the terminating NUL.
  return std::string(kBuildSource, sizeof kBuildSource - 1);
}
std::string build_update_keys() {
  return std::string(kBuildKeys, sizeof kBuildKeys - 1);
}
std::string build_update_context() {
  return std::string(kBuildContext, sizeof kBuildContext - 1);
}

}  // namespace shell::update
