// Written names of the settings enumerations: the JSON text of each value.
// Lookups are exact and case-sensitive; names point into static storage.
#pragma once

#include <optional>
#include <string_view>

#include "settings/settings.h"

namespace settings {

std::string_view written_name(WhiteBalance v) noexcept;
std::string_view written_name(SpotMode v) noexcept;
std::string_view written_name(DetectedKind v) noexcept;
std::string_view written_name(AreaKind v) noexcept;  // the area's "kind" tag

// The value whose written name is `name`, or nothing for any other text.
std::optional<WhiteBalance> white_balance_from_name(std::string_view name) noexcept;
std::optional<SpotMode> spot_mode_from_name(std::string_view name) noexcept;
std::optional<DetectedKind> detected_kind_from_name(std::string_view name) noexcept;
std::optional<AreaKind> area_kind_from_name(std::string_view name) noexcept;

}  // namespace settings
