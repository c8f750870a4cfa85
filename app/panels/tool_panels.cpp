/*
 * Lays out the side column for the current tool, and supplies the closing button that a tool's
 * panel can put among its own. tool_panels chooses a panel by the editor's tool at every render,
 * then wraps it in a column of fixed width whose inner area scrolls, so a panel may be taller than
 * the window.
 */
#include "app/panels/tool_panels.h"

#include <string>
#include <utility>

#include "app/editor/develop_listeners.h"
#include "app/panels/crop_panel.h"
#include "app/panels/develop_panel.h"
#include "app/panels/masks_panel.h"
#include "app/panels/spots_panel.h"
#include "gui/div.h"
#include "gui/window.h"
#include "ui/components/button.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor::panels {

// The caller gives the id, so each panel can name its own button. The handler holds the editor
// weakly and does not keep it alive.
gui::AnyElement tool_done_button(std::string_view id, gui::Context<Editor>& cx) {
  return ui::components::button::Button{
      .id = gui::ElementId(std::string(id)),
      .label = gui::SharedString(ui::texts::component_texts().done),
      .variant = ui::components::button::ButtonVariant::Primary,
      .on_click = ui::window_action(
          [e = cx.weak_entity()](gui::Window& w, gui::App& a) { on_tool_done_click(e, w, a); }),
      .full_width = true}
      .into_element();
}

gui::AnyElement tool_panels(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  const ui::theme::AccentPalette& palette = ui::theme::accent_palette(cx);
  gui::AnyElement panel;
  // Spots and RedEye share a panel, which reads the tool again to tell them apart. With no default
  // case, a tool added to the enum needs a case here, or panel stays a default-made element.
  switch (editor.state.tool) {
    case library::EditTool::None:
      panel = develop_panel(editor, window, cx);
      break;
    case library::EditTool::Crop:
      panel = crop_panel(editor, window, cx);
      break;
    case library::EditTool::Spots:
    case library::EditTool::RedEye:
      panel = spots_panel(editor, window, cx);
      break;
    case library::EditTool::Masks:
      panel = masks_panel(editor, window, cx);
      break;
  }
  // The column keeps its 320 px when space is short, as it may not shrink. The minimum height of 0
  // on the inner area is needed for scrolling: a flex item otherwise refuses to become shorter
  // than its content.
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
