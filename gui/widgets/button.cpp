#include "gui/widgets/button.h"

#include <memory>

#include "gui/div.h"
#include "gui/overlay.h"
#include "gui/subscription.h"
#include "gui/widgets/theme.h"
#include "gui/widgets/tooltip.h"

namespace gui::widgets {
namespace {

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

AnyElement Button::render(Window&, App& app) && {
  return std::move(*this).build(app);
}

// Styled in place, each setter on the one div: a chain of copies would move the div once per
// step, and a page draws dozens of buttons a frame.
Div Button::build(App& app) && {
  const Theme& theme = Theme::global(app);
  const Colors c = colors_of(variant_, theme);
  // An icon alone makes a square button.
  const bool icon_only = label_.empty() && icon_ && !chevron_;
  Div el = div();
  std::move(el)
      .id(std::move(id_))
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
  if (icon_only) {
    std::move(el).w(gui::px(kHeight));
  } else {
    std::move(el).px(gui::px(12));
  }
  if (c.background) std::move(el).bg(*c.background);
  std::move(el).border_color(c.border.value_or(transparent_black()));
  if (label_.empty()) {
    std::move(el).aria_label(tooltip_.value_or(std::string{}));
  } else {
    std::move(el).aria_label(label_);
  }
  if (icon_) std::move(el).child(widgets::icon(*icon_));
  if (!label_.empty()) std::move(el).child(div().whitespace_nowrap().child(std::move(label_)));
  if (chevron_) std::move(el).child(widgets::icon(IconName::ChevronDown).size(gui::px(14)));
  if (tooltip_) std::move(el).tooltip(Tooltip::text(*tooltip_));
  if (disabled_) return el;

  // The focus handle is the button's own state under its id; the state looks are made at a
  // paint where they show.
  std::move(el)
      .track_own_focus()
      .cursor(CursorStyle::PointingHand)
      .hover_deferred([hover = *c.hover](StyleRefinement s) { return std::move(s).bg(hover); })
      .active_deferred([active = *c.active](StyleRefinement s) { return std::move(s).bg(active); })
      .focus_visible_deferred([ring = theme.color("ring")](StyleRefinement s) {
        return std::move(s).border_color(ring);
      });
  if (!on_click_) return el;
  auto click = std::make_shared<ClickFn>(std::move(*on_click_));
  std::move(el)
      .on_click([click](const ClickEvent& e, Window& w, App& a) { (*click)(e, w, a); })
      .on_key_down([click](const KeyDownEvent& e, Window& w, App& a) {
        if (e.keystroke.modifiers.any()) return;
        if (e.keystroke.key != "space" && e.keystroke.key != "enter") return;
        w.stop_propagation();
        (*click)(ClickEvent{}, w, a);
      });
  return el;
}

AnyElement DropdownButton::render(Window& window, App& app) && {
  Button button(ElementId("button"));
  button.label_ = std::move(label_);
  button.icon_ = icon_;
  button.variant_ = variant_;
  button.disabled_ = disabled_;
  button.tooltip_ = std::move(tooltip_);
  button.chevron_ = true;
  if (disabled_ || !build_) return std::move(button).build(app);

  auto state = window.use_keyed_state<DropdownState>(ElementId("dropdown-menu:" + id_), app,
                                                     [](Window&, App&) { return DropdownState{}; });
  auto build = std::make_shared<PopupMenu::Builder>(std::move(*build_));
  // While the menu is open, its own layer beneath it takes every press outside the menu
  // (this button's too) and closes it.
  auto open = [state, build](const MouseDownEvent&, Window& w, App& a) {
    if (state.read(a).menu) return;
    auto menu = PopupMenu::build(
        w, a, [build](PopupMenu m, Window& w2, App& a2) { return (*build)(std::move(m), w2, a2); });
    state.update(a, [&](DropdownState& s, Context<DropdownState>& cx) {
      s.menu = menu;
      s.dismissed =
          cx.subscribe<MenuDismissed>(menu, [](DropdownState& st, Entity<PopupMenu> gone,
                                               const MenuDismissed&, Context<DropdownState>& c) {
            if (!st.menu || st.menu->id() != gone.id()) return;
            st.menu.reset();
            c.notify();
          });
      cx.notify();
    });
    // The menu keeps the focus its opening gave it.
    w.prevent_default();
  };
  const std::optional<Entity<PopupMenu>>& menu = state.read(app).menu;
  // The outer element may be stretched by a row or column around; the button inside keeps
  // its own size.
  Div outer = div();
  std::move(outer).id(id_).flex().items_start().aria_expanded(menu.has_value());
  if (!menu) {
    Div el = std::move(button).build(app);
    std::move(el).on_mouse_down(MouseButton::Left, std::move(open));
    std::move(outer).child(std::move(el));
    return outer;
  }
  // The menu hangs from `box`, as large as the button: below it, left edges aligned, the
  // holder at the box's bottom left corner.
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
  std::move(outer).child(div()
                             .relative()
                             .flex()
                             .flex_none()
                             .on_mouse_down(MouseButton::Left, std::move(open))
                             .child(std::move(button).build(app))
                             .child(std::move(holder)));
  return outer;
}

}  // namespace gui::widgets
