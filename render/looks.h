// The built-in looks: named partial develop settings that are applied to a photo by their
// settings groups at a strength. Every call builds its looks afresh from their texts; nothing
// is cached or shared, so any thread may call.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/copy_groups.h"
#include "settings/groups.h"
#include "settings/settings.h"

namespace render {

struct BuiltinLook {
  std::string id;               // the key the looks panel and the assistant tools name it by
  std::uint8_t category = 0;    // the section of the looks list it belongs to, 0 to 4
  settings::Settings settings;  // the named values, defaults elsewhere, sanitized
  std::vector<settings::SettingsGroup> groups;  // the groups applying the look copies
};

// The 21 looks in their fixed list order.
std::vector<BuiltinLook> builtin_looks();

// The look whose id is exactly `id` (case-sensitive), or nothing.
std::optional<BuiltinLook> builtin_look(std::string_view id);

// The groups, in ascending order, in which `s` differs from the default settings.
std::vector<settings::SettingsGroup> changed_groups(const settings::Settings& s);

// `target` with the listed groups taken from `source` (pasting edits, user looks).
inline settings::Settings copy_groups(const settings::Settings& source,
                                      const settings::Settings& target,
                                      std::span<const settings::SettingsGroup> groups) {
  return settings::copy_settings_groups(source, target, groups);
}

// `current` with the look applied at `strength` (0 to 1; sliders pass their value / 100).
inline settings::Settings blend_look(const BuiltinLook& look, const settings::Settings& current,
                                     float strength) {
  return settings::blend_look(look.settings, look.groups, current, strength);
}

}  // namespace render
