// The map view: fills the whole area in Map mode.
// UI thread only.
#pragma once

#include "app/editor/editor.h"
#include "gui/element.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

gui::AnyElement map_view(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor
