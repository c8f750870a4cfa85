#include "app/sheets/sheets.h"

#include <utility>

namespace photo_app::editor::sheets {

// Until this sheet is drawn, the request is kept where the window's code can read it.
void open_shortcuts_sheet(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  editor.host->asked_sheet = library::ShortcutsSheet{};
  (void)window;
  (void)cx;
}

}  // namespace photo_app::editor::sheets
