// Until this part of the window is built, its place holds an empty element with its id, so
// the frame around it is laid out and tested as it will be. The file goes when the part lands.
#include "app/panels/inspector_panel.h"

#include "gui/div.h"
#include "gui/window.h"

namespace photo_app::editor::panels {

gui::AnyElement inspector_panel(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  (void)editor;
  (void)window;
  (void)cx;
  return gui::div().id("inspector");
}

}  // namespace photo_app::editor::panels
