// Albums and smart albums from the window: creating and renaming them from the album name
// sheet, deleting one, adding the selected photos from the album picker, and changing a smart
// album's rules from the rules panel. UI thread; each does nothing without an open library and
// ends by asking the window to redraw. Only adding photos reports a failure to the user.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <variant>

#include "catalog/collections.h"
#include "library/editor_state.h"
#include "library/host.h"

namespace photo_app::library {

// A smart album's keyword and camera texts are kept to this many characters.
inline constexpr std::size_t kRuleTextLimit = 100;

// What the album name sheet was opened for.
using AlbumNameMode = decltype(AlbumNameSheet::mode);

// The "+" buttons of the Albums ("add-album") and Smart albums ("add-smart") sections.
void on_new_album_click(EditorState& editor, LibraryHost& host);
void on_new_smart_album_click(EditorState& editor, LibraryHost& host);

// The sheet's "Create": a new album (with the targets when `add_selected`: the selection, else
// the current photo) or smart album becomes the source; or the album is renamed. Names are
// stored trimmed and cut to 200 characters; failures are dropped.
void save_album_name(EditorState& editor, LibraryHost& host, const AlbumNameMode& mode,
                     bool add_selected, std::string_view name);

// "Delete album": the album and its memberships go; when it was shown, All is shown instead.
void delete_album(EditorState& editor, LibraryHost& host, std::int64_t collection);

// An album picker entry: adds the selection (else the current photo) and toasts how many were
// not in the album yet, or, sticky, why they could not be added.
void add_to_album(EditorState& editor, LibraryHost& host, std::int64_t collection,
                  std::string_view album_name);

// A rule menu entry: `change` applied to the stored rules, which are written back. A
// collection that no longer exists changes nothing.
void change_smart_album_rules(EditorState& editor, LibraryHost& host, std::int64_t collection,
                              const std::function<void(catalog::Rules&)>& change);

// The rules panel's "Keyword contains" (`keyword`) and "Camera contains" inputs, on confirm, for
// the Editor's rules_album: the text trimmed and cut to 100 characters is written only when it
// differs from the stored one.
void set_smart_album_text(EditorState& editor, LibraryHost& host, bool keyword,
                          std::string_view text);

}  // namespace photo_app::library
