// Everything of the main window below the title bar while a library is open: the photo area
// of the mode (Library, Edit, Map, Slideshow) with the side columns around it. Built from the
// Editor at each render; it changes nothing itself. UI thread only.
#pragma once

#include "app/editor/editor.h"
#include "gui/element.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// In Library and Edit mode a row: the left column (while the panels are shown), the centre
// column, the right column (while the panels are shown and the help panel is not) and the
// help panel (while it is open). Map and Slideshow fill the area, the help panel beside them.
// The photos area ("photos-area", key context "Photos") tracks `photos_focus`.
gui::AnyElement library_view(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor
