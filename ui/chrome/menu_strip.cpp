#include "ui/chrome/menu_strip.h"

#include <memory>
#include <string>
#include <utility>

#include "gui/div.h"
#include "gui/widgets/button.h"
#include "gui/widgets/icon.h"
#include "gui/window.h"
#include "ui/texts/texts.h"

namespace ui::chrome {
namespace {

using gui::px;
using Items = std::vector<gui::widgets::MenuItem>;

// A chosen action goes out from the element focused when the popup opened; submenus inherit
// it (the focus is in the popup by the time they open).
gui::widgets::PopupMenu with_focused_context(gui::widgets::PopupMenu m, gui::Window& w) {
  if (std::optional<gui::FocusHandle> focused = w.focused()) {
    m = std::move(m).action_context(*focused);
  }
  return m;
}

}  // namespace

gui::widgets::PopupMenu fill_menu(gui::widgets::PopupMenu popup, const Items& items) {
  for (const gui::widgets::MenuItem& item : items) {
    if (std::holds_alternative<gui::widgets::MenuSeparator>(item)) {
      // The popup itself leaves out a separator at the top or after another.
      popup = std::move(popup).separator();
    } else if (const auto* sub = std::get_if<gui::widgets::Submenu>(&item)) {
      auto nested = std::make_shared<const Items>(sub->menu.items);
      popup = std::move(popup).submenu(
          sub->menu.name, [nested](gui::widgets::PopupMenu m, gui::Window&, gui::App&) {
            return fill_menu(std::move(m), *nested);
          });
    } else if (const auto* action = std::get_if<gui::widgets::ActionItem>(&item)) {
      popup = std::move(popup).entry(action->name, action->checked, action->action.clone());
    }
  }
  return popup;
}

gui::AnyElement MenuStrip::into_element() && {
  return gui::component(std::move(*this));
}

gui::AnyElement MenuStrip::render(gui::Window&, gui::App& app) && {
  const std::vector<gui::widgets::Menu> menus = gui::widgets::app_menus(app);
  if (compact) {
    auto all = std::make_shared<const std::vector<gui::widgets::Menu>>(menus);
    return gui::div().flex().flex_row().items_center().child(gui::component(
        gui::widgets::DropdownButton("app-menu")
            .icon(gui::widgets::IconName::Menu)
            .tooltip(std::string(texts::UI_TEXTS[texts::current_index()]->menu))
            .dropdown_menu([all](gui::widgets::PopupMenu m, gui::Window& w, gui::App&) {
              m = with_focused_context(std::move(m).min_w(200), w);
              for (const gui::widgets::Menu& menu : *all) {
                auto items = std::make_shared<const Items>(menu.items);
                m = std::move(m).submenu(
                    menu.name, [items](gui::widgets::PopupMenu sub, gui::Window&, gui::App&) {
                      return fill_menu(std::move(sub), *items);
                    });
              }
              return m;
            })));
  }
  gui::Div row = gui::div();
  row = std::move(row).flex().flex_row().items_center().gap(px(2));
  for (const gui::widgets::Menu& menu : menus) {
    row = std::move(row).child(gui::component(
        gui::widgets::DropdownButton("app-menu: " + menu.name)
            .label(menu.name)
            .dropdown_menu([items = std::make_shared<const Items>(menu.items)](
                               gui::widgets::PopupMenu m, gui::Window& w, gui::App&) {
              return fill_menu(with_focused_context(std::move(m).min_w(220), w), *items);
            })));
  }
  return row;
}

}  // namespace ui::chrome
