/*
 * Runs popup menus as entities whose state changes inside an update, while focus moves, action
 * dispatch and entry functions wait until that update has ended. Rendering wires keys, hover and
 * presses to the static steps of MenuOps, and layout records the rows' bounds so that a submenu
 * can be placed beside its entry. A parent owns its open submenu and the submenu points back
 * weakly; a choice made below emits a dismissal that the parent's subscription turns into its own,
 * up to the outermost menu. The context menu element keeps the open menu and the press position in
 * keyed window state until that menu reports its dismissal.
 */
#include "gui/widgets/menu.h"

#include "gui/div.h"
#include "gui/overlay.h"
#include "gui/widgets/bindings.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/theme.h"

namespace gui::widgets {

// The menu's steps, each on a weak handle so that a listener never runs inside the update of
// the menu it changes (a choice's handler may open a dialog, or build another menu).
struct MenuOps {
  using Weak = WeakEntity<PopupMenu>;

  // Callers may pass an unchecked index: -1, which highlighted_ holds while nothing is marked, is
  // turned down here like a separator or an index past the end.
  static bool selectable(const PopupMenu& m, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < m.items_.size() &&
           !m.items_[static_cast<std::size_t>(i)].separator;
  }

  // Marks the menu closed and tells its host; the focus goes where the action context is,
  // else back where it was before the outermost menu opened.
  static std::optional<FocusHandle> finish(PopupMenu& m, Context<PopupMenu>& cx) {
    // The flag makes closing a one-time event: a second call emits nothing and returns no handle,
    // so callers must tell "already closed" apart from "closed with nowhere to return to".
    if (m.dismissed_) return std::nullopt;
    m.dismissed_ = true;
    m.sub_.reset();
    cx.emit(MenuDismissed{});
    cx.notify();
    // A submenu gives the same answer as its parent unless its builder set a context of its own,
    // because open_submenu copies both handles down the chain.
    return m.context_ ? m.context_ : m.return_focus_;
  }

  // An empty handle means there is no place to return to, so the focus is cleared instead of
  // staying on the closed menu's handle.
  static void focus_back(const std::optional<FocusHandle>& back, Window& w) {
    if (back) {
      w.focus(*back);
    } else {
      w.blur();
    }
  }

  static void dismiss(const Weak& menu, Window& w, App& a) {
    std::optional<FocusHandle> back;
    bool was_open = false;
    (void)menu.update(a, [&](PopupMenu& m, Context<PopupMenu>& cx) {
      // Read before finish sets the flag. If the menu is gone or was closed earlier, was_open
      // stays false and the focus is left where it is now.
      was_open = !m.dismissed_;
      back = finish(m, cx);
    });
    if (was_open) focus_back(back, w);
  }

  // Escape or the left arrow: a submenu closes and its parent takes the focus back; the
  // outermost menu closes on Escape only.
  static void back(const Weak& menu, bool outermost_closes, Window& w, App& a) {
    // The strong handle keeps the submenu alive through this function, even after the parent drops
    // its own hold on it below.
    auto strong = menu.upgrade(a);
    if (!strong) return;
    auto parent = strong->read(a).parent_;
    if (!parent) {
      if (outermost_closes) dismiss(menu, w, a);
      return;
    }
    std::optional<FocusHandle> focus;
    (void)parent->update(a, [&](PopupMenu& p, Context<PopupMenu>& cx) {
      // Dropping the slot closes the submenu without a MenuDismissed, so the parent's subscription
      // does not fire and the parent stays open.
      p.sub_.reset();
      focus = p.focus_;
      cx.notify();
    });
    if (focus) w.focus(*focus);
  }

  static void highlight(PopupMenu& m, int i, Context<PopupMenu>& cx) {
    if (m.highlighted_ == i) return;
    m.highlighted_ = i;
    cx.notify();
  }

  enum class Step { Next, Previous, First, Last };
  static void step(const Weak& menu, Step step, App& a) {
    (void)menu.update(a, [&](PopupMenu& m, Context<PopupMenu>& cx) {
      const int n = static_cast<int>(m.items_.size());
      if (n == 0) return;
      // First starts one before the list and Last one past it, so that the first addition lands on
      // entry 0 or n - 1.
      int at = step == Step::First ? -1 : step == Step::Last ? n : m.highlighted_;
      const int dir = step == Step::Next || step == Step::First ? 1 : -1;
      // At most n tries, so a list with nothing selectable ends the search with the highlight
      // unchanged.
      for (int tries = 0; tries < n; ++tries) {
        // The extra + n is needed because a C++ remainder keeps the sign of the dividend. With n =
        // 3, Previous from 0 gives (-1 % 3 + 3) % 3 = 2, the last entry; Next from 2 gives 3 % 3 =
        // 0.
        at = step == Step::Next || step == Step::Previous ? ((at + dir) % n + n) % n : at + dir;
        if (at < 0 || at >= n) return;
        if (selectable(m, at)) {
          highlight(m, at, cx);
          return;
        }
      }
    });
  }

  // Opens the submenu of entry `i` beside it (unless open already); `focus_it` moves the
  // focus into it with its first entry highlighted, as the keyboard does.
  static void open_submenu(const Weak& menu, int i, bool focus_it, Window& w, App& a) {
    std::optional<FocusHandle> focus;
    (void)menu.update(a, [&](PopupMenu& m, Context<PopupMenu>& cx) {
      // The right arrow passes highlighted_ as it is, so this also covers no highlight at all and
      // entries that have no submenu.
      if (!selectable(m, i) || !m.items_[static_cast<std::size_t>(i)].submenu) return;
      highlight(m, i, cx);
      // A submenu already open for this entry is kept with its highlight; only the focus step
      // further down applies to it.
      if (!m.sub_ || m.sub_->index != i) {
        m.sub_.reset();
        PopupMenu child = (*m.items_[static_cast<std::size_t>(i)].submenu)(PopupMenu{}, w, cx);
        // A context set by the submenu's own builder wins over the inherited one.
        if (!child.context_) child.context_ = m.context_;
        child.return_focus_ = m.return_focus_;
        // Weak, because the parent holds the submenu strongly through sub_; a strong handle back
        // would keep both alive for good.
        child.parent_ = cx.weak_entity();
        Point<> at{0, 0};
        Corner corner = Corner::TopLeft;
        // Without a recorded row for this index the submenu stays at the window's origin.
        if (static_cast<std::size_t>(i) < m.rows_->size()) {
          const Bounds<Pixels> row = (*m.rows_)[static_cast<std::size_t>(i)];
          // Past the list's padding and border, so that the submenu's first entry lines up with
          // this one; on the left side when only that side has room for its least width.
          at = {row.right() + 5, row.top() - 5};
          // Example: a row from x = 700 to 860, a least width of 160 and a viewport 1000 wide. The
          // right side gives 865 + 160 = 1025, too far; the left gives 700 - 5 - 160 = 535, which
          // fits, so the submenu's top right corner goes to x = 695. With room on neither side it
          // stays on the right, and snap_to_window in render deals with the overflow.
          if (at.x + child.min_w_ > w.viewport_size().width && row.left() - 5 - child.min_w_ >= 0) {
            at.x = row.left() - 5;
            corner = Corner::TopRight;
          }
        }
        auto e = cx.new_entity<PopupMenu>([&](Context<PopupMenu>&) { return std::move(child); });
        // A choice in the submenu closes this menu too.
        auto sub =
            cx.subscribe<MenuDismissed>(e, [](PopupMenu& p, Entity<PopupMenu>, const MenuDismissed&,
                                              Context<PopupMenu>& c) { (void)finish(p, c); });
        // The slot owns the submenu and the subscription together, so resetting sub_ ends both.
        // The position is worked out once, at opening, and is not recomputed at later renders.
        m.sub_ = PopupMenu::Open{i, e, std::move(sub), at, corner};
        cx.notify();
      }
      if (focus_it) {
        focus = m.sub_->menu.read(cx).focus_;
        m.sub_->menu.update(cx, [](PopupMenu& c, Context<PopupMenu>& ccx) {
          // A submenu that already has a highlight, for instance from the pointer, keeps it when
          // the keyboard enters.
          if (c.highlighted_ < 0) {
            for (int j = 0; j < static_cast<int>(c.items_.size()); ++j) {
              if (selectable(c, j)) {
                highlight(c, j, ccx);
                break;
              }
            }
          }
        });
      }
    });
    if (focus) w.focus(*focus);
  }

  static void close_submenu(PopupMenu& m, Context<PopupMenu>& cx) {
    if (!m.sub_) return;
    m.sub_.reset();
    cx.notify();
  }

  // The pointer came over entry `i`: it is highlighted, its submenu opens (another closes),
  // and this menu takes the keys.
  static void hover(const Weak& menu, int i, Window& w, App& a) {
    bool opens = false;
    std::optional<FocusHandle> focus;
    (void)menu.update(a, [&](PopupMenu& m, Context<PopupMenu>& cx) {
      // Passing over a separator changes nothing: the highlight and an open submenu stay as they
      // were.
      if (m.dismissed_ || !selectable(m, i)) return;
      highlight(m, i, cx);
      opens = m.items_[static_cast<std::size_t>(i)].submenu != nullptr;
      // For an entry that has a submenu, replacing the open one is left to open_submenu, which
      // keeps it when the index is the same.
      if (!opens) close_submenu(m, cx);
      // Coming back from a submenu, the focus is still in there; taking it back makes the arrow
      // keys act on this menu again.
      if (!m.focus_.is_focused(w)) focus = m.focus_;
    });
    if (focus) w.focus(*focus);
    if (opens) open_submenu(menu, i, false, w, a);
  }

  // A click on entry `i`, or enter on it: a submenu opens; else the menu closes, then the
  // entry's action goes along the path of the focus it returned to, then its function runs.
  static void activate(const Weak& menu, int i, Window& w, App& a) {
    std::optional<PopupMenu::Item> picked;
    std::optional<FocusHandle> back;
    bool submenu = false;
    (void)menu.update(a, [&](PopupMenu& m, Context<PopupMenu>& cx) {
      if (m.dismissed_ || !selectable(m, i)) return;
      const auto& it = m.items_[static_cast<std::size_t>(i)];
      if (it.submenu) {
        submenu = true;
        return;
      }
      // A copy, since the menu may be released once its host hears of the dismissal. The function
      // is held by shared_ptr, so it can still be called afterwards.
      picked = it;
      back = finish(m, cx);
    });
    if (submenu) {
      open_submenu(menu, i, true, w, a);
      return;
    }
    if (!picked) return;
    // The focus must move first, because the action is dispatched from the focused place. entry()
    // sets only an action and item() only a function, so a choice runs one or the other.
    focus_back(back, w);
    if (picked->action) w.dispatch_action(*picked->action);
    if (picked->fn) (*picked->fn)(w, a);
  }
};

Entity<PopupMenu> PopupMenu::build(Window& window, App& app, Builder build) {
  // Read before the builder runs, so that a builder which moves the focus does not change where
  // the menu returns it.
  const auto previous = window.focused();
  PopupMenu m = build(PopupMenu{}, window, app);
  m.return_focus_ = previous;
  // Copied out because m is moved into the entity on the next line.
  const FocusHandle focus = m.focus_;
  auto e = app.new_entity<PopupMenu>([&](Context<PopupMenu>&) { return std::move(m); });
  window.focus(focus);
  return e;
}

AnyElement PopupMenu::render(Window& window, Context<PopupMenu>& cx) {
  using Ops = MenuOps;
  const Theme& theme = Theme::global(cx);
  // The listeners hold the menu weakly, so an element left from an earlier frame does not keep a
  // closed menu alive.
  const auto weak = cx.weak_entity();
  auto list =
      div()
          .id("popup-menu")
          .flex_none()
          .flex()
          .flex_col()
          .min_w(px(min_w_))
          .p(px(4))
          .rounded(px(6))
          .border_1()
          .border_color(theme.color("border"))
          .bg(theme.color("popover.background"))
          .text_color(theme.color("popover.foreground"))
          .occlude()
          .track_focus(focus_)
          .key_context("PopupMenu")
          .on_action<menu::Cancel>(
              [weak](const menu::Cancel&, Window& w, App& a) { Ops::back(weak, true, w, a); })
          .on_action<menu::CloseSubmenu>([weak](const menu::CloseSubmenu&, Window& w, App& a) {
            Ops::back(weak, false, w, a);
          })
          .on_action<menu::Confirm>([weak](const menu::Confirm&, Window& w, App& a) {
            if (auto m = weak.upgrade(a)) Ops::activate(weak, m->read(a).highlighted_, w, a);
          })
          .on_action<menu::OpenSubmenu>([weak](const menu::OpenSubmenu&, Window& w, App& a) {
            if (auto m = weak.upgrade(a))
              Ops::open_submenu(weak, m->read(a).highlighted_, true, w, a);
          })
          .on_action<menu::SelectNext>([weak](const menu::SelectNext&, Window&, App& a) {
            Ops::step(weak, Ops::Step::Next, a);
          })
          .on_action<menu::SelectPrevious>([weak](const menu::SelectPrevious&, Window&, App& a) {
            Ops::step(weak, Ops::Step::Previous, a);
          })
          .on_action<menu::SelectFirst>([weak](const menu::SelectFirst&, Window&, App& a) {
            Ops::step(weak, Ops::Step::First, a);
          })
          .on_action<menu::SelectLast>([weak](const menu::SelectLast&, Window&, App& a) {
            Ops::step(weak, Ops::Step::Last, a);
          });
  // Builders change a named element in place: assigning their result back to it would be a
  // self-move, which empties the element's listener lists.
  rows_->resize(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    // Separators get no listeners and record no bounds, but they keep their index, so that rows_,
    // items_ and highlighted_ count alike.
    if (it.separator) {
      std::move(list).child(
          div().id(ElementId("menu-separator", i)).h(px(1)).my(px(4)).bg(theme.color("border")));
      continue;
    }
    const int index = static_cast<int>(i);
    const bool open = sub_ && sub_->index == index;
    // Each entry reserves a 14 pixel slot for the check mark, checked or not, so that the labels
    // line up.
    auto row =
        div()
            .id(ElementId("menu-item", i))
            .flex()
            .flex_row()
            .items_center()
            .gap(px(6))
            .px(px(8))
            .py(px(4))
            .rounded(px(4))
            .whitespace_nowrap()
            .role(Role::MenuItem)
            .hover([&](StyleRefinement r) {
              return std::move(r).bg(theme.color("accent.background"));
            })
            .on_hover([weak, index](bool on, Window& w, App& a) {
              if (on) Ops::hover(weak, index, w, a);
            })
            .on_click([weak, index](const ClickEvent&, Window& w, App& a) {
              Ops::activate(weak, index, w, a);
            })
            .on_layout([rows = rows_, i](Bounds<Pixels> b, Window&, App&) {
              // The callback shares the vector, not the menu, and checks the size again because it
              // runs later than this loop.
              if (i < rows->size()) (*rows)[i] = b;
            })
            .child(div().w(px(14)).h(px(14)).flex_none().child(
                it.checked ? AnyElement(icon(IconName::Check).size(px(14))) : AnyElement(div())))
            .child(div().flex_1().child(it.label));
    if (it.submenu)
      std::move(row).aria_expanded(open).child(
          div().pl(px(12)).child(icon(IconName::ChevronRight).size(px(14))));
    if (it.checked) std::move(row).aria_checked(true);
    if (index == highlighted_) std::move(row).bg(theme.color("accent.background"));
    std::move(list).child(std::move(row));
  }

  auto el = div();
  // A submenu is drawn inside its parent's element, so the one sheet of the outermost menu serves
  // the whole chain. It is added before the list, which therefore lies over it.
  if (!parent_) {
    // Beneath the menus, a press anywhere else closes them.
    const Size<Pixels> vp = window.viewport_size();
    std::move(el).child(anchored().position({0, 0}).child(
        div()
            .id("menu-outside")
            .flex_none()
            .w(px(vp.width))
            .h(px(vp.height))
            .occlude()
            .on_mouse_down(MouseButton::Left, [weak](const MouseDownEvent&, Window& w,
                                                     App& a) { Ops::dismiss(weak, w, a); })
            .on_mouse_down(MouseButton::Right, [weak](const MouseDownEvent&, Window& w, App& a) {
              Ops::dismiss(weak, w, a);
            })));
  }
  std::move(el).child(std::move(list));
  if (sub_) {
    std::move(el).child(anchored()
                            .position(sub_->at)
                            .anchor(sub_->corner)
                            .snap_to_window()
                            .child(div().id("submenu").child(sub_->menu)));
  }
  return el;
}

namespace {

// The position and the menu are set together on a press and cleared together on dismissal. The
// strong handle here is what keeps the open menu alive between frames.
struct ContextMenuState {
  std::optional<Point<>> at;
  std::optional<Entity<PopupMenu>> menu;
  Subscription dismissed;
};

}  // namespace

AnyElement ContextMenu::render(Window& window, App& app) && {
  // The ContextMenu value is used up by each render; what must outlast it sits in this keyed
  // state.
  auto state = window.use_keyed_state<ContextMenuState>(
      ElementId("context-menu-" + id_), app, [](Window&, App&) { return ContextMenuState{}; });
  auto el = div()
                .id(id_)
                .child(std::move(child_))
                .on_mouse_down(MouseButton::Right, [state, build = build_](const MouseDownEvent& e,
                                                                           Window& w, App& a) {
                  auto menu = PopupMenu::build(w, a, [build](PopupMenu m, Window& w2, App& a2) {
                    return (*build)(std::move(m), w2, a2);
                  });
                  state.update(a, [&](ContextMenuState& s, Context<ContextMenuState>& cx) {
                    s.at = e.position;
                    // Storing the new menu drops the hold on an earlier one, and assigning the
                    // subscription below replaces the earlier one too.
                    s.menu = menu;
                    s.dismissed = cx.subscribe<MenuDismissed>(
                        menu, [](ContextMenuState& st, Entity<PopupMenu> gone, const MenuDismissed&,
                                 Context<ContextMenuState>& c) {
                          // A menu replaced by a newer one may still say it closed.
                          if (!st.menu || st.menu->id() != gone.id()) return;
                          st.menu.reset();
                          st.at.reset();
                          c.notify();
                        });
                    cx.notify();
                  });
                  // Building the menu has already moved the focus into it; the default handling of
                  // the press must not take it away again.
                  w.prevent_default();
                });
  const ContextMenuState& s = state.read(app);
  if (s.at && s.menu) {
    std::move(el).child(deferred(anchored().position(*s.at).snap_to_window().child(
                                     div().id("context-menu").child(*s.menu)))
                            .priority(100));
  }
  return el;
}

}  // namespace gui::widgets
