#include "shell/ui/search_field.h"

#include "gui/div.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/theme.h"
#include "ui/theme/palette.h"

namespace shell {

gui::AnyElement search_field(const gui::Entity<gui::widgets::InputState>& input,
                             std::string placeholder, bool show_placeholder,
                             std::optional<gui::AnyElement> trailing, gui::Window& window,
                             gui::App& app) {
  const auto& theme = gui::widgets::Theme::global(app);
  const auto& palette = ui::theme::accent_palette(app);
  // The icon and placeholder share the muted text colour; typed text is the plain one.
  const gui::Hsla hint = palette.text_muted;
  gui::Div box = gui::div();
  box = std::move(box)
            .relative()
            .flex_1()
            .min_w(gui::px(0))
            .h_full()
            .text_size(gui::px(13))
            .line_height(gui::px(18))
            .font_weight(400)
            .text_color(palette.text);
  if (show_placeholder) {
    box = std::move(box).child(gui::div().absolute().inset_0().flex().items_center().child(
        gui::div().min_w(gui::px(0)).truncate().text_color(hint).child(std::move(placeholder))));
  }
  // The row is the field: the input draws only its text, selection and caret over the
  // placeholder layer, at the box's size and in its text colour.
  box = std::move(box).child(
      gui::widgets::text_input(input, window, app, {.bare = true, .text_size = 13}));
  gui::Div row = gui::div();
  row = std::move(row)
            .relative()
            .h(gui::px(32))
            .px(gui::px(10))
            .flex()
            .flex_row()
            .items_center()
            .gap(gui::px(6))
            .rounded(gui::px(6))
            .border_1()
            .border_color(theme.color("border"))
            .bg(theme.color("background"))
            .child(gui::widgets::icon_path("icons/search.svg").size(gui::px(16)).text_color(hint))
            .child(std::move(box));
  if (trailing) row = std::move(row).child(gui::div().flex_shrink_0().child(std::move(*trailing)));
  return row;
}

}  // namespace shell
