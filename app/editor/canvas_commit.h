// The release of a drag on the photo canvas: the settings the drag left become one saved
// change of the loaded photo with one undo step named after the drag, through the library's
// edit template. A pan, a drag that put everything back and a release without a press save
// nothing. UI thread only, inside an Editor update.
#pragma once

#include "app/editor/editor.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// Ends the drag (both the drag and its start settings are cleared whenever a photo is
// loaded) and saves what it changed. A save that fails is logged, records no step and puts
// the stored settings back on the canvas. Reports the guide step "crop" or "spots".
void commit_canvas_drag(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor
