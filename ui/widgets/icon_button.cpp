#include "ui/widgets/icon_button.h"

#include <utility>

#include "gui/div.h"
#include "gui/widgets/theme.h"
#include "gui/widgets/tooltip.h"

namespace ui::widgets {

ButtonIcon::ButtonIcon(gui::widgets::Icon icon) {
  if (const gui::SharedString* path = icon.unstyled_path()) {
    path_ = *path;
  } else {
    styled_ = std::make_unique<gui::widgets::Icon>(std::move(icon));
  }
}

gui::widgets::Icon ButtonIcon::take() && {
  if (styled_) return std::move(*styled_);
  return gui::widgets::Icon(std::move(path_));
}

gui::AnyElement IconButton::into_element() && {
  return rendered_div(std::move(*this));
}

gui::Div IconButton::render(gui::Window&, gui::App& app) && {
  const gui::widgets::Theme& theme = gui::widgets::Theme::global(app);
  const gui::Hsla fg = theme.foreground();
  const gui::Hsla muted = theme.muted_foreground();
  const gui::Hsla icon_color = disabled ? muted.opacity(0.45f) : selected ? fg : muted;
  // The foreground's hue, saturation and lightness at a share of its alpha.
  auto tint = [&](float share) { return fg.opacity(share); };

  // Made in place and styled through itself, and returned without a move (a chain off
  // `gui::div()` is one more move, an assignment at each step one more assignment).
  gui::Div root = gui::div();
  std::move(root)
      .id(std::move(id))
      .flex()
      .items_center()
      .justify_center()
      .w(gui::px(28))
      .h(gui::px(28))
      .flex_shrink_0()
      .rounded(gui::px(6))
      .text_color(icon_color);
  if (selected) std::move(root).bg(tint(0.12f));
  if (!disabled) {
    // Made at a paint where they show: of a toolbar one button at a time is hovered.
    std::move(root)
        .cursor(gui::CursorStyle::PointingHand)
        .hover_deferred([fg](gui::StyleRefinement s) { return std::move(s).bg(fg.opacity(0.07f)); })
        .active_deferred(
            [fg](gui::StyleRefinement s) { return std::move(s).bg(fg.opacity(0.12f)); });
  }
  // A press hides the tooltip until the pointer has left: the element's own tooltip handling
  // does that for every tooltip.
  // A focusable panel around keeps its focus.
  std::move(root).keep_focus_on_press();
  // The icon's own element, without a component around it, styled where it lies: an icon
  // renders from its path and style alone.
  auto drawn = std::make_unique<gui::widgets::Icon>(std::move(icon).take());
  (void)std::move(*drawn).w(gui::px(16)).h(gui::px(16));
  std::move(root).child(gui::AnyElement(std::move(drawn)));

  if (shared_tooltip) {
    std::move(root).tooltip(std::move(shared_tooltip));
  } else if (tooltip) {
    root =
        std::move(root).tooltip(action ? gui::widgets::Tooltip::for_action(tooltip->str(), *action)
                                       : gui::widgets::Tooltip::text(tooltip->str()));
  } else if (tip) {
    std::move(root).tooltip(std::move(tip).builder());
  }

  if (!disabled) {
    if (on_click) {
      std::move(root).on_click([click = std::move(on_click)](const gui::ClickEvent& e,
                                                             gui::Window& w,
                                                             gui::App& a) { (*click)(e, w, a); });
    } else if (action) {
      std::move(root).on_click(
          [action = std::move(*action)](const gui::ClickEvent&, gui::Window& w, gui::App&) {
            w.dispatch_action(action.clone());
          });
    }
  }
  return root;
}

}  // namespace ui::widgets
