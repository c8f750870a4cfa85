// The photo action handlers that change photos, the catalogue or files themselves: black and
// white, the two pastes (each one step of the edit template), a virtual copy, taking photos out
// of an album or out of the library, writing sidecars, syncing a folder and exporting again.
// The cores work on the library's state with any LibraryHost; the handlers run them as an
// Editor update in the main window. UI thread only.
#pragma once

#include "app/editor/editor.h"
#include "library/editor_state.h"
#include "library/host.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// Flips black and white on each target on its own (one step for all), then reports "bw".
void black_white(library::EditorState& s, library::LibraryHost& h);
// Pastes the Store's copied groups onto the targets; "Edits pasted." after a step.
void paste_settings(library::EditorState& s, library::LibraryHost& h);
// Gives the targets the first eleven groups of the photo listed before the current one.
void paste_previous(library::EditorState& s, library::LibraryHost& h);
// A new catalogue row sharing the current photo's file, "Version {n}", in one transaction.
void virtual_copy(library::EditorState& s, library::LibraryHost& h);
// Takes the targets out of the shown album, all or nothing.
void remove_from_album(library::EditorState& s, library::LibraryHost& h);
void write_sidecars_command(library::EditorState& s, library::LibraryHost& h);
// Imports the shown folder again, or the folder holding the current photo's file.
void sync_folder_command(library::EditorState& s, library::LibraryHost& h);
// Exports the targets with the last options, or opens the export sheet before any export.
void export_again(library::EditorState& s, library::LibraryHost& h);

// The number of photos a removal takes: the selection's length, else 1 for a current photo,
// else 0.
std::size_t removal_count(const library::EditorState& s);

void on_black_white(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_paste_settings(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_paste_previous(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_virtual_copy(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_remove_from_album(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
// With confirm_remove on, asks with the window's prompt and spawns remove_photos_task on the
// answer; otherwise removes at once.
void on_remove_from_library(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_write_sidecars(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_sync_folder(Editor& e, gui::Window& w, gui::Context<Editor>& cx);
void on_export_again(Editor& e, gui::Window& w, gui::Context<Editor>& cx);

}  // namespace photo_app::editor
