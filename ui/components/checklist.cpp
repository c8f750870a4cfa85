#include "ui/components/checklist.h"

#include <algorithm>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "gui/div.h"
#include "gui/widgets/icon.h"
#include "gui/window.h"
#include "ui/components/button.h"
#include "ui/components/tooltip.h"
#include "ui/texts/texts.h"
#include "ui/theme/looks.h"
#include "ui/theme/palette.h"

namespace ui::components::checklist {

using gui::px;

gui::AnyElement Checklist::into_element() && {
  return gui::component(std::move(*this));
}

gui::AnyElement Checklist::render(gui::Window& window, gui::App& app) && {
  const theme::AccentPalette& p = theme::accent_palette(app);
  const texts::ComponentTexts& t = texts::component_texts();
  const std::string name = id.to_string();
  const auto first_open =
      std::find_if(items.begin(), items.end(), [](const ChecklistItem& i) { return !i.done; });
  const std::optional<std::size_t> current =
      first_open == items.end() ? std::nullopt
                                : std::optional<std::size_t>(first_open - items.begin());
  const bool all_done = !current;

  auto header =
      gui::div().flex().flex_row().items_center().gap(px(8)).child(gui::div()
                                                                       .flex_grow(1)
                                                                       .flex_shrink(1)
                                                                       .flex_basis(gui::relative(0))
                                                                       .min_w(px(0))
                                                                       .text_size(px(13))
                                                                       .line_height(px(18))
                                                                       .font_weight(600)
                                                                       .text_color(p.text)
                                                                       .child(std::move(title)));
  if (on_close) {
    const gui::FocusHandle focus =
        element_focus_handle(gui::ElementId(name + "-close"), window, app);
    header = std::move(header).child(
        gui::div()
            .id("close")
            .role(gui::Role::Button)
            .aria_label(std::string(t.close_guide))
            .track_focus(focus)
            .focus_visible_deferred(
                [ring = FocusRing{p}](gui::StyleRefinement s) { return ring(std::move(s)); })
            .w(px(28))
            .h(px(28))
            .flex_shrink_0()
            .flex()
            .items_center()
            .justify_center()
            .rounded(px(6))
            .text_color(p.text_muted)
            .cursor(gui::CursorStyle::PointingHand)
            .hover_deferred([bg = p.hover_overlay, text = p.text](gui::StyleRefinement s) {
              return std::move(s).bg(bg).text_color(text);
            })
            .tooltip(tooltip::Tip::builder(
                tooltip::Tip{.title = std::string(t.close_guide), .key_binding = "escape"}))
            .on_click([close = on_close](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
              (*close)(w, a);
            })
            .on_key_down(
                [close = on_close](const gui::KeyDownEvent& e, gui::Window& w, gui::App& a) {
                  const std::string& key = e.keystroke.key;
                  if (e.keystroke.modifiers.any() || (key != "enter" && key != "space")) return;
                  w.stop_propagation();
                  (*close)(w, a);
                })
            .child(gui::widgets::icon(gui::widgets::IconName::X).size(px(16))));
  }

  gui::Div card = gui::div();
  card = std::move(card)
             .id(id)
             .occlude()
             .w(px(288))
             .max_w(gui::relative(1))
             .p(px(14))
             .flex()
             .flex_col()
             .gap(px(6))
             .rounded(px(12))
             .bg(p.surface)
             .shadow(theme::elevation_shadows(p))
             .child(std::move(header));

  for (std::size_t k = 0; k < items.size(); ++k) {
    const ChecklistItem& item = items[k];
    const bool is_current = current == k;
    const std::string number = fmt::format("{}", k + 1);
    gui::Div marker = gui::div();
    marker = std::move(marker)
                 .id(gui::ElementId("marker", k))
                 .w(px(20))
                 .h(px(20))
                 .flex_shrink_0()
                 .flex()
                 .items_center()
                 .justify_center()
                 .rounded(px(9999))
                 .text_size(px(12))
                 .line_height(px(16))
                 .font_weight(600);
    if (is_current) {
      marker = std::move(marker).border(2).border_color(p.text).text_color(p.text).child(number);
    } else {
      marker = std::move(marker).bg(p.well).text_color(p.text_muted);
      marker = item.done ? std::move(marker).child(
                               gui::widgets::icon(gui::widgets::IconName::Check).size(px(12)))
                         : std::move(marker).child(number);
    }
    gui::Div text = gui::div();
    text = std::move(text)
               .flex_grow(1)
               .flex_shrink(1)
               .flex_basis(gui::relative(0))
               .min_w(px(0))
               .flex()
               .flex_col()
               .gap(px(2))
               .child(gui::div()
                          .text_size(px(13))
                          .line_height(px(18))
                          .font_weight(400)
                          .text_color(item.done ? p.text_muted : p.text)
                          .child(item.label));
    if (is_current && hint) {
      text = std::move(text).child(gui::div()
                                       .id("hint")
                                       .text_size(px(12))
                                       .line_height(px(16))
                                       .font_weight(400)
                                       .text_color(p.text_muted)
                                       .child(*hint));
    }
    card = std::move(card).child(gui::div()
                                     .id(gui::ElementId("step", k))
                                     .flex()
                                     .flex_row()
                                     .items_start()
                                     .gap(px(10))
                                     .py(px(5))
                                     .child(std::move(marker))
                                     .child(std::move(text)));
  }

  if (all_done && on_close) {
    card = std::move(card).child(gui::div().flex().flex_row().justify_end().pt(px(6)).child(
        button::Button{.id = gui::ElementId(name + "-done"),
                       .label = std::string(t.done),
                       .variant = button::ButtonVariant::Primary,
                       .size = button::ButtonSize::Small,
                       .on_click = on_close}
            .into_element()));
  }
  return card;
}

}  // namespace ui::components::checklist
