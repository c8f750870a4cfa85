// The commands of the main window that call the photo edit and snapshot operations: one
// function per action, panel button or input, with the arguments the command passes. The
// Editor's action handlers and listeners run these inside an update of the Editor once it
// still exists; the element ids named below are the controls' ids.
#pragma once

#include <cstdint>
#include <string_view>

#include "library/editor_state.h"
#include "library/host.h"

namespace photo_app::library::commands {

// The keyword chips' remove buttons are "kw-remove-" followed by the keyword.
inline constexpr std::string_view kKeywordChipRemovePrefix = "kw-remove-";

void pick(EditorState& editor, LibraryHost& host);                       // photo::Pick
void inspector_flag(EditorState& editor, LibraryHost& host, Flag flag);  // flag buttons
void reject_photos(EditorState& editor, LibraryHost& host);  // photo::Reject, "Marked not used"
void unflag_photos(EditorState& editor, LibraryHost& host);  // photo::Unflag, "Flag cleared"
// photo::Rate with the key's value; the inspector's stars.
void rate(EditorState& editor, LibraryHost& host, std::uint8_t stars);
// A star of a grid tile's star row.
void tile_star(EditorState& editor, LibraryHost& host, std::int64_t photo, std::uint8_t stars);
// photo::SetLabel (0 to 5; larger gives 0); the inspector's colour-label buttons.
void colour_label(EditorState& editor, LibraryHost& host, std::uint8_t label);
// The inspector's title and caption inputs, on each edit event.
void title_input(EditorState& editor, LibraryHost& host, std::string_view text);
void caption_input(EditorState& editor, LibraryHost& host, std::string_view text);
// The inspector's keyword input, with the typed text.
void keyword_input(EditorState& editor, LibraryHost& host, std::string_view text);
// A keyword chip's remove button, with the chip's keyword.
void keyword_chip_remove(EditorState& editor, LibraryHost& host, std::string_view keyword);
void reset_photo(EditorState& editor, LibraryHost& host);       // photo::ResetPhoto; "reset"
void history_original(EditorState& editor, LibraryHost& host);  // "history-original"
void flip(EditorState& editor, LibraryHost& host);              // photo::FlipPhoto; "crop-flip"
void rotate_left(EditorState& editor, LibraryHost& host);       // photo::RotateLeft; "crop-left"
void rotate_right(EditorState& editor, LibraryHost& host);      // photo::RotateRight; "crop-right"
// photo::RemoveFromLibrary: at once when the confirm_remove preference is off, else once the
// user confirmed (the asking is the action handler's).
void remove_photos(EditorState& editor, LibraryHost& host);
void undo(EditorState& editor, LibraryHost& host);  // photo::Undo
void redo(EditorState& editor, LibraryHost& host);  // photo::Redo
// photo::TakeSnapshot; "take-snapshot".
void take_snapshot(EditorState& editor, LibraryHost& host);
// A snapshot row's delete button.
void delete_snapshot(EditorState& editor, LibraryHost& host, std::int64_t snapshot);
void clear_history(EditorState& editor, LibraryHost& host);  // "clear-history"

}  // namespace photo_app::library::commands
