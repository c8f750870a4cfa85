/*
 * Replaces and reads the menu list held in the AppMenus global, which has to exist before a write
 * but not before a read.
 */
#include "gui/widgets/app_menus.h"

#include "gui/app.h"
#include "gui/executor.h"

namespace gui::widgets {

void set_app_menus(App& app, std::vector<Menu> menus) {
  if (!app.has_global<AppMenus>()) detail::fatal("widgets::init runs before set_app_menus");
  app.update_global<AppMenus>([&](AppMenus& m, App&) { m.menus = std::move(menus); });
}

const std::vector<Menu>& app_menus(const App& app) {
  // Static, so the returned reference stays valid.
  static const std::vector<Menu> none;
  const AppMenus* m = app.try_global<AppMenus>();
  return m ? m->menus : none;
}

}  // namespace gui::widgets
