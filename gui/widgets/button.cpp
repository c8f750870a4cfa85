#include "gui/widgets/button.h"

#include <memory>

#include "gui/div.h"
#include "gui/overlay.h"
#include "gui/subscription.h"
#include "gui/widgets/theme.h"
#include "gui/widgets/tooltip.h"

namespace gui::widgets {
namespace {

struct ButtonFocus {
  FocusHandle handle;
};

struct Colors {
  std::optional<Hsla> background, hover, active;
  Hsla foreground;
  std::optional<Hsla> border;
};

Colors colors_of(ButtonVariant v, const Theme& t) {
  switch (v) {
    case ButtonVariant::Primary:
      return {t.color("primary.background"), t.color("primary.hover.background"),
              t.color("primary.active.background"), t.color("primary.foreground"), std::nullopt};
    case ButtonVariant::Danger:
      return {t.color("button.danger.background"), t.color("button.danger.hover.background"),
              t.color("button.danger.active.background"), t.color("button.danger.foreground"),
              std::nullopt};
    case ButtonVariant::Plain:
      return {t.color("background"), t.color("accent.background"), t.color("muted.background"),
              t.color("foreground"), t.color("input.border")};
    case ButtonVariant::Ghost:
      return {std::nullopt, t.color("accent.background"), t.color("muted.background"),
              t.color("foreground"), std::nullopt};
  }
  return {};
}

constexpr float kHeight = 32, kRadius = 6;

// The open menu of a dropdown, until it says it closed.
struct DropdownState {
  std::optional<Entity<PopupMenu>> menu;
  Subscription dismissed;
};

// Between the button and its menu.
constexpr float kMenuGap = 4;

}  // namespace

AnyElement Button::render(Window& window, App& app) && {
  const Theme& theme = Theme::global(app);
  const Colors c = colors_of(variant_, theme);
  auto focus = window.use_keyed_state<ButtonFocus>(
      id_, app, [](Window&, App& a) { return ButtonFocus{a.focus_handle().tab_stop(true)}; });
  // An icon alone makes a square button.
  const bool icon_only = label_.empty() && icon_ && !chevron_;
  Div base = div()
                 .id(id_)
                 .flex()
                 .flex_row()
                 .flex_none()
                 .items_center()
                 .justify_center()
                 .gap(gui::px(6))
                 .h(gui::px(kHeight))
                 .rounded(gui::px(kRadius))
                 .border_1()
                 .text_color(c.foreground)
                 .role(Role::Button)
                 .opacity(disabled_ ? 0.5f : 1.0f);
  Div sized = icon_only ? std::move(base).w(gui::px(kHeight)) : std::move(base).px(gui::px(12));
  Div filled = c.background ? std::move(sized).bg(*c.background) : std::move(sized);
  Div bordered = std::move(filled).border_color(c.border.value_or(transparent_black()));
  Div labelled = label_.empty() ? std::move(bordered).aria_label(tooltip_.value_or(std::string{}))
                                : std::move(bordered).aria_label(label_);
  Div with_icon = icon_ ? std::move(labelled).child(widgets::icon(*icon_)) : std::move(labelled);
  Div with_label = label_.empty()
                       ? std::move(with_icon)
                       : std::move(with_icon).child(div().whitespace_nowrap().child(label_));
  Div el = chevron_
               ? std::move(with_label).child(widgets::icon(IconName::ChevronDown).size(gui::px(14)))
               : std::move(with_label);
  if (tooltip_) el = Div(std::move(el).tooltip(Tooltip::text(*tooltip_)));
  if (disabled_) return el;

  const Hsla hover = *c.hover, active = *c.active;
  Div live = std::move(el)
                 .track_focus(focus.read(app).handle)
                 .cursor(CursorStyle::PointingHand)
                 .hover([&](StyleRefinement s) { return std::move(s).bg(hover); })
                 .active([&](StyleRefinement s) { return std::move(s).bg(active); })
                 .focus_visible([&](StyleRefinement s) {
                   return std::move(s).border_color(theme.color("ring"));
                 });
  if (!on_click_) return live;
  auto click = std::make_shared<ClickFn>(std::move(*on_click_));
  return std::move(live)
      .on_click([click](const ClickEvent& e, Window& w, App& a) { (*click)(e, w, a); })
      .on_key_down([click](const KeyDownEvent& e, Window& w, App& a) {
        if (e.keystroke.modifiers.any()) return;
        if (e.keystroke.key != "space" && e.keystroke.key != "enter") return;
        w.stop_propagation();
        (*click)(ClickEvent{}, w, a);
      });
}

AnyElement DropdownButton::render(Window& window, App& app) && {
  Button button(ElementId("button"));
  button.label_ = std::move(label_);
  button.icon_ = icon_;
  button.variant_ = variant_;
  button.disabled_ = disabled_;
  button.tooltip_ = std::move(tooltip_);
  button.chevron_ = true;
  if (disabled_ || !build_) return component(std::move(button));

  auto state = window.use_keyed_state<DropdownState>(ElementId("dropdown-menu:" + id_), app,
                                                     [](Window&, App&) { return DropdownState{}; });
  auto build = std::make_shared<PopupMenu::Builder>(std::move(*build_));
  // While the menu is open, its own layer beneath it takes every press outside the menu
  // (this button's too) and closes it.
  // The menu hangs from `box`, as large as the button, which a row or column around may not
  // stretch (the outer element may be).
  Div box = div()
                .relative()
                .flex()
                .flex_none()
                .on_mouse_down(MouseButton::Left,
                               [state, build](const MouseDownEvent&, Window& w, App& a) {
                                 if (state.read(a).menu) return;
                                 auto menu = PopupMenu::build(
                                     w, a, [build](PopupMenu m, Window& w2, App& a2) {
                                       return (*build)(std::move(m), w2, a2);
                                     });
                                 state.update(a, [&](DropdownState& s, Context<DropdownState>& cx) {
                                   s.menu = menu;
                                   s.dismissed = cx.subscribe<MenuDismissed>(
                                       menu, [](DropdownState& st, Entity<PopupMenu> gone,
                                                const MenuDismissed&, Context<DropdownState>& c) {
                                         if (!st.menu || st.menu->id() != gone.id()) return;
                                         st.menu.reset();
                                         c.notify();
                                       });
                                   cx.notify();
                                 });
                                 // The menu keeps the focus its opening gave it.
                                 w.prevent_default();
                               })
                .child(component(std::move(button)));
  const std::optional<Entity<PopupMenu>>& menu = state.read(app).menu;
  auto outer = [&](Div inner) {
    return AnyElement(
        div().id(id_).flex().items_start().aria_expanded(menu.has_value()).child(std::move(inner)));
  };
  if (!menu) return outer(std::move(box));
  // Below the button, left edges aligned: the holder sits at the button's bottom left corner.
  auto holder =
      div()
          .absolute()
          .top(gui::relative(1))
          .left(gui::px(0))
          .child(
              deferred(anchored().snap_to_window().child(div()
                                                             .id(ElementId("dropdown-menu:" + id_))
                                                             .mt(gui::px(kMenuGap))
                                                             .child(*menu)))
                  .priority(100));
  return outer(std::move(box).child(std::move(holder)));
}

}  // namespace gui::widgets
