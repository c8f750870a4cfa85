// The toolbar row of the library view: filter chips, colour label chips, the search field, the
// sort menu, and the view switch handed in by the library view.
// UI thread only.
#pragma once

#include "app/editor/editor.h"
#include "gui/element.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// Only while a library is open; `view_switch` ends the row.
gui::AnyElement toolbar_row(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                            gui::AnyElement view_switch);

}  // namespace photo_app::editor
