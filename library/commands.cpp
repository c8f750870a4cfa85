/*
 * Forwards the main window's commands to the edit, history and snapshot operations, filling in
 * what each command fixes, such as the flag, the text field, the direction of a turn or the choice
 * between undo and redo. Arguments go on as they come, so a limit on stars, labels or text has to
 * be kept by the operation called. The functions hold no state of their own and need no order of
 * calls.
 */
#include "library/commands.h"

#include "library/edits.h"
#include "library/history.h"
#include "library/snapshots.h"

namespace photo_app::library::commands {

// Goes through flag_selection, as inspector_flag does, whereas reject_photos and unflag_photos
// call set_flag with a text from the host.
void pick(EditorState& editor, LibraryHost& host) {
  flag_selection(editor, host, Flag::Picked);
}

void inspector_flag(EditorState& editor, LibraryHost& host, Flag flag) {
  flag_selection(editor, host, flag);
}

void reject_photos(EditorState& editor, LibraryHost& host) {
  set_flag(editor, host, host.texts().flag_rejected, Flag::Rejected);
}

void unflag_photos(EditorState& editor, LibraryHost& host) {
  set_flag(editor, host, host.texts().flag_cleared, Flag::None);
}

void rate(EditorState& editor, LibraryHost& host, std::uint8_t stars) {
  set_rating(editor, host, stars);
}

// Names the tile's photo, where rate leaves the choice of photos to set_rating.
void tile_star(EditorState& editor, LibraryHost& host, std::int64_t photo, std::uint8_t stars) {
  rate_tile(editor, host, photo, stars);
}

void colour_label(EditorState& editor, LibraryHost& host, std::uint8_t label) {
  set_label(editor, host, label);
}

void title_input(EditorState& editor, LibraryHost& host, std::string_view text) {
  set_title_or_caption(editor, host, TextField::Title, text);
}

void caption_input(EditorState& editor, LibraryHost& host, std::string_view text) {
  set_title_or_caption(editor, host, TextField::Caption, text);
}

void keyword_input(EditorState& editor, LibraryHost& host, std::string_view text) {
  edit_keywords(editor, host, text);
}

void keyword_chip_remove(EditorState& editor, LibraryHost& host, std::string_view keyword) {
  remove_keyword(editor, host, keyword);
}

void reset_photo(EditorState& editor, LibraryHost& host) {
  reset_photos(editor, host);
}

void history_original(EditorState& editor, LibraryHost& host) {
  reset_loaded_photo(editor, host);
}

void flip(EditorState& editor, LibraryHost& host) {
  mirror(editor, host);
}

// The sign carries the direction: -1 turns left, +1 turns right.
void rotate_left(EditorState& editor, LibraryHost& host) {
  rotate(editor, host, -1);
}

void rotate_right(EditorState& editor, LibraryHost& host) {
  rotate(editor, host, +1);
}

void remove_photos(EditorState& editor, LibraryHost& host) {
  remove_from_library(editor, host);
}

// The last argument picks the direction: true steps back, and redo passes false.
void undo(EditorState& editor, LibraryHost& host) {
  undo_redo(editor, host, true);
}

void redo(EditorState& editor, LibraryHost& host) {
  undo_redo(editor, host, false);
}

// The library:: qualifier matters here and in the two functions below: a plain call would find the
// function of the same name in this namespace.
void take_snapshot(EditorState& editor, LibraryHost& host) {
  library::take_snapshot(editor, host);
}

void delete_snapshot(EditorState& editor, LibraryHost& host, std::int64_t snapshot) {
  library::delete_snapshot(editor, host, snapshot);
}

void clear_history(EditorState& editor, LibraryHost& host) {
  library::clear_history(editor, host);
}

}  // namespace photo_app::library::commands
