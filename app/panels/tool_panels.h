// The right column of Edit mode: the panel of the current tool.
// UI thread only.
#pragma once

#include <string_view>

#include "app/editor/editor.h"
#include "gui/element.h"

namespace gui {
class Window;
}

namespace photo_app::editor::panels {

// The primary "Done" button that ends every tool panel: it closes the tool.
gui::AnyElement tool_done_button(std::string_view id, gui::Context<Editor>& cx);

gui::AnyElement tool_panels(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor::panels
