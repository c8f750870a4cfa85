// The application's menus in the title bar: one menu button whose popup lists every menu as a
// submenu (compact), or one button per menu. The buttons follow the installed menu list at
// every render; a popup lists the menus as installed when it opens. A chosen entry dispatches
// its action from the element that had the focus when the popup opened, not from the popup.
// Keeps no state.
#pragma once

#include <vector>

#include "gui/element.h"
#include "gui/widgets/app_menus.h"
#include "gui/widgets/menu.h"

namespace ui::chrome {

// `items` into `popup`: no separator at the top or twice in a row (one at the end stays),
// submenus filled the same way when they open, system menus left out.
gui::widgets::PopupMenu fill_menu(gui::widgets::PopupMenu popup,
                                  const std::vector<gui::widgets::MenuItem>& items);

struct MenuStrip {
  bool compact = true;

  gui::AnyElement into_element() &&;
  gui::AnyElement render(gui::Window& window, gui::App& app) &&;
};

}  // namespace ui::chrome
