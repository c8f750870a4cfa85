// The right column of Library mode: the inspector.
// UI thread only.
#pragma once

#include "app/editor/editor.h"
#include "gui/element.h"

namespace gui {
class Window;
}

namespace photo_app::editor::panels {

gui::AnyElement inspector_panel(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor::panels
