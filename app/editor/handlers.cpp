#include "app/editor/handlers.h"

#include "app/editor/action_handlers.h"

#include <fmt/format.h>
#include <chrono>
#include <memory>
#include <utility>

#include "app/editor/window_tasks.h"
#include "base/log.h"
#include "gui/div.h"
#include "gui/window.h"
#include "library/navigation.h"
#include "library/open_paths.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {

void open_part_help(Editor& editor, std::string key, std::string title, std::string body,
                    gui::Window& window, gui::Context<Editor>& cx) {
  tour_task(window.handle(), editor.tour.downgrade(), std::move(key), std::move(title),
            std::move(body), cx)
      .detach();
}

void open_develop_help(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  const auto& texts = ui::texts::texts();
  open_part_help(editor, "develop", std::string(texts.help_develop_title),
                 std::string(texts.help_develop_body), window, cx);
}

void show_library_grid(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  editor.with_library(&window, cx,
                      [&](library::EditorState& s, library::LibraryHost& h) { grid_view(s, h); });
  // Also without a library: the photos area takes the focus back.
  window.focus(editor.photos_focus);
}

}  // namespace photo_app::editor
