// The loupe, compare and survey views: the photos area's content for those library views.
// UI thread only.
#pragma once

#include "app/editor/editor.h"
#include "gui/element.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

gui::AnyElement large_photos_view(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor
