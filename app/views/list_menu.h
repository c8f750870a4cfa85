// One context menu for all the rows of a list (the grid's tiles, the sidebar's albums and
// folders): the list keeps a single state saying which row's right press opened the menu and
// where, and a row's menu is built only when a right press opens it, so a row costs a frame no
// state of its own. UI thread only.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "gui/detail/block_pool.h"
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

namespace detail {

// Opens the menu `build` makes at the press `e` for the row of `key`, shown over everything
// until it is dismissed.
template <class Key, class Build>
void open_list_menu(const gui::Entity<ListMenuState<Key>>& menus, const Key& key, Build& build,
                    const gui::MouseDownEvent& e, gui::Window& w, gui::App& a) {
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
}

// The open menu under `row` when it is the menu of `key`.
template <class Key>
void add_open_list_menu(gui::Div& row, const Key& key, const gui::Entity<ListMenuState<Key>>& menus,
                        gui::App& app) {
  const ListMenuState<Key>& s = menus.read(app);
  if (!(s.at && s.menu && s.row == key)) return;
  std::move(row).child(gui::deferred(gui::anchored().position(*s.at).snap_to_window().child(
                                         gui::div().id("context-menu").child(*s.menu)))
                           .priority(100));
}

}  // namespace detail

// `row` (the element of `key`) with the menu: a right press on it opens the menu `build` makes
// at the pointer, shown over everything while it is open. Listeners of one event run last added
// first, so press listeners the caller adds to `row` after this run before the menu opens; so
// does `first`, given here instead, which spares the row a listener of its own.
template <class Key>
gui::Div with_list_menu(gui::Div row, Key key, const gui::Entity<ListMenuState<Key>>& menus,
                        gui::widgets::PopupMenu::Builder build, gui::App& app,
                        gui::Div::MouseDownFn first = {}) {
  detail::add_open_list_menu(row, key, menus, app);
  // The row's menu parts in one pooled block, which the listener holds alone: the listener
  // then fits its function's own room, and a row costs a frame no allocation of its own.
  struct Parts {
    gui::Entity<ListMenuState<Key>> menus;
    Key key;
    gui::widgets::PopupMenu::Builder build;
    gui::Div::MouseDownFn first;
  };
  auto parts =
      std::allocate_shared<Parts>(gui::detail::PoolAllocator<Parts>(),
                                  Parts{menus, std::move(key), std::move(build), std::move(first)});
  std::move(row).on_mouse_down(
      gui::MouseButton::Right,
      [parts = std::move(parts)](const gui::MouseDownEvent& e, gui::Window& w, gui::App& a) {
        // Held for the call: opening the menu may replace the frame that owns this listener.
        const std::shared_ptr<Parts> held = parts;
        if (held->first) held->first(e, w, a);
        detail::open_list_menu(held->menus, held->key, held->build, e, w, a);
      });
  return row;
}

// What the rows of one render of a list share for the menu: the list's state, the menu of a
// row by its key, and what a right press on a row does before its menu opens (none: nothing).
// Made once a render and held by every row's listener, which then keeps only the block and its
// row's key.
template <class Key>
struct ListMenuRows {
  using BuildFn = gui::Function<gui::widgets::PopupMenu(const Key&, gui::widgets::PopupMenu,
                                                        gui::Window&, gui::App&)>;
  using FirstFn =
      gui::Function<void(const Key&, const gui::MouseDownEvent&, gui::Window&, gui::App&)>;
  gui::Entity<ListMenuState<Key>> menus;
  BuildFn build;
  FirstFn first;
};

// As above, with the menu and the first press of `rows`, shared by the list's rows.
template <class Key>
gui::Div with_list_menu(gui::Div row, Key key, const std::shared_ptr<ListMenuRows<Key>>& rows,
                        gui::App& app) {
  detail::add_open_list_menu(row, key, rows->menus, app);
  std::move(row).on_mouse_down(
      gui::MouseButton::Right,
      [rows, key = std::move(key)](const gui::MouseDownEvent& e, gui::Window& w, gui::App& a) {
        // Held for the call, as above.
        const std::shared_ptr<ListMenuRows<Key>> held = rows;
        const Key k = key;
        ListMenuRows<Key>& r = *held;
        if (r.first) r.first(k, e, w, a);
        auto build = [&](gui::widgets::PopupMenu m, gui::Window& w2, gui::App& a2) {
          return r.build(k, std::move(m), w2, a2);
        };
        detail::open_list_menu(r.menus, k, build, e, w, a);
      });
  return row;
}

}  // namespace photo_app::editor
