#include "ui/components/empty.h"

#include <string>
#include <utility>

#include "gui/div.h"
#include "ui/components/button.h"
#include "ui/theme/palette.h"

namespace ui::components::empty {

gui::AnyElement EmptyState::into_element() && {
  return gui::component(std::move(*this));
}

gui::AnyElement EmptyState::render(gui::Window&, gui::App& app) && {
  const theme::AccentPalette& palette = theme::accent_palette(app);
  gui::Div root = gui::div();
  root = std::move(root)
             .id(id)
             .w_full()
             .flex()
             .flex_col()
             .items_center()
             .gap(gui::px(8))
             .py(gui::px(28))
             .px(gui::px(20))
             .text_center()
             .child(gui::div()
                        .w(gui::px(44))
                        .h(gui::px(44))
                        .mb(gui::px(4))
                        .flex()
                        .items_center()
                        .justify_center()
                        .bg(palette.well)
                        .rounded(gui::px(12))
                        .text_color(palette.text_muted)
                        .child(gui::widgets::icon(icon).size(gui::px(20))))
             .child(gui::div()
                        .w_full()
                        .text_size(gui::px(15))
                        .line_height(gui::px(20))
                        .font_weight(600)
                        .text_color(palette.text)
                        .child(std::move(title)))
             .child(gui::div()
                        .w_full()
                        .max_w(gui::px(320))
                        .text_size(gui::px(13))
                        .line_height(gui::px(18))
                        .font_weight(400)
                        .text_color(palette.text_muted)
                        .child(std::move(description)));
  if (action) {
    std::string button_id = id.to_string() + "-action";
    root = std::move(root).child(gui::div()
                                     .mt(gui::px(6))
                                     .child(button::Button{
                                         .id = gui::ElementId(std::move(button_id)),
                                         .label = std::move(action->label),
                                         .variant = button::ButtonVariant::Secondary,
                                         .size = button::ButtonSize::Small,
                                         .on_click = std::move(action->run),
                                     }
                                                .into_element()));
  }
  return root;
}

}  // namespace ui::components::empty
