// The right column's panel of the crop tool. UI thread only.
#pragma once

#include "app/editor/editor.h"
#include "gui/element.h"

namespace gui {
class Window;
}

namespace photo_app::editor::panels {

gui::AnyElement crop_panel(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor::panels
