#include "ui/components/menu.h"

#include <utility>

#include "gui/div.h"
#include "ui/components/kbd.h"
#include "ui/fit/fit_label.h"
#include "ui/theme/palette.h"

namespace ui::components::menu {
namespace {

gui::AnyElement separator(const theme::AccentPalette& p) {
  return gui::div().h(gui::px(1)).my(gui::px(4)).bg(p.border);
}

gui::AnyElement entry(MenuEntry e, const theme::AccentPalette& p) {
  const gui::Hsla icon_color = e.danger ? p.danger : p.text_muted;
  gui::Div icon_column = gui::div();
  icon_column = std::move(icon_column).w(gui::px(16)).flex_shrink_0().text_color(icon_color);
  if (e.icon)
    icon_column = std::move(icon_column).child(gui::widgets::icon(*e.icon).size(gui::px(16)));

  gui::Div row = gui::div();
  row = std::move(row)
            .id(std::move(e.id))
            .role(gui::Role::MenuItem)
            .aria_label(e.label.str())
            .h(gui::px(32))
            .px(gui::px(8))
            .flex()
            .items_center()
            .gap(gui::px(10))
            .rounded(gui::px(6))
            .text_size(gui::px(13))
            .line_height(gui::px(18))
            .font_weight(400)
            .text_color(e.danger ? p.danger : p.text)
            .child(std::move(icon_column))
            .child(gui::div()
                       .flex_1()
                       .min_w(gui::px(0))
                       .flex()
                       .child(fit::FitLabel("label", std::move(e.label)).into_element()));
  if (e.key) {
    row = std::move(row).child(
        gui::div().flex_shrink_0().child(kbd::Kbd{kbd::keystroke_label(*e.key)}.into_element()));
  }
  if (e.disabled) return std::move(row).opacity(0.4f);

  WindowAction action = std::move(e.action);
  return std::move(row)
      .cursor(gui::CursorStyle::PointingHand)
      .hover_deferred(
          [bg = p.hover_overlay](gui::StyleRefinement s) { return std::move(s).bg(bg); })
      .active_deferred(
          [bg = p.pressed_overlay](gui::StyleRefinement s) { return std::move(s).bg(bg); })
      .on_mouse_down(gui::MouseButton::Left,
                     [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) {
                       // The focus stays in the view that had it.
                       w.prevent_default();
                     })
      .on_click([action](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
        if (action) (*action)(w, a);
      });
}

}  // namespace

gui::AnyElement Menu::into_element() && {
  return gui::component(std::move(*this));
}

gui::AnyElement Menu::render(gui::Window&, gui::App& app) && {
  const theme::AccentPalette& p = theme::accent_palette(app);
  gui::Div column = gui::div();
  column = std::move(column).flex().flex_col().min_w(gui::px(200)).max_w(gui::px(360));
  for (MenuItem& item : items) {
    if (auto* e = std::get_if<MenuEntry>(&item)) {
      column = std::move(column).child(entry(std::move(*e), p));
    } else {
      column = std::move(column).child(separator(p));
    }
  }
  return column;
}

}  // namespace ui::components::menu
