// The left column of Edit mode: looks, history and versions.
// UI thread only.
#pragma once

#include "app/editor/editor.h"
#include "gui/element.h"

namespace gui {
class Window;
}

namespace photo_app::editor::panels {

gui::AnyElement history_panel(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor::panels
