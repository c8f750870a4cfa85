/*
 * Applies built-in and saved looks to the open photo or to a set of photos, and keeps the list of
 * saved looks. For the open photo, `applied_look` holds the settings from before the look, its
 * strength and the settings it produced; open_photo_look compares that result with the photo to
 * decide whether the record still counts. try_look and set_look_strength blend from the recorded
 * base and then refresh the record through remember_result. Changes to photos go through
 * edit_loaded_photo or edit_photos, while changes to the saved list end with save_store and a
 * notification.
 */
#include "library/looks.h"

#include "library/copy_edits.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "base/text.h"
#include "base/utf8.h"
#include "library/edits.h"
#include "library/store.h"
#include "settings/documents/looks.h"

namespace photo_app::library {

namespace {

// "black_white" is listed by name because it does not begin with "bw", the prefix that covers the
// rest of the family.
bool marks_black_and_white(std::string_view id) {
  return id == "black_white" || id == "sepia" || id == "selenium" || id.starts_with("bw");
}

std::string look_history_label(LibraryHost& host, std::string_view name) {
  return base::fill_placeholders(host.texts().look, {{"name", std::string(name)}});
}

// After a look's change: what the open photo holds now is what the record stands for.
void remember_result(EditorState& editor) {
  if (editor.applied_look && editor.loaded_photo) {
    editor.applied_look->result = editor.loaded_photo->settings;
  }
}

}  // namespace

// The pointer leads into `editor.applied_look`, so it is good only until that record is replaced
// or cleared. A record whose `result` was not yet filled in does not count as applied.
const AppliedLook* open_photo_look(const EditorState& editor) {
  if (!editor.applied_look || !editor.loaded_photo) return nullptr;
  const AppliedLook& look = *editor.applied_look;
  if (look.photo != editor.loaded_photo->photo_id || !look.result) return nullptr;
  if (!(*look.result == editor.loaded_photo->settings)) return nullptr;
  return &look;
}

void try_look(EditorState& editor, LibraryHost& host, const render::BuiltinLook& look) {
  if (!editor.library || !editor.loaded_photo) return;
  const AppliedLook* applied = open_photo_look(editor);
  // Copied, not referenced, because the record that `applied` points into may change during the
  // edit and is replaced afterwards. Trying look B while look A is applied blends B onto the
  // settings from before A, so the two do not add up.
  settings::Settings base = applied ? applied->base : editor.loaded_photo->settings;
  // Decided before the edit, while `applied` can still be used. Taking a look off writes the base
  // back as an ordinary edit with its own history label.
  const bool take_off = applied && applied->look_id == look.id;
  settings::Settings next = take_off ? base : render::blend_look(look, base, 1.0f);
  const std::int64_t photo = editor.loaded_photo->photo_id;
  edit_loaded_photo(editor, host, look_history_label(host, host.look_label(look.id)), "look",
                    [&next](catalog::PhotoEdits& e) { e.settings = std::move(next); });
  if (take_off) {
    editor.applied_look.reset();
    return;
  }
  editor.applied_look =
      AppliedLook{.look_id = look.id, .base = std::move(base), .photo = photo, .strength = 1.0f};
  // Must follow both the edit and the new record: it copies the settings the photo now holds, and
  // without them open_photo_look would find no applied look and the slider would do nothing.
  remember_result(editor);
  report_step(host, "look");
  if (marks_black_and_white(look.id)) report_step(host, "bw");
}

void set_look_strength(EditorState& editor, LibraryHost& host, double value) {
  if (!editor.library) return;
  const AppliedLook* applied = open_photo_look(editor);
  if (!applied) return;
  const std::optional<render::BuiltinLook> look = render::builtin_look(applied->look_id);
  if (!look) return;
  // The record keeps the strength the blend used, which clamps to 0..1 (NaN: 0).
  const float v = static_cast<float>(value / 100);
  // 35 gives 0.35, 150 gives 1 and -20 gives 0. NaN fails the comparison and so also ends at 0.
  const float t = v >= 0 ? std::min(v, 1.0f) : 0.0f;
  // Blended from the base each time, not from the present settings, so moving the slider back and
  // forth does not build up the look.
  settings::Settings next = render::blend_look(*look, applied->base, t);
  edit_loaded_photo(editor, host, look_history_label(host, host.look_label(look->id)),
                    "look-strength",
                    [&next](catalog::PhotoEdits& e) { e.settings = std::move(next); });
  // The template keeps looks' records: the "look-strength" key begins with "look".
  if (editor.applied_look) editor.applied_look->strength = t;
  // The photo's settings have just changed; without a fresh result the next slider step would no
  // longer recognize the look as applied.
  remember_result(editor);
}

void apply_user_look(EditorState& editor, LibraryHost& host, std::size_t index) {
  if (!editor.library || !editor.loaded_photo || index >= editor.store.looks.size()) return;
  // The record covers built-in looks only. Once it is cleared, the next built-in look takes the
  // photo with these groups copied in as its base.
  editor.applied_look.reset();
  const settings::UserLook& look = editor.store.looks[index];
  edit_loaded_photo(editor, host, look_history_label(host, look.name), "user-look",
                    [&look](catalog::PhotoEdits& e) {
                      e.settings =
                          settings::copy_settings_groups(look.settings, e.settings, look.groups);
                    });
}

// "user:3" and "user:+3" both give 3, while "user:" and "user:3x" give none. The number is not
// checked against the list, so callers have to compare it with the list's size.
std::optional<std::size_t> user_look_key_index(std::string_view key) {
  constexpr std::string_view prefix = "user:";
  if (!key.starts_with(prefix)) return std::nullopt;
  std::string_view rest = key.substr(prefix.size());
  if (rest.starts_with('+')) rest.remove_prefix(1);
  // from_chars takes no sign for unsigned types, so "+" twice or "-" fail here.
  if (rest.empty() || rest.front() < '0' || rest.front() > '9') return std::nullopt;
  std::uint64_t index = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), index);
  // Digits must reach the end of the key, and a number beyond 64 bits is reported as an error by
  // from_chars.
  if (error != std::errc{} || end != rest.data() + rest.size()) return std::nullopt;
  if (index > std::numeric_limits<std::size_t>::max()) return std::nullopt;
  return static_cast<std::size_t>(index);
}

std::vector<LookMenuEntry> look_menu_entries(const EditorState& editor, LibraryHost& host) {
  std::vector<LookMenuEntry> entries;
  for (const render::BuiltinLook& look : render::builtin_looks()) {
    entries.push_back(LookMenuEntry{look.id, host.look_label(look.id)});
  }
  // The key is the look's present position. Deleting an earlier look moves the later ones down by
  // one, so entries built before a deletion must not be used after it.
  for (std::size_t i = 0; i < editor.store.looks.size(); ++i) {
    entries.push_back(LookMenuEntry{fmt::format("user:{}", i), editor.store.looks[i].name});
  }
  return entries;
}

void apply_look_to_photos(EditorState& editor, LibraryHost& host, std::string_view key,
                          std::string_view name) {
  if (!editor.library) return;
  const Edit edit{.label = look_history_label(host, name)};
  // Tested before the built-in table, so a malformed or outdated user key ends here and is not
  // looked up as a built-in id.
  if (key.starts_with("user:")) {
    const std::optional<std::size_t> index = user_look_key_index(key);
    if (!index || *index >= editor.store.looks.size()) return;
    const settings::UserLook& look = editor.store.looks[*index];
    edit_photos(editor, host, edit, [&look](catalog::PhotoEdits& e) {
      e.settings = settings::copy_settings_groups(look.settings, e.settings, look.groups);
    });
    return;
  }
  const std::optional<render::BuiltinLook> look = render::builtin_look(key);
  if (!look) return;
  // Each photo is blended from its own settings, and no base is recorded for taking the look off
  // again, unlike in try_look.
  edit_photos(editor, host, edit, [&look](catalog::PhotoEdits& e) {
    e.settings = render::blend_look(*look, e.settings, 1.0f);
  });
}

void open_look_name_sheet(EditorState& editor, LibraryHost& host) {
  if (!editor.loaded_photo) return;
  host.open_sheet(GroupsSheet{
      .purpose = GroupsSheet::Purpose::SaveLook,
      .ticked = {kDevelopGroups.begin(), kDevelopGroups.end()},
  });
}

void save_user_look(EditorState& editor, LibraryHost& host, std::string_view name,
                    std::span<const settings::SettingsGroup> groups) {
  if (!editor.loaded_photo) return;
  // A view into `name`, hence the copies made below. A name of nothing but white space counts as
  // empty and returns without a toast.
  const std::string_view trimmed = base::trim_unicode_white_space(name);
  if (trimmed.empty()) return;
  const Texts& texts = host.texts();
  if (editor.store.looks.size() >= settings::max_user_looks) {
    host.show_toast(Toast{.message = std::string(texts.looks_full)});
    host.notify();
    return;
  }
  // The photo's whole settings are stored; `groups` decides which parts are copied when the look
  // is applied.
  editor.store.looks.push_back(settings::UserLook{
      .name = std::string(trimmed),
      .settings = editor.loaded_photo->settings,
      .groups = {groups.begin(), groups.end()},
  });
  save_store(editor.store, host);
  host.show_toast(Toast{
      .message = base::fill_placeholders(texts.look_saved, {{"name", std::string(trimmed)}})});
  host.notify();
}

void delete_user_look(EditorState& editor, LibraryHost& host, std::size_t index) {
  if (index >= editor.store.looks.size()) return;
  // `applied_look` needs no care here, since it names built-in looks by id and not by a position
  // in this list.
  editor.store.looks.erase(editor.store.looks.begin() + static_cast<std::ptrdiff_t>(index));
  save_store(editor.store, host);
  host.notify();
}

}  // namespace photo_app::library
