// The application's menu bar as a model: menus of separators, submenus, system menus and
// action items. The app installs the whole list with set_app_menus (replacing the previous
// one); menu strips read it with app_menus at each render and never write it.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "gui/action.h"

namespace gui {
class App;
}

namespace gui::widgets {

struct MenuItem;

struct Menu {
  std::string name;
  std::vector<MenuItem> items;
};

struct MenuSeparator {
  friend bool operator==(const MenuSeparator&, const MenuSeparator&) = default;
};
struct Submenu {
  Menu menu;
};
// A menu the system fills (no such menus on Linux); strips skip it.
struct SystemMenu {
  std::string name;
};
struct ActionItem {
  std::string name;
  BoxedAction action;
  bool checked = false;
};

struct MenuItem : std::variant<MenuSeparator, Submenu, SystemMenu, ActionItem> {
  using variant::variant;
};

// The installed list, kept as a global; widgets::init creates it empty.
struct AppMenus {
  std::vector<Menu> menus;
};

// Replaces the whole list. Aborts when widgets::init has not run: the menus would go nowhere.
void set_app_menus(App& app, std::vector<Menu> menus);
// The installed list (empty before the first set_app_menus).
const std::vector<Menu>& app_menus(const App& app);

}  // namespace gui::widgets
