// The sources sidebar: the left column of Library mode.
// UI thread only.
#pragma once

#include "app/editor/editor.h"
#include "gui/element.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

gui::AnyElement sources_sidebar(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor
