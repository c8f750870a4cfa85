/*
 * Maps each settings group to its written name and to the settings keys it covers. Everything
 * rests on parallel tables indexed by the enumerator's numeric value, so the names, the key lists
 * and the enumeration must keep one order. Lookups by group check the index first and give an
 * empty result when it is out of range, while lookup by name scans the names and casts the
 * position back to a group.
 */
#include "settings/groups.h"

#include <cstddef>

namespace settings {

namespace {

// Too many entries fail to compile, but too few leave empty names at the end without an error, so
// a new group needs its entry added here by hand.
constexpr std::array<std::string_view, settings_group_count> group_names{
    "white_balance", "tone",      "presence", "curve",       "mixer", "grading", "detail",
    "lens",          "transform", "effects",  "calibration", "crop",  "masks",   "spots"};

// A group's name need not be one of its keys: "white_balance" is both, whereas "tone", "presence"
// and "mixer" are group names only.
constexpr std::array<std::string_view, 3> white_balance_keys{"white_balance", "temperature",
                                                             "tint"};
constexpr std::array<std::string_view, 6> tone_keys{"exposure", "contrast", "highlights",
                                                    "shadows",  "whites",   "blacks"};
constexpr std::array<std::string_view, 5> presence_keys{"texture", "clarity", "dehaze", "vibrance",
                                                        "saturation"};
constexpr std::array<std::string_view, 1> curve_keys{"curve"};
constexpr std::array<std::string_view, 3> mixer_keys{"black_white", "hsl", "bw_mix"};
constexpr std::array<std::string_view, 1> grading_keys{"grading"};
constexpr std::array<std::string_view, 1> detail_keys{"detail"};
constexpr std::array<std::string_view, 1> lens_keys{"lens"};
constexpr std::array<std::string_view, 1> transform_keys{"transform"};
constexpr std::array<std::string_view, 1> effects_keys{"effects"};
constexpr std::array<std::string_view, 1> calibration_keys{"calibration"};
// Orientation belongs to the crop group, so the quarter turns and the mirror go wherever the crop
// box goes.
constexpr std::array<std::string_view, 2> crop_keys{"crop", "orientation"};
constexpr std::array<std::string_view, 1> masks_keys{"masks"};
constexpr std::array<std::string_view, 1> spots_keys{"spots"};

// The spans point into the constant arrays above, which last for the whole program, so callers may
// keep what group_keys returns. A group left out at the end would get an empty span.
constexpr std::array<std::span<const std::string_view>, settings_group_count> keys_by_group{
    white_balance_keys, tone_keys,   presence_keys, curve_keys,     mixer_keys,
    grading_keys,       detail_keys, lens_keys,     transform_keys, effects_keys,
    calibration_keys,   crop_keys,   masks_keys,    spots_keys};

}  // namespace

const std::array<SettingsGroup, settings_group_count> all_settings_groups{
    SettingsGroup::WhiteBalance, SettingsGroup::Tone,        SettingsGroup::Presence,
    SettingsGroup::Curve,        SettingsGroup::Mixer,       SettingsGroup::Grading,
    SettingsGroup::Detail,       SettingsGroup::Lens,        SettingsGroup::Transform,
    SettingsGroup::Effects,      SettingsGroup::Calibration, SettingsGroup::Crop,
    SettingsGroup::Masks,        SettingsGroup::Spots};

std::string_view written_name(SettingsGroup g) noexcept {
  const auto i = static_cast<std::size_t>(g);
  return i < settings_group_count ? group_names[i] : std::string_view{};
}

// The match is exact and case-sensitive: "tone" is found at 1 and becomes SettingsGroup::Tone,
// while "Tone" gives nothing.
std::optional<SettingsGroup> settings_group_from_name(std::string_view name) noexcept {
  for (std::size_t i = 0; i < settings_group_count; ++i) {
    if (group_names[i] == name) return static_cast<SettingsGroup>(i);
  }
  return std::nullopt;
}

// An empty span therefore means a value outside the enumeration, since every list above holds at
// least one key.
std::span<const std::string_view> group_keys(SettingsGroup g) noexcept {
  const auto i = static_cast<std::size_t>(g);
  return i < settings_group_count ? keys_by_group[i] : std::span<const std::string_view>{};
}

}  // namespace settings
