// The edit bar above the canvas in Edit mode, and the grid's empty state.
// UI thread only.
#pragma once

#include "app/editor/editor.h"
#include "gui/element.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

gui::AnyElement edit_bar(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);
gui::AnyElement empty_library(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor
