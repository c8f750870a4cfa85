// The edit bar above the canvas in Edit mode, and the grid's empty state.
// UI thread only.
#pragma once

#include "app/editor/editor.h"
#include "gui/element.h"
#include "ui/components/overflow.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// The 44 px bar: the toolbar as the overflow row "edit-bar" (items that do not fit are offered
// in its more menu) and, right-aligned in the room left, the current tool's hint "edit-hint".
gui::AnyElement edit_bar(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);
// The photos area while no library is open or its list is empty: "empty-library" with an
// "Import photos" button, saying why the list is empty when a source or filter narrows it.
gui::AnyElement empty_library(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

// The edit bar's item provider: the toolbar built again from the Editor's state of that
// moment, or nothing once the Editor is gone.
ui::components::overflow::MenuBuilder on_edit_bar_toolbar(gui::WeakEntity<Editor> editor);

}  // namespace photo_app::editor
