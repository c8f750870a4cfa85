#include "gui/widgets/menu.h"

#include "gui/div.h"
#include "gui/overlay.h"
#include "gui/widgets/theme.h"

namespace gui::widgets {
namespace {

struct MenuState {
  std::optional<Point<>> at;
  std::shared_ptr<PopupMenu> menu;
  FocusHandle focus;
  std::optional<FocusHandle> previous;
  int highlighted = -1;
};

bool selectable(const PopupMenu& m, int i) { return !m.items()[static_cast<std::size_t>(i)].separator; }

void close(const Entity<MenuState>& state, Window& window, App& app) {
  std::optional<FocusHandle> back;
  state.update(app, [&](MenuState& s, Context<MenuState>& cx) {
    if (!s.at) return;
    back = s.menu && s.menu->context() ? s.menu->context() : s.previous;
    s.at.reset();
    cx.notify();
  });
  if (back) window.focus(*back);
}

void choose(const Entity<MenuState>& state, int index, Window& window, App& app) {
  std::shared_ptr<PopupMenu> menu = state.read(app).menu;
  if (!menu || index < 0 || static_cast<std::size_t>(index) >= menu->items().size()) return;
  const PopupMenu::Item item = menu->items()[static_cast<std::size_t>(index)];
  if (item.separator) return;
  close(state, window, app);
  // The focus is back on the context now; the action goes along its path.
  if (item.action) window.dispatch_action(*item.action);
  if (item.fn) (*item.fn)(window, app);
}

AnyElement render_menu(const Entity<MenuState>& state, const MenuState& s, Window& window, App& app) {
  const Theme& theme = Theme::global(app);
  auto list = div().id("context-menu").flex_none().flex().flex_col().min_w(px(s.menu->min_width())).p(px(4)).rounded(px(6))
                  .border_1().border_color(theme.color("border")).bg(theme.color("popover.background"))
                  .text_color(theme.color("popover.foreground")).occlude().track_focus(s.focus)
                  .on_key_down([state](const KeyDownEvent& e, Window& w, App& a) {
                    const auto& k = e.keystroke.key;
                    if (e.keystroke.modifiers.any()) return;
                    if (k == "escape") {
                      close(state, w, a);
                    } else if (k == "enter") {
                      choose(state, state.read(a).highlighted, w, a);
                    } else if (k == "down" || k == "up") {
                      state.update(a, [&](MenuState& st, Context<MenuState>& cx) {
                        const int n = static_cast<int>(st.menu->items().size());
                        for (int step = 0; step < n; ++step) {
                          st.highlighted = k == "down" ? (st.highlighted + 1) % n : (st.highlighted - 1 + n) % n;
                          if (selectable(*st.menu, st.highlighted)) break;
                        }
                        cx.notify();
                      });
                    } else {
                      return;
                    }
                    w.stop_propagation();
                  });
  const auto& items = s.menu->items();
  std::size_t end = items.size();
  while (end > 0 && items[end - 1].separator) --end;
  for (std::size_t i = 0; i < end; ++i) {
    const auto& it = items[i];
    if (it.separator) {
      list = std::move(list).child(div().h(px(1)).my(px(4)).bg(theme.color("border")));
      continue;
    }
    const int index = static_cast<int>(i);
    auto row = div().id(ElementId("menu-item", i)).flex().flex_row().gap(px(6)).px(px(8)).py(px(4)).rounded(px(4))
                   .role(Role::MenuItem).hover([&](StyleRefinement r) { return std::move(r).bg(theme.color("accent.background")); })
                   .on_click([state, index](const ClickEvent&, Window& w, App& a) { choose(state, index, w, a); })
                   .child(div().w(px(12)).child(it.checked ? "\xE2\x9C\x93" : ""))
                   .child(it.label);
    if (index == s.highlighted) row = std::move(row).bg(theme.color("accent.background"));
    list = std::move(list).child(std::move(row));
  }
  const Size<Pixels> vp = window.viewport_size();
  // Beneath the menu, a press anywhere else closes it.
  auto catcher = anchored().position({0, 0}).child(
      div().id("context-menu-outside").flex_none().w(px(vp.width)).min_w(px(vp.width)).h(px(vp.height)).occlude()
          .on_mouse_down(MouseButton::Left, [state](const MouseDownEvent&, Window& w, App& a) { close(state, w, a); })
          .on_mouse_down(MouseButton::Right, [state](const MouseDownEvent&, Window& w, App& a) { close(state, w, a); }));
  return deferred(div().child(std::move(catcher)).child(anchored().position(*s.at).snap_to_window().child(std::move(list))))
      .priority(100);
}

}  // namespace

AnyElement ContextMenu::render(Window& window, App& app) && {
  auto state = window.use_keyed_state<MenuState>(ElementId("context-menu-" + id_), app, [](Window&, App& a) {
    return MenuState{std::nullopt, nullptr, a.focus_handle(), std::nullopt, -1};
  });
  auto el = div().id(id_).child(std::move(child_)).on_mouse_down(
      MouseButton::Right, [state, build = build_](const MouseDownEvent& e, Window& w, App& a) {
        auto menu = std::make_shared<PopupMenu>((*build)(PopupMenu{}, w, a));
        const auto previous = w.focused();
        FocusHandle focus = state.read(a).focus;
        state.update(a, [&](MenuState& s, Context<MenuState>& cx) {
          s.at = e.position;
          s.menu = std::move(menu);
          s.previous = previous;
          s.highlighted = -1;
          cx.notify();
        });
        w.focus(focus);
        w.prevent_default();
      });
  const MenuState& s = state.read(app);
  if (s.at && s.menu) el = std::move(el).child(render_menu(state, s, window, app));
  return el;
}

}  // namespace gui::widgets
