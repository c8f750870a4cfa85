/*
 * Reads and writes the saved looks, the export presets and the copied edits, building on the
 * readers and writers of settings and export options. The list readers run an element reader over
 * a JSON array, and that reader fills a new record by field index and returns it whole or returns
 * the error. Size limits and sanitizing are a separate step on lists already read. The writers
 * produce shapes the readers accept.
 */
#include "settings/documents/looks.h"

#include <array>
#include <utility>

#include "settings/documents/enums.h"
#include "settings/read_json.h"
#include "settings/read_support.h"
#include "settings/sanitize.h"
#include "settings/write_json.h"

namespace settings {

namespace {

using namespace read_support;

constexpr std::array<std::string_view, 3> look_keys{"name", "settings", "groups"};
constexpr std::array<std::string_view, 2> preset_keys{"name", "options"};
constexpr std::string_view copied_expected = "a tuple of size 2";

template <class T>
Read<void> store(Read<T> value, T& into) {
  if (!value) return propagate(std::move(value.error()));
  into = std::move(*value);
  return {};
}

// Fields::Required makes an absent key an error, where export options fall back on defaults. The
// order of look_keys must match the cases below.
Read<UserLook> read_user_look(Reader& r) {
  UserLook look;
  auto v = read_record(
      r, look_keys, "struct UserLook",
      [&](std::size_t i) -> Read<void> {
        switch (i) {
          case 0:
            return store(read_string(r), look.name);
          case 1:
            return store(read_settings_object(r), look.settings);
          default:
            return store(read_groups(r), look.groups);
        }
      },
      Fields::Required);
  if (!v) return base::fail(std::move(v.error()));
  return look;
}

Read<Preset> read_preset(Reader& r) {
  Preset preset;
  auto v = read_record(
      r, preset_keys, "struct Preset",
      [&](std::size_t i) -> Read<void> {
        if (i == 0) return store(read_string(r), preset.name);
        // "options" itself is required but its keys are not: {"name": "a", "options": {}} is a
        // preset with default options.
        return store(read_export_options(r), preset.options);
      },
      Fields::Required);
  if (!v) return base::fail(std::move(v.error()));
  return preset;
}

}  // namespace

base::Result<std::vector<SettingsGroup>, ReadError> read_groups(Reader& r) {
  return read_sequence<SettingsGroup>(r, read_group);
}

base::Result<std::vector<UserLook>, ReadError> read_user_looks(Reader& r) {
  return read_sequence<UserLook>(r, read_user_look);
}

base::Result<std::vector<Preset>, ReadError> read_presets(Reader& r) {
  return read_sequence<Preset>(r, read_preset);
}

base::Result<std::optional<CopiedSettings>, ReadError> read_copied_settings(Reader& r) {
  auto first = r.next();
  if (!first) return base::fail(std::move(first.error()));
  if (first->token == Token::Null) return std::optional<CopiedSettings>{};
  if (first->token != Token::BeginArray) return base::fail(type_error(copied_expected, *first));
  CopiedSettings copied;
  // Peeking tells the closing bracket from an element before anything is consumed. An array of one
  // ends with i at 1 and fails with that length; a third element fails at i == 2 without being
  // read.
  for (std::size_t i = 0;; ++i) {
    auto p = r.peek();
    if (!p) return base::fail(std::move(p.error()));
    if (p->token == Token::EndArray) {
      if (i < 2) return base::fail(length_error(p->pos, copied_expected, i));
      (void)r.next();
      return std::optional<CopiedSettings>{std::move(copied)};
    }
    if (i == 2) return base::fail(extra_element(p->pos, 2));
    // Only the chosen branch runs, so one element is consumed per turn: settings first, then
    // groups.
    auto v = i == 0 ? store(read_settings_object(r), copied.settings)
                    : store(read_groups(r), copied.groups);
    if (!v) return base::fail(std::move(v.error()));
  }
}

void apply_store_limits(std::vector<UserLook>& looks, std::vector<Preset>& presets) {
  // The size test is needed because resize also grows: without it, 3 looks would be padded with
  // 197 empty ones. Cutting first also spares sanitizing looks that are dropped.
  if (looks.size() > max_user_looks) looks.resize(max_user_looks);
  if (presets.size() > max_presets) presets.resize(max_presets);
  for (UserLook& look : looks) sanitize_settings(look.settings);
}

void write_groups(std::span<const SettingsGroup> groups, base::json::Writer& w) {
  w.begin_array();
  for (SettingsGroup g : groups) w.string(written_name(g));
  w.end_array();
}

void write_user_looks(std::span<const UserLook> looks, base::json::Writer& w) {
  w.begin_array();
  for (const UserLook& look : looks) {
    w.begin_object();
    w.key("name");
    w.string(look.name);
    w.key("settings");
    write_settings_pretty(look.settings, w);
    w.key("groups");
    write_groups(look.groups, w);
    w.end_object();
  }
  w.end_array();
}

base::Result<void, DocumentWriteError> write_presets(std::span<const Preset> presets,
                                                     base::json::Writer& w) {
  w.begin_array();
  for (const Preset& preset : presets) {
    w.begin_object();
    w.key("name");
    w.string(preset.name);
    w.key("options");
    // Returns with the array and this preset's object still open and earlier presets already
    // written, so after a failure the writer's output is not a complete document.
    if (auto v = write_export_options(preset.options, w); !v) return v;
    w.end_object();
  }
  w.end_array();
  return {};
}

// Writes its own key, unlike the other writers here, so it must be called inside an open object
// with no key waiting for its value.
void write_copied_settings(const std::optional<CopiedSettings>& copied, base::json::Writer& w) {
  w.key("copied");
  if (!copied) {
    w.null();
    return;
  }
  w.begin_array();
  write_settings_pretty(copied->settings, w);
  write_groups(copied->groups, w);
  w.end_array();
}

}  // namespace settings
