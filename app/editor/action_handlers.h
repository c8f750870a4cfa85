// The main window's photo action handlers: one per action of the `photo` namespace
// (app/actions.h), registered on the window's root element by editor_action_table. Every
// handler runs as one exclusive update of the Editor in the main window, and most of them call
// one library operation. The rules that choose between several operations (the tool toggle,
// the close-tool cascade, grid and loupe, the slideshow, the start screen) live here; the
// handlers that change photos are in photo_commands.h. UI thread only.
#pragma once

#include "app/editor/editor.h"
#include "gui/div.h"
#include "library/editor_state.h"
#include "library/host.h"
#include "settings/documents/print_settings.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// Adds one bubble-phase listener per photo action to `root`; each runs its handler below
// through with_editor_update on `editor` (a gone Editor drops the action silently).
gui::Div editor_action_table(gui::Div root, gui::WeakEntity<Editor> editor);

// --- the rules, on the library's state (headless: any LibraryHost) ------------------------

// The tool actions: closes `tool` when it is open in Edit mode, else opens it (set_tool
// switches to Edit first).
void toggle_tool(library::EditorState& s, library::LibraryHost& h, library::EditTool tool);
// Escape and Enter: the slideshow goes back to Library; with no tool open the followed guide
// ends (`stop_guide`, the window's); else the tool closes in Edit mode with the renders its
// display needs, and the preview is refreshed.
void close_tool(library::EditorState& s, library::LibraryHost& h,
                const std::function<void()>& stop_guide);
void grid_view(library::EditorState& s, library::LibraryHost& h);
// The loupe, or back to the grid when the loupe is already shown in Library mode.
void loupe_view(library::EditorState& s, library::LibraryHost& h);
// Enters the slideshow (a library open), not playing; `play` then starts it in every case.
void enter_slideshow(library::EditorState& s, library::LibraryHost& h, bool play);
void toggle_clipping(library::EditorState& s, library::LibraryHost& h);
void select_all(library::EditorState& s, library::LibraryHost& h);
void select_none(library::EditorState& s, library::LibraryHost& h);

// The sheet openers' arguments: the album picker over the plain albums (the new-album name
// sheet without one), the groups sheet for copying (a current photo) or syncing (two or more
// selected, else a hint), the print sheet for the targets with the settings in range.
void add_to_album_sheet(library::EditorState& s, library::LibraryHost& h);
void copy_settings_sheet(library::EditorState& s, library::LibraryHost& h);
void sync_settings_sheet(library::EditorState& s, library::LibraryHost& h);
void print_sheet(library::EditorState& s, library::LibraryHost& h);
void album_name_sheet(library::EditorState& s, library::LibraryHost& h, bool smart);
void export_sheet(library::EditorState& s, library::LibraryHost& h);

// --- the handlers (registered by editor_action_table) -------------------------------------

using Handler = void (*)(Editor&, gui::Window&, gui::Context<Editor>&);

// A handler that is one library operation: runs `Op` with the Editor's host for this update.
template <void (*Op)(library::EditorState&, library::LibraryHost&)>
void run_library_op(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  e.with_library(&w, cx, [](library::EditorState& s, library::LibraryHost& h) { Op(s, h); });
}

void on_show_library(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_show_edit(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_show_map(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_show_slideshow(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_play_slideshow(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_grid_view(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_loupe_view(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_compare_view(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_survey_view(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_show_start(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_previous_photo(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_next_photo(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_select_all(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_select_none(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_toggle_before(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_toggle_split(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_toggle_side_by_side(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_toggle_clipping(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_fit_photo(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_zoom_one_to_one(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_crop_tool(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_spots_tool(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_masks_tool(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_red_eye_tool(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_close_tool(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_toggle_panels(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_toggle_filmstrip(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_new_library(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_open_library(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_import(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_show_in_finder(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_new_album(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_new_smart_album(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_add_to_album(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_save_look(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_copy_settings(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_sync_settings(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_show_shortcuts(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_export(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_print(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_undo(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_redo(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_rate(Editor& e, std::uint8_t rating, gui::Window& w, gui::Context<Editor>& cx);
void on_set_label(Editor& e, std::uint8_t label, gui::Window& w, gui::Context<Editor>& cx);
void on_pick(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_reject(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_unflag(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_rotate_left(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_rotate_right(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_flip_photo(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_reset_photo(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_auto_tone(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_auto_white_balance(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_take_snapshot(Editor& e, gui::Window& w, gui::Context<Editor>& cx);

}  // namespace photo_app::editor
