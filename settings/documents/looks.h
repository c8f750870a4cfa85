// The user's looks, export presets, copied edits and settings-group lists as the application's
// store document holds them: the records, their readers and their indented writers.
// Readers return whole lists or the first error; nothing partly read is kept.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/json/reader.h"
#include "base/json/write.h"
#include "base/result.h"
#include "settings/documents/export_options.h"
#include "settings/groups.h"
#include "settings/settings.h"

namespace settings {

// The nesting limit of the application's documents, counted from the outermost value; the
// store reader sets it on its JSON reader and every reader below counts against it.
inline constexpr std::size_t document_max_depth = 128;

// What the store keeps after reading: the first looks and presets in document order.
inline constexpr std::size_t max_user_looks = 200;
inline constexpr std::size_t max_presets = 100;

// A saved look: complete settings and the groups of them that applying it takes over.
struct UserLook {
  std::string name;
  Settings settings;
  std::vector<SettingsGroup> groups;  // in the user's order, repeats kept
  friend bool operator==(const UserLook&, const UserLook&) = default;
};

// Named export options.
struct Preset {
  std::string name;
  Options options;
  friend bool operator==(const Preset&, const Preset&) = default;
};

// Edits copied from a photo, with the groups chosen for pasting.
struct CopiedSettings {
  Settings settings;
  std::vector<SettingsGroup> groups;
  friend bool operator==(const CopiedSettings&, const CopiedSettings&) = default;
};

// A JSON array ("a sequence") of group names, each a string or {"name": null}; any other
// element is ExpectedValue, an unknown name UnknownVariant listing the fourteen.
base::Result<std::vector<SettingsGroup>, base::json::ReadError> read_groups(base::json::Reader& r);

// The array of looks under "looks": each an object with "name", "settings" and "groups" in any
// order (unknown keys skipped, each of the three required) or an array of exactly those three.
base::Result<std::vector<UserLook>, base::json::ReadError> read_user_looks(base::json::Reader& r);

// The array of presets under "export_presets": each an object with "name" and "options" (both
// required) or an array of exactly those two.
base::Result<std::vector<Preset>, base::json::ReadError> read_presets(base::json::Reader& r);

// The value of "copied": null for none, else the array [settings, groups] ("a tuple of size
// 2").
base::Result<std::optional<CopiedSettings>, base::json::ReadError> read_copied_settings(
    base::json::Reader& r);

// Cuts the lists to their first `max_user_looks` and `max_presets` entries and sanitizes the
// settings of every look left, in list order: what the store does once it has read them.
void apply_store_limits(std::vector<UserLook>& looks, std::vector<Preset>& presets);

// Writers at the writer's current place (after a key or where an element is due). Names are
// written as the enumeration's plain name; lists in their stored order.
void write_groups(std::span<const SettingsGroup> groups, base::json::Writer& w);
void write_user_looks(std::span<const UserLook> looks, base::json::Writer& w);
// Fails as write_export_options does, for a preset's folder that is not UTF-8.
base::Result<void, DocumentWriteError> write_presets(std::span<const Preset> presets,
                                                     base::json::Writer& w);
// Writes the key "copied" and its value: null, or [settings, groups].
void write_copied_settings(const std::optional<CopiedSettings>& copied, base::json::Writer& w);

}  // namespace settings
