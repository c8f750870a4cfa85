/*
 * Translates tool error codes to their wire text and back through one table indexed by the enum's
 * value.
 */
#include "ai/bridge/tool_result.h"

#include <array>

namespace photo_app::ai {

namespace {

// Must keep the enum's order: Busy has value 2 and so yields the third entry, "busy".
constexpr std::array<std::string_view, kToolErrorCodeCount> kWireNames = {
    "denied",     "expired",           "busy",         "off",       "no_document",
    "restricted", "invalid_arguments", "unknown_tool", "not_found", "rate_limited",
    "too_large",  "cancelled",         "failed",
};

}  // namespace

std::string_view wire_name(ToolErrorCode code) noexcept {
  return kWireNames[static_cast<std::size_t>(code)];
}

std::optional<ToolErrorCode> tool_error_code(std::string_view name) noexcept {
  for (std::size_t i = 0; i < kWireNames.size(); ++i) {
    if (kWireNames[i] == name) return static_cast<ToolErrorCode>(i);
  }
  return std::nullopt;
}

}  // namespace photo_app::ai
