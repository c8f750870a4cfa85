// The listeners of the sources sidebar: its rows, fold buttons, the folder and album menus and
// its buttons. Each is made while the sidebar renders, holds a weak handle of the Editor and
// the values of that render (nothing is looked up again when it fires), and runs its command
// as one update of the Editor; with the Editor gone it does nothing. UI thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/editor/editor.h"
#include "gui/div.h"
#include "gui/widgets/menu.h"
#include "library/editor_state.h"
#include "ui/component.h"

namespace photo_app::editor {

// A source row's click: the row's source becomes the library's current one (show_source).
gui::Div::ClickFn on_source_row_click(gui::WeakEntity<Editor> editor, library::Source source);
// An album or smart album row's click: that collection becomes the current source.
gui::Div::ClickFn on_album_row_click(gui::WeakEntity<Editor> editor, std::int64_t collection);
// "fold-" + folder id: folds or unfolds the folder. The click goes no further, so the row
// around the button does not take it as a choice of the folder.
ui::ClickHandler on_folder_fold_click(gui::WeakEntity<Editor> editor, std::int64_t folder);

// The folder menu: "Look for new photos in this folder", "Show in file manager".
gui::widgets::PopupMenu::Builder on_source_context_menu(gui::WeakEntity<Editor> editor,
                                                        std::filesystem::path sync_path,
                                                        std::filesystem::path reveal_path);
// Imports the folder again in place: an import job of that folder without a destination.
gui::widgets::PopupMenu::ItemFn on_folder_sync_click(gui::WeakEntity<Editor> editor,
                                                     std::filesystem::path folder);
// Shows the folder in the file manager; the Editor is not changed.
gui::widgets::PopupMenu::ItemFn on_folder_reveal_click(gui::WeakEntity<Editor> editor,
                                                       std::filesystem::path folder);

// The album menu, for albums and smart albums alike: "Rename", "Delete album".
gui::widgets::PopupMenu::Builder on_album_context_menu(gui::WeakEntity<Editor> editor,
                                                       std::string name, std::int64_t collection);
gui::widgets::PopupMenu::ItemFn on_album_context_rename(gui::WeakEntity<Editor> editor,
                                                        std::string name, std::int64_t collection);
// Deletes the collection at once: no question asked, no undo step, a failure not reported.
gui::widgets::PopupMenu::ItemFn on_album_context_delete(gui::WeakEntity<Editor> editor,
                                                        std::int64_t collection);

// "add-folder" and "import": the library's choose_and_import (the same request for both).
ui::ClickHandler on_add_folder_import(gui::WeakEntity<Editor> editor);
ui::WindowAction on_import_click(gui::WeakEntity<Editor> editor);
// "add-album" and "add-smart": the album name sheet for a new album or smart album.
ui::ClickHandler on_new_album_click(gui::WeakEntity<Editor> editor);
ui::ClickHandler on_new_smart_album_click(gui::WeakEntity<Editor> editor);

// The album name sheet in rename mode for `collection`, its input starting with `name`. Does
// nothing without an open library.
void open_album_rename(library::EditorState& state, library::LibraryHost& host,
                       std::int64_t collection, std::string name);

}  // namespace photo_app::editor
