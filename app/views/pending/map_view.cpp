// Until this part of the window is built, its place holds an empty element with its id, so
// the frame around it is laid out and tested as it will be. The file goes when the part lands.
#include "app/views/map/map_view.h"

#include "gui/div.h"
#include "gui/window.h"

namespace photo_app::editor {

gui::AnyElement map_view(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  (void)editor;
  (void)window;
  (void)cx;
  return gui::div().id("photos-area");
}

}  // namespace photo_app::editor
