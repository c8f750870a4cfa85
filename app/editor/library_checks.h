// The two maintenance buttons of the preferences' Library tab: a backup of the open library's
// catalogue now, and a check of the catalogue for damage. Each reports its outcome in one toast
// (failures sticky) and notifies the Editor; neither changes the Editor or the library. Both
// run on the UI thread inside the Editor update and keep it waiting while SQLite copies or
// reads the whole catalogue. UI thread only.
#pragma once

#include "app/editor/editor.h"
#include "gui/app.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// Writes a copy of the catalogue into the library's "backups" folder (catalog's
// backup_catalog): "The library was backed up.", or the catalogue error's text, sticky.
// Without a library: "No library is open.", and no file is touched.
void back_up_library(Editor& editor, gui::Context<Editor>& cx);

// Runs SQLite's integrity check on the catalogue and reads only the first row of its report:
// "ok" gives "The library is in good order."; anything else "the library is damaged: " and
// that row, sticky; a check that cannot run "the library could not be read: " and SQLite's
// text, sticky. Without a library: "No library is open.".
void check_library(Editor& editor, gui::Context<Editor>& cx);

}  // namespace photo_app::editor
