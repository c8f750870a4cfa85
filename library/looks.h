// Looks on photos: trying a built-in look on the open photo (a second try of the same look
// takes it off), its strength slider, the user's saved looks (applying, saving, deleting), and
// the inspector's looks menu for the target photos. Built-in looks are never stacked: the
// Editor's `applied_look` keeps the settings from before the first of the looks tried one
// after another. UI thread only, inside Editor updates.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/editor_state.h"
#include "library/host.h"
#include "render/looks.h"
#include "settings/groups.h"

namespace photo_app::library {

// The applied look of the open photo, when it still describes that photo: its own photo is
// loaded and holds exactly the settings the look's last change left. None otherwise, so that
// a turn, an undo or any other edit after a look makes the next look start from the photo as
// it is, and the strength slider does nothing. The looks panel asks the same question.
const AppliedLook* open_photo_look(const EditorState& editor);

// The look tile: the look at full strength onto the base (the open photo's settings, or the
// applied look's base), or the base again when this look is the one applied ("Look: {name}",
// key "look"). Marks the guide steps "look" and, for black-and-white looks, "bw".
void try_look(EditorState& editor, LibraryHost& host, const render::BuiltinLook& look);

// The "look-strength" slider, 0..100: the applied look at value / 100 onto its base
// (key "look-strength"). Nothing without an applied look of the open photo.
void set_look_strength(EditorState& editor, LibraryHost& host, double value);

// A "my-look" entry: the user look's groups copied onto the open photo (key "user-look").
void apply_user_look(EditorState& editor, LibraryHost& host, std::size_t index);

// The index a menu key "user:<n>" names (one leading "+" allowed, decimal, 64 bits), or none
// for any other key.
std::optional<std::size_t> user_look_key_index(std::string_view key);

// An entry of the inspector's looks menu: the built-in looks in table order (key = id), then
// the user looks (key "user:" and the index).
struct LookMenuEntry {
  std::string key;
  std::string name;
  friend bool operator==(const LookMenuEntry&, const LookMenuEntry&) = default;
};
std::vector<LookMenuEntry> look_menu_entries(const EditorState& editor, LibraryHost& host);

// A menu entry on the target photos, each from its stored settings: a built-in look at full
// strength or a user look's groups ("Look: {name}" with the entry's name, no key). Leaves the
// applied look alone. A key that names no look changes nothing.
void apply_look_to_photos(EditorState& editor, LibraryHost& host, std::string_view key,
                          std::string_view name);

// "Save as a look": the groups sheet for a new look, white balance to calibration ticked.
// Nothing without a loaded photo.
void open_look_name_sheet(EditorState& editor, LibraryHost& host);

// Appends {name trimmed, the open photo's settings, groups} to the Store's looks, writes the
// Store and shows "Look saved: {name}". An empty name saves nothing; with the list full (200)
// nothing is saved and the toast says so, since dropping another look would lose it.
void save_user_look(EditorState& editor, LibraryHost& host, std::string_view name,
                    std::span<const settings::SettingsGroup> groups);

// Removes the user look at `index` and writes the Store; an index past the end does nothing.
void delete_user_look(EditorState& editor, LibraryHost& host, std::size_t index);

}  // namespace photo_app::library
