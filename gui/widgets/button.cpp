#include "gui/widgets/button.h"

#include <memory>

#include "gui/div.h"
#include "gui/widgets/popover.h"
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
      return {t.color("primary.background"), t.color("primary.hover.background"), t.color("primary.active.background"),
              t.color("primary.foreground"), std::nullopt};
    case ButtonVariant::Danger:
      return {t.color("button.danger.background"), t.color("button.danger.hover.background"),
              t.color("button.danger.active.background"), t.color("button.danger.foreground"), std::nullopt};
    case ButtonVariant::Plain:
      return {t.color("background"), t.color("accent.background"), t.color("muted.background"), t.color("foreground"),
              t.color("input.border")};
    case ButtonVariant::Ghost:
      return {std::nullopt, t.color("accent.background"), t.color("muted.background"), t.color("foreground"), std::nullopt};
  }
  return {};
}

constexpr float kHeight = 32, kRadius = 6;

// The menu a dropdown shows, kept while it is open so that it is built once per opening.
struct DropdownState {
  std::shared_ptr<PopupMenu> menu;
};

void choose(const PopupMenu::Item& item, const std::optional<FocusHandle>& context, const PopoverClose& close,
            Window& window, App& app) {
  close(window, app);
  // With the focus back (on the menu's context when it names one), the action travels the
  // path of the place the menu was opened from.
  if (context) window.focus(*context);
  if (item.action) window.dispatch_action(*item.action);
  if (item.fn) (*item.fn)(window, app);
}

AnyElement menu_list(const std::shared_ptr<PopupMenu>& menu, const PopoverClose& close, App& app) {
  const Theme& theme = Theme::global(app);
  const auto& items = menu->items();
  std::size_t end = items.size();
  while (end > 0 && items[end - 1].separator) --end;
  std::vector<AnyElement> rows;
  for (std::size_t i = 0; i < end; ++i) {
    const PopupMenu::Item& it = items[i];
    if (it.separator) {
      rows.emplace_back(div().h(gui::px(1)).my(gui::px(4)).bg(theme.color("border")));
      continue;
    }
    AnyElement tick = it.checked ? AnyElement(widgets::icon(IconName::Check).size(gui::px(14))) : AnyElement(div());
    rows.emplace_back(
        div().id(ElementId("menu-item", i)).flex().flex_row().items_center().gap(gui::px(6)).px(gui::px(8)).py(gui::px(4))
            .rounded(gui::px(4)).role(Role::MenuItem).aria_label(it.label).aria_checked(it.checked)
            .hover([&](StyleRefinement r) { return std::move(r).bg(theme.color("accent.background")); })
            .on_click([menu, i, close](const ClickEvent&, Window& w, App& a) {
              // A copy: choosing may drop the menu.
              const PopupMenu::Item item = menu->items()[i];
              choose(item, menu->context(), close, w, a);
            })
            .child(div().w(gui::px(14)).h(gui::px(14)).flex_none().child(std::move(tick)))
            .child(div().whitespace_nowrap().child(it.label)));
  }
  return div().flex().flex_col().min_w(gui::px(menu->min_width())).children(std::move(rows));
}

}  // namespace

AnyElement Button::render(Window& window, App& app) && {
  const Theme& theme = Theme::global(app);
  const Colors c = colors_of(variant_, theme);
  auto focus = window.use_keyed_state<ButtonFocus>(id_, app, [](Window&, App& a) {
    return ButtonFocus{a.focus_handle().tab_stop(true)};
  });
  // An icon alone makes a square button.
  const bool icon_only = label_.empty() && icon_ && !chevron_;
  Div base = div().id(id_).flex().flex_row().flex_none().items_center().justify_center().gap(gui::px(6))
                 .h(gui::px(kHeight)).rounded(gui::px(kRadius)).border_1().text_color(c.foreground)
                 .role(Role::Button).opacity(disabled_ ? 0.5f : 1.0f);
  Div sized = icon_only ? std::move(base).w(gui::px(kHeight)) : std::move(base).px(gui::px(12));
  Div filled = c.background ? std::move(sized).bg(*c.background) : std::move(sized);
  Div bordered = std::move(filled).border_color(c.border.value_or(transparent_black()));
  Div labelled = label_.empty() ? std::move(bordered).aria_label(tooltip_.value_or(std::string{}))
                                : std::move(bordered).aria_label(label_);
  Div with_icon = icon_ ? std::move(labelled).child(widgets::icon(*icon_)) : std::move(labelled);
  Div with_label = label_.empty() ? std::move(with_icon) : std::move(with_icon).child(div().whitespace_nowrap().child(label_));
  Div el = chevron_ ? std::move(with_label).child(widgets::icon(IconName::ChevronDown).size(gui::px(14)))
                    : std::move(with_label);
  if (tooltip_) el = Div(std::move(el).tooltip(Tooltip::text(*tooltip_)));
  if (disabled_) return el;

  const Hsla hover = *c.hover, active = *c.active;
  Div live = std::move(el).track_focus(focus.read(app).handle).cursor(CursorStyle::PointingHand)
                 .hover([&](StyleRefinement s) { return std::move(s).bg(hover); })
                 .active([&](StyleRefinement s) { return std::move(s).bg(active); })
                 .focus_visible([&](StyleRefinement s) { return std::move(s).border_color(theme.color("ring")); });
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
  auto look = std::make_shared<Button>(std::move(button));
  return component(
      Popover(ElementId(id_))
          .panel_id(ElementId("dropdown-menu:" + id_))
          .trigger([look, state](bool open, Window&, App& a) {
            if (!open && state.read(a).menu) {
              state.update(a, [](DropdownState& s, Context<DropdownState>&) { s.menu.reset(); });
            }
            Button b(look->id_);
            b.label_ = look->label_;
            b.icon_ = look->icon_;
            b.variant_ = look->variant_;
            b.tooltip_ = look->tooltip_;
            b.chevron_ = true;
            return component(std::move(b));
          })
          .content([build, state](PopoverClose close, Window& w, App& a) {
            std::shared_ptr<PopupMenu> menu = state.read(a).menu;
            if (!menu) {
              menu = std::make_shared<PopupMenu>((*build)(PopupMenu{}, w, a));
              state.update(a, [&](DropdownState& s, Context<DropdownState>&) { s.menu = menu; });
            }
            return menu_list(menu, close, a);
          }));
}

}  // namespace gui::widgets
