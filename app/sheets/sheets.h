// The sheets of the main window: modal dialogs over the Editor, each an entity of its own in
// the component library's dialog layer. A library operation asks for one through its host
// (`LibraryHost::open_sheet`); `open_library_sheet` hands the request to the sheet's opener.
// A sheet keeps a weak handle of the Editor: a confirm closes the top sheet, then updates the
// Editor through it, and does nothing when the Editor is gone.
// UI thread only.
#pragma once

#include "app/editor/editor.h"
#include "library/host.h"

namespace gui {
class Window;
}

namespace photo_app::editor::sheets {

// Opens the sheet `sheet` asks for over `window`.
void open_library_sheet(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                        library::Sheet sheet);

// The openers, one per kind of sheet (each in its sheet's file).
void open_name_sheet(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                     library::AlbumNameSheet sheet);
void open_import_sheet(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                       library::ImportSheet sheet);
void open_groups_sheet(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                       library::GroupsSheet sheet);
void open_album_picker(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                       library::AlbumPickerSheet sheet);
void open_export_sheet(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);
void open_print_sheet(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                      library::PrintSheet sheet);
void open_shortcuts_sheet(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor::sheets
