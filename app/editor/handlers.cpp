/*
 * Turns clicks and commands into one change of the Editor's library or into a help mark shown
 * later, and builds the learn panel column. on_workspace_click holds only a weak handle, so it
 * enters the Editor by an update before it can call with_library; the other handlers are given the
 * Editor itself.
 */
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

namespace {

constexpr std::string_view kTarget = "photo_app::editor";
}  // namespace

void on_workspace_click(const gui::WeakEntity<Editor>& editor, std::size_t index,
                        gui::Window& window, gui::App& app) {
  // The index is cast straight to the enum, so the segments must stand in the order of the Mode
  // values: 2 gives the mode of value 2, while 7 falls back to value 0.
  const auto mode = static_cast<library::Mode>(index >= 4 ? 0 : index);
  auto done = editor.update(app, [&](Editor& e, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
      library::set_mode(s, h, mode);
    });
  });
  // Only the update's own failure is logged here, not the outcome of set_mode.
  if (!done)
    base::log(base::LogLevel::Error, kTarget,
              fmt::format("workspace switch: {}", gui::message(done.error())));
}

void open_part_help(Editor& editor, std::string key, std::string title, std::string body,
                    gui::Window& window, gui::Context<Editor>& cx) {
  // The detached task outlives this call, so it gets a window handle and a weak tour handle
  // instead of references, and owns its strings.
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

// Sets no background, unlike help_panel, so whatever is painted behind shows where the learn panel
// leaves the column bare.
gui::AnyElement editor_toolbar_group(Editor& editor, gui::Context<Editor>& cx) {
  const auto& palette = ui::theme::accent_palette(cx);
  return gui::div()
      .id("learn-column")
      .w(gui::px(360))
      .h_full()
      .flex_shrink_0()
      .border_l(1)
      .border_color(palette.border)
      .child(editor.learn_panel);
}

}  // namespace photo_app::editor
