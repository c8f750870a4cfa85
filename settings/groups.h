// The 14 settings groups by which settings are copied, pasted, synchronised and kept in looks.
// Each group covers whole top-level members; `unread` belongs to none.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace settings {

enum class SettingsGroup : std::uint8_t {
  WhiteBalance,
  Tone,
  Presence,
  Curve,
  Mixer,
  Grading,
  Detail,
  Lens,
  Transform,
  Effects,
  Calibration,
  Crop,
  Masks,
  Spots,
};
inline constexpr std::size_t settings_group_count = 14;

// Every group in index order.
extern const std::array<SettingsGroup, settings_group_count> all_settings_groups;

// The group's JSON text in a look's or a copy's group list ("white_balance", "tone", ...).
std::string_view written_name(SettingsGroup g) noexcept;
std::optional<SettingsGroup> settings_group_from_name(std::string_view name) noexcept;

// The top-level member names the group covers, in copying order.
std::span<const std::string_view> group_keys(SettingsGroup g) noexcept;

}  // namespace settings
