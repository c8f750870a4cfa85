#include "ui/chrome/menu_strip.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "gui/div.h"
#include "gui/shared_string.h"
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

// The installed menu a button of the full strip opens: the one at `index` when it still has
// the button's name, else the first of that name, none when the list has no such menu now.
const gui::widgets::Menu* installed_menu(const gui::App& app, std::size_t index,
                                         std::string_view name) {
  const std::vector<gui::widgets::Menu>& menus = gui::widgets::app_menus(app);
  if (index < menus.size() && menus[index].name == name) return &menus[index];
  for (const gui::widgets::Menu& menu : menus) {
    if (menu.name == name) return &menu;
  }
  return nullptr;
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
  // The buttons follow the installed list at every render; a popup reads the list when it
  // opens, so that no render copies the menus and their actions for a popup that may never
  // open.
  if (compact) {
    return gui::div().flex().flex_row().items_center().child(gui::component(
        gui::widgets::DropdownButton("app-menu")
            .icon(gui::widgets::IconName::Menu)
            .tooltip(std::string(texts::UI_TEXTS[texts::current_index()]->menu))
            .dropdown_menu([](gui::widgets::PopupMenu m, gui::Window& w, gui::App& a) {
              m = with_focused_context(std::move(m).min_w(200), w);
              for (const gui::widgets::Menu& menu : gui::widgets::app_menus(a)) {
                auto items = std::make_shared<const Items>(menu.items);
                m = std::move(m).submenu(
                    menu.name, [items](gui::widgets::PopupMenu sub, gui::Window&, gui::App&) {
                      return fill_menu(std::move(sub), *items);
                    });
              }
              return m;
            })));
  }
  const std::vector<gui::widgets::Menu>& menus = gui::widgets::app_menus(app);
  gui::Div row = gui::div();
  row = std::move(row).flex().flex_row().items_center().gap(px(2));
  for (std::size_t i = 0; i < menus.size(); ++i) {
    const gui::widgets::Menu& menu = menus[i];
    row = std::move(row).child(gui::component(
        gui::widgets::DropdownButton("app-menu: " + menu.name)
            .label(menu.name)
            .dropdown_menu([i, name = gui::SharedString(menu.name)](gui::widgets::PopupMenu m,
                                                                    gui::Window& w, gui::App& a) {
              m = with_focused_context(std::move(m).min_w(220), w);
              const gui::widgets::Menu* shown = installed_menu(a, i, name);
              if (shown) m = fill_menu(std::move(m), shown->items);
              return m;
            })));
  }
  return row;
}

}  // namespace ui::chrome
