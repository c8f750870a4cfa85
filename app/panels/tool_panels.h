// The right column of Edit mode: the panel of the current tool.
// UI thread only.
#pragma once

#include "app/editor/editor.h"
#include "gui/element.h"

namespace gui {
class Window;
}

namespace photo_app::editor::panels {

gui::AnyElement tool_panels(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor::panels
