// Until this part of the window is built, its place holds an empty element with its id, so
// the frame around it is laid out and tested as it will be. The file goes when the part lands.
#include "app/views/library/filter_bar.h"

#include "gui/div.h"
#include "gui/window.h"

namespace photo_app::editor {

gui::AnyElement toolbar_row(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                            gui::AnyElement view_switch) {
  (void)editor;
  (void)window;
  (void)cx;
  return gui::div().id("toolbar-row").flex().flex_row().child(std::move(view_switch));
}

}  // namespace photo_app::editor
