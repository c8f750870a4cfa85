// One context menu for all the rows of a list (the grid's tiles, the sidebar's albums and
// folders): the list keeps a single state saying which row's right press opened the menu and
// where, and a row's menu is built only when a right press opens it, so a row costs a frame no
// state of its own. UI thread only.
#pragma once

#include <optional>
#include <utility>

#include "gui/div.h"
#include "gui/element.h"
#include "gui/entity.h"
#include "gui/overlay.h"
#include "gui/subscription.h"
#include "gui/widgets/menu.h"
#include "gui/window.h"

namespace photo_app::editor {

// The open menu of a list: the row (by `Key`) whose right press opened it, and where.
template <class Key>
struct ListMenuState {
  std::optional<Key> row;
  std::optional<gui::Point<>> at;
  std::optional<gui::Entity<gui::widgets::PopupMenu>> menu;
  gui::Subscription dismissed;
};

// The list's menu state under `id`, kept while the list renders.
template <class Key>
gui::Entity<ListMenuState<Key>> use_list_menu(const char* id, gui::Window& window, gui::App& app) {
  return window.use_keyed_state<ListMenuState<Key>>(
      gui::ElementId(id), app, [](gui::Window&, gui::App&) { return ListMenuState<Key>{}; });
}

// `row` (the element of `key`) with the menu: a right press on it opens the menu `build` makes
// at the pointer, shown over everything while it is open. Listeners of one event run last added
// first, so press listeners the caller adds to `row` after this run before the menu opens; so
// does `first`, given here instead, which spares the row a listener of its own.
template <class Key>
gui::Div with_list_menu(gui::Div row, Key key, const gui::Entity<ListMenuState<Key>>& menus,
                        gui::widgets::PopupMenu::Builder build, gui::App& app,
                        gui::Div::MouseDownFn first = {}) {
  const ListMenuState<Key>& s = menus.read(app);
  const bool open = s.at && s.menu && s.row == key;
  std::move(row).on_mouse_down(
      gui::MouseButton::Right,
      [menus, key = std::move(key), build = std::move(build), first = std::move(first)](
          const gui::MouseDownEvent& e, gui::Window& w, gui::App& a) mutable {
        if (first) first(e, w, a);
        auto menu = gui::widgets::PopupMenu::build(
            w, a, [&build](gui::widgets::PopupMenu m, gui::Window& w2, gui::App& a2) {
              return build(std::move(m), w2, a2);
            });
        menus.update(a, [&](ListMenuState<Key>& st, gui::Context<ListMenuState<Key>>& cx) {
          st.row = key;
          st.at = e.position;
          st.menu = menu;
          st.dismissed = cx.template subscribe<gui::widgets::MenuDismissed>(
              menu, [](ListMenuState<Key>& m, gui::Entity<gui::widgets::PopupMenu> gone,
                       const gui::widgets::MenuDismissed&, gui::Context<ListMenuState<Key>>& c) {
                // A menu replaced by a newer one may still say it closed.
                if (!m.menu || m.menu->id() != gone.id()) return;
                m.menu.reset();
                m.at.reset();
                m.row.reset();
                c.notify();
              });
          cx.notify();
        });
        w.prevent_default();
      });
  if (open) {
    std::move(row).child(gui::deferred(gui::anchored().position(*s.at).snap_to_window().child(
                                           gui::div().id("context-menu").child(*s.menu)))
                             .priority(100));
  }
  return row;
}

}  // namespace photo_app::editor
