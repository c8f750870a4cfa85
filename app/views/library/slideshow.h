// The slideshow: fills the whole area in Slideshow mode.
// UI thread only.
#pragma once

#include "app/editor/editor.h"
#include "gui/element.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

gui::AnyElement slideshow_view(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor
