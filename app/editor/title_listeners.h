// The listeners of the title bar's workspace switch and help entry, of the preferences sheet's
// Library buttons, and of the sheets' cancel and close elements. The title bar's listeners hold
// a weak handle of the Editor; the preferences buttons find the main window's Editor each time
// they run and do nothing once that window has closed. UI thread only.
#pragma once

#include <cstddef>

#include "app/editor/editor.h"
#include "gui/app.h"
#include "ui/component.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// The workspace segment `index` chosen: the mode with that code (4 and above: Library).
void on_workspace_click(const gui::WeakEntity<Editor>& editor, std::size_t index,
                        gui::Window& window, gui::App& app);
// The help entry of the title bar's overflow menu: flips the help panel as the help button
// does.
void on_help_menu_click(const gui::WeakEntity<Editor>& editor, gui::Window& window, gui::App& app);

// "lib-open" and "lib-new": the folder prompt for an existing or a new library.
ui::WindowAction on_pref_open_library();
ui::WindowAction on_pref_new_library();
// "lib-backup" and "lib-check": back_up_library and check_library, with their toasts.
ui::WindowAction on_pref_backup_library();
ui::WindowAction on_pref_check_library();

// Closes the window's top sheet; the focus goes back to where it was before the sheet opened.
ui::WindowAction close_sheet_listener();

}  // namespace photo_app::editor
