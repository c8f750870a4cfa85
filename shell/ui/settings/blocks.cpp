#include "shell/ui/settings/blocks.h"

#include "gui/color.h"
#include "gui/div.h"
#include "gui/widgets/theme.h"

namespace shell::settings {

gui::AnyElement settings_block(std::vector<gui::AnyElement> rows, gui::App& app) {
  const gui::widgets::Theme& theme = gui::widgets::Theme::global(app);
  const gui::Hsla border = theme.color("border");
  gui::Div block = gui::div();
  block = std::move(block)
              .flex()
              .flex_col()
              .border_1()
              .border_color(border)
              .rounded(gui::px(12))
              .bg(theme.color("background"))
              .overflow_hidden();
  const std::size_t count = rows.size();
  for (std::size_t i = 0; i < count; ++i) {
    gui::Div row = gui::div();
    row = std::move(row).flex().flex_col().child(std::move(rows[i]));
    if (i + 1 < count) row = std::move(row).border_b(1).border_color(border);
    block = std::move(block).child(std::move(row));
  }
  return gui::AnyElement(std::move(block));
}

gui::AnyElement settings_card(std::string title, std::optional<std::string> description,
                              std::vector<gui::AnyElement> controls, gui::App& app) {
  const gui::widgets::Theme& theme = gui::widgets::Theme::global(app);
  gui::Div label = gui::div();
  label = std::move(label)
              .flex()
              .flex_col()
              .flex_1()
              .min_w(gui::px(0))
              .gap(gui::px(2))
              .child(gui::div()
                         .text_size(gui::px(13))
                         .font_weight(500)
                         .text_color(theme.color("foreground"))
                         .child(std::move(title)));
  if (description) {
    label = std::move(label).child(gui::div()
                                       .text_size(gui::px(12))
                                       .line_height(gui::px(16))
                                       .text_color(theme.color("muted.foreground"))
                                       .child(std::move(*description)));
  }
  return gui::div()
      .flex()
      .flex_row()
      .items_center()
      .px(gui::px(16))
      .py(gui::px(12))
      .gap(gui::px(16))
      .child(std::move(label))
      .children(std::move(controls));
}

gui::AnyElement settings_section_box(std::string text, gui::App& app) {
  const gui::widgets::Theme& theme = gui::widgets::Theme::global(app);
  return gui::div()
      .px(gui::px(16))
      .py(gui::px(12))
      .text_size(gui::px(12))
      .line_height(gui::px(17))
      .text_color(theme.color("muted.foreground"))
      .child(std::move(text));
}

}  // namespace shell::settings
