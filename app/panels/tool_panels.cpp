#include "app/panels/tool_panels.h"

#include <string>
#include <utility>

#include "app/editor/develop_listeners.h"
#include "app/panels/develop_panel.h"
#include "gui/div.h"
#include "gui/window.h"
#include "ui/components/button.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor::panels {

namespace {

// The frame every tool panel shares: a 16 px padded column of rows 12 px apart, ending with
// the primary "Done" button that closes the tool. The tools' own rows come with their panels.
gui::AnyElement tool_panel(Editor& editor, std::string_view panel_id, std::string_view done_id,
                           gui::Context<Editor>& cx) {
  auto panel = gui::div().id(gui::ElementId(std::string(panel_id)));
  if (!editor.state.loaded_photo) return panel;
  return std::move(panel)
      .flex()
      .flex_col()
      .gap(gui::px(12))
      .p(gui::px(16))
      .child(ui::components::button::Button{
          .id = gui::ElementId(std::string(done_id)),
          .label = gui::SharedString(std::string(ui::texts::component_texts().done)),
          .variant = ui::components::button::ButtonVariant::Primary,
          .on_click = ui::window_action(
              [e = cx.weak_entity()](gui::Window& w, gui::App& a) { on_tool_done_click(e, w, a); }),
          .full_width = true}
                 .into_element());
}

}  // namespace

gui::AnyElement tool_panels(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  const ui::theme::AccentPalette& palette = ui::theme::accent_palette(cx);
  gui::AnyElement panel;
  switch (editor.state.tool) {
    case library::EditTool::None:
      panel = develop_panel(editor, window, cx);
      break;
    case library::EditTool::Crop:
      panel = tool_panel(editor, "crop-panel", "crop-done", cx);
      break;
    case library::EditTool::Spots:
    case library::EditTool::RedEye:
      panel = tool_panel(editor, "spots-panel", "spots-done", cx);
      break;
    case library::EditTool::Masks:
      panel = tool_panel(editor, "masks-panel", "masks-done", cx);
      break;
  }
  return gui::div()
      .id("tool-panels")
      .w(gui::px(320))
      .h_full()
      .flex_shrink_0()
      .flex()
      .flex_col()
      .bg(palette.panel)
      .border_l(1)
      .border_color(palette.border)
      .child(gui::div()
                 .id("develop-scroll")
                 .flex_1()
                 .min_h(gui::px(0))
                 .w_full()
                 .overflow_y_scroll()
                 .child(std::move(panel)));
}

}  // namespace photo_app::editor::panels
