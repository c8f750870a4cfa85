// The status bar that closes the centre column in Library mode, and the filmstrip that closes
// it in Edit mode.
// UI thread only.
#pragma once

#include "app/editor/editor.h"
#include "gui/element.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

gui::AnyElement status_bar(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);
gui::AnyElement filmstrip(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor
