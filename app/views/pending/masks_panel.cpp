// Until this part of the window is built, its place holds its id and the "Done" button, so
// the frame around it is laid out and tested as it will be. The file goes when the part lands.
#include "app/panels/masks_panel.h"

#include <utility>

#include "app/panels/tool_panels.h"
#include "gui/div.h"
#include "gui/window.h"

namespace photo_app::editor::panels {

gui::AnyElement masks_panel(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  (void)window;
  auto panel = gui::div().id("masks-panel");
  if (!editor.state.loaded_photo) return panel;
  return std::move(panel)
      .flex()
      .flex_col()
      .p(gui::px(16))
      .child(tool_done_button("masks-done", cx));
}

}  // namespace photo_app::editor::panels
