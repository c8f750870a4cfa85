// Until the guide overlay and the help panel are built: no overlay, and the learn panel column
// as the main window shows it today. The file goes when they land.
#include "app/editor/guide_panels.h"

#include "app/editor/handlers.h"
#include "gui/window.h"

namespace photo_app::editor {

std::optional<gui::AnyElement> guide_overlay(gui::App& app) {
  (void)app;
  return std::nullopt;
}

gui::AnyElement help_panel(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  (void)window;
  return editor_toolbar_group(editor, cx);
}

}  // namespace photo_app::editor
