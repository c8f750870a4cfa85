/*
 * Draws a window's content with notifications and a stack of dialogs above it, and lets free
 * functions change these with just the window and app at hand. A global registry maps window ids
 * to weak root handles, and Root::with finds the root, runs a callable inside its update and asks
 * for a redraw. Dialogs are addressed by serial number, since the stack may change before a
 * listener fires. Dismissal takes the layer off, restores the focus and then calls on_close; both
 * on_close and on_ok run outside the root's update, so they may open or close dialogs.
 * Root::create must come first: without a registered root, opening or pushing does nothing.
 */
#include "gui/widgets/root.h"

#include <algorithm>
#include <map>
#include <utility>

#include "gui/div.h"
#include "gui/widgets/bindings.h"
#include "gui/widgets/init.h"
#include "gui/widgets/theme.h"

namespace gui::widgets {

// Which Root draws each window, so that dialogs can be opened from anywhere in it.
struct RootRegistry {
  // Weak handles, so the registry does not keep a root alive; Root::create sweeps out the dead
  // entries.
  std::map<WindowId, WeakEntity<Root>> roots;
};

// Steps on the dialog stack that the listeners and free functions share. They take layers out by
// value, so that a layer's handlers and focus handles stay usable after it has left the stack.
struct RootAccess {
  // The topmost dialog's layer, taken off the stack (nothing when `serial` is not on top).
  static std::optional<Root::Layer> take(Window& window, App& app, std::uint64_t serial) {
    // Serial 0 asks for whichever dialog is on top. Example: dialog 3 lies over 2 and is
    // dismissed, so closing_ is 3 during its on_close; close_dialog then sees 2 > 3 fail and
    // leaves 2 open. Had the handler opened dialog 4, 4 > 3 holds and that one closes.
    std::optional<Root::Layer> taken;
    Root::with(window, app, [&](Root& r) {
      // close_dialog from a dialog's own on_close means that dialog, which is gone already:
      // it leaves the one beneath alone.
      if (!r.dialogs_.empty() && (serial == 0 ? r.dialogs_.back().serial > r.closing_
                                              : r.dialogs_.back().serial == serial)) {
        taken = std::move(r.dialogs_.back());
        r.dialogs_.pop_back();
      }
    });
    return taken;
  }
  // The dialog `serial` wherever it is in the stack. The one above it was opened from it and
  // returns the focus where this one would have.
  static std::optional<Root::Layer> take_anywhere(Window& window, App& app, std::uint64_t serial) {
    std::optional<Root::Layer> taken;
    Root::with(window, app, [&](Root& r) {
      auto it = std::find_if(r.dialogs_.begin(), r.dialogs_.end(),
                             [&](const Root::Layer& l) { return l.serial == serial; });
      if (it == r.dialogs_.end()) return;
      taken = std::move(*it);
      it = r.dialogs_.erase(it);
      // Example: dialog 3 was opened from 2, so its previous handle points into 2. Once 2 is
      // erased that place is gone, and 3 takes over the handle 2 would have returned to. When the
      // erased layer was on top, erase gives end() and nothing is left to patch.
      if (it != r.dialogs_.end()) it->previous = taken->previous;
    });
    return taken;
  }
  static void restore_focus(const Root::Layer& layer, Window& window) {
    // The focus is moved only if it is on or inside the closing dialog; if a handler has already
    // put it elsewhere, say in a newly opened dialog, it stays there.
    if (!layer.focus.contains_focused(window) && !layer.focus.is_focused(window)) return;
    if (layer.previous) {
      window.focus(*layer.previous);
    } else {
      window.blur();
    }
  }
  // Tab and shift-tab inside a dialog go round its own tab stops only, so that the keys never
  // reach the content beneath it; with none inside, the focus stays on the dialog.
  static void cycle_focus(const FocusHandle& dialog, int direction, Window& window) {
    // The first stop met outside the dialog; meeting it again means the walk has gone full circle.
    std::optional<FocusHandle> first;
    while (true) {
      direction > 0 ? window.focus_next() : window.focus_previous();
      if (dialog.contains_focused(window)) return;
      const auto now = window.focused();
      // Example: with stops A and B outside and none inside, the walk sees A, B, then A again and
      // ends here. It also ends when no element has the focus, which would otherwise loop on.
      if (!now || (first && *now == *first)) break;
      if (!first) first = now;
    }
    window.focus(dialog);
  }
  // Escape, the close button or the scrim: on_close, then close.
  static void dismiss(Window& window, App& app, std::uint64_t serial) {
    // Only the topmost dialog answers to its serial, so a late click meant for one beneath it does
    // nothing.
    auto layer = take(window, app, serial);
    if (!layer) return;
    restore_focus(*layer, window);
    // Two tests: the pointer is null when the builder set no handler, and the function it points
    // to may itself be empty.
    if (!layer->on_close || !*layer->on_close) return;
    std::uint64_t outer = 0;
    // The former value is kept and put back afterwards, so that a dismissal made inside another
    // dialog's on_close does not wipe the outer mark.
    Root::with(window, app, [&](Root& r) { outer = std::exchange(r.closing_, layer->serial); });
    (*layer->on_close)(window, app);
    Root::with(window, app, [&](Root& r) { r.closing_ = outer; });
  }
  // Enter: on_ok when set; the dialog closes unless it answers false.
  static void confirm(Window& window, App& app, std::uint64_t serial) {
    // A shared copy keeps the handler alive while it runs, even if a render replaces the layer's
    // on_ok or the dialog closes meanwhile.
    std::shared_ptr<Dialog::OkFn> ok;
    Root::with(window, app, [&](Root& r) {
      if (!r.dialogs_.empty() && r.dialogs_.back().serial == serial) ok = r.dialogs_.back().on_ok;
    });
    // Without an on_ok, or with another dialog on top, enter does nothing and the dialog stays.
    // When confirming does close it, on_close is not called.
    if (!ok) return;
    // The handler may update the root itself (open another dialog), so it runs outside it.
    if (!(*ok)(window, app)) return;
    // It may have opened another dialog above this one: this one closes all the same.
    if (auto layer = take_anywhere(window, app, serial)) restore_focus(*layer, window);
  }
};

// Returns false, without calling f, when no root is registered for the window or its entity is
// gone. Results therefore travel through locals captured by f, which keep their initial values in
// that case.
template <class F>
bool Root::with(Window& window, App& app, F&& f) {
  const auto* registry = app.try_global<RootRegistry>();
  if (!registry) return false;
  auto it = registry->roots.find(window.id());
  if (it == registry->roots.end()) return false;
  auto done = it->second.update(app, [&](Root& r, Context<Root>& cx) {
    f(r);
    cx.notify();
  });
  return done.has_value();
}

Entity<Root> Root::create(AnyView content, Window& window, App& app) {
  init(app);
  auto root = app.new_entity<Root>([&](Context<Root>&) {
    Root r;
    r.content_ = std::move(content);
    return r;
  });
  auto& registry = app.global_or_default_mut<RootRegistry>();
  // Roots whose entities are gone are swept here, so the map does not grow with each window ever
  // opened.
  std::erase_if(registry.roots, [](const auto& entry) { return !entry.second.upgrade(); });
  // A later root for the same window takes the place of the earlier one. The caller has to keep
  // the returned entity alive, as the registry does not.
  registry.roots.insert_or_assign(window.id(), root.downgrade());
  return root;
}

// The callable runs inside the root's update; false means it did not run.
bool Root::update(Window& window, App& app, Function<void(Root&, Window&, App&)> f) {
  return with(window, app, [&](Root& r) { f(r, window, app); });
}

AnyElement Root::render(Window& window, Context<Root>& cx) {
  // Builders change a named element in place: assigning their result back to it would be a
  // self-move, which empties the element's listener lists.
  auto el = div().id("root").relative().size_full();
  // Child order is stacking order: content first, then notifications, then dialogs from the oldest
  // to the newest.
  if (content_.render) std::move(el).child(content_.render(window, cx));
  if (!notes_.empty()) {
    const Theme& theme = Theme::global(cx);
    auto column = div()
                      .id("notifications")
                      .absolute()
                      .top(px(16))
                      .right(px(16))
                      .w(px(320))
                      .flex()
                      .flex_col()
                      .gap(px(8));
    for (const auto& shown : notes_) {
      const auto& n = shown.note;
      // The kinds not named here fall through to the primary colour.
      const char* bar = n.kind == NotificationKind::Success   ? "success.background"
                        : n.kind == NotificationKind::Error   ? "danger.background"
                        : n.kind == NotificationKind::Warning ? "danger.hover.background"
                                                              : "primary.background";
      std::move(column).child(
          div()
              .id("notification-" + n.id)
              .flex()
              .flex_row()
              .gap(px(8))
              .p(px(12))
              .rounded(px(8))
              .border_1()
              .border_color(theme.color("border"))
              .bg(theme.color("popover.background"))
              .text_color(theme.color("popover.foreground"))
              .occlude()
              .child(div().w(px(3)).h_full().rounded(px(2)).bg(theme.color(bar)))
              .child(div().flex_1().child(n.message)));
    }
    std::move(el).child(std::move(column));
  }
  for (auto& layer : dialogs_) std::move(el).child(render_dialog(layer, window, cx));
  return el;
}

// Runs the dialog's builder afresh at each render and wraps the result in a scrim and a centred
// box. The layer is taken by mutable reference because the handlers found this way are written
// back to it.
AnyElement Root::render_dialog(Layer& layer, Window& window, App& app) {
  const Theme& theme = Theme::global(app);
  Dialog d = layer.build(Dialog{}, window, app);
  // Stored for confirm and dismiss, which thus use the handlers of the latest render. A builder
  // that stops setting one clears it, and before the first render both are null.
  layer.on_ok = d.on_ok_ ? std::make_shared<Dialog::OkFn>(std::move(*d.on_ok_)) : nullptr;
  layer.on_close =
      d.on_close_ ? std::make_shared<Dialog::CloseFn>(std::move(*d.on_close_)) : nullptr;
  const std::uint64_t serial = layer.serial;
  const std::string n = std::to_string(serial);

  auto header = div().flex().flex_row().items_center().justify_between();
  if (!d.title_.empty()) std::move(header).child(div().font_weight(600).child(d.title_));
  if (d.close_button_) {
    std::move(header).child(div()
                                .id("dialog-close")
                                .px(px(6))
                                .rounded(px(4))
                                .cursor(CursorStyle::PointingHand)
                                .hover([&](StyleRefinement s) {
                                  return std::move(s).bg(theme.color("muted.background"));
                                })
                                .on_click([serial](const ClickEvent&, Window& w, App& a) {
                                  RootAccess::dismiss(w, a, serial);
                                })
                                .child("\xC3\x97"));
  }
  auto box =
      div()
          .id("dialog")
          .flex()
          .flex_col()
          .gap(px(12))
          .p(px(16))
          .w(px(d.width_))
          .max_w(relative(0.9f))
          .rounded(px(8))
          .border_1()
          .border_color(theme.color("border"))
          .bg(theme.color("background"))
          .text_color(theme.color("foreground"))
          .occlude()
          .role(Role::Dialog)
          .aria_label(d.title_)
          .track_focus(layer.focus)
          .key_context("Dialog")
          .on_action<dialog::Cancel>([serial](const dialog::Cancel&, Window& w, App& a) {
            RootAccess::dismiss(w, a, serial);
          })
          .on_action<dialog::Confirm>([serial](const dialog::Confirm&, Window& w, App& a) {
            RootAccess::confirm(w, a, serial);
          })
          .on_action<FocusNext>([focus = layer.focus](const FocusNext&, Window& w, App&) {
            RootAccess::cycle_focus(focus, 1, w);
          })
          .on_action<FocusPrevious>([focus = layer.focus](const FocusPrevious&, Window& w, App&) {
            RootAccess::cycle_focus(focus, -1, w);
          })
          .child(std::move(header));
  // The children can be moved out because d is a local value, built again at the next render.
  for (auto& c : d.children_) std::move(box).child(std::move(c));
  if (d.footer_) {
    std::move(box).child(div()
                             .id("dialog-footer")
                             .flex()
                             .flex_row()
                             .justify_end()
                             .gap(px(8))
                             .child(std::move(*d.footer_)));
  }

  // Copied, since the listener outlives d. A scrim that is not closable still occludes what lies
  // beneath; a press on it just does nothing.
  const bool closable = d.overlay_closable_;
  auto scrim = div()
                   .id("overlay")
                   .absolute()
                   .inset_0()
                   .bg(theme.color("overlay"))
                   .occlude()
                   .on_mouse_down(MouseButton::Left,
                                  [serial, closable](const MouseDownEvent&, Window& w, App& a) {
                                    if (closable) RootAccess::dismiss(w, a, serial);
                                  });
  // The serial in the layer's id keeps the fixed ids inside, such as "dialog" and "overlay", apart
  // when several dialogs are open.
  return div()
      .id("dialog-layer-" + n)
      .absolute()
      .inset_0()
      .child(std::move(scrim))
      .child(
          div().absolute().inset_0().flex().items_center().justify_center().child(std::move(box)));
}

void open_dialog(Window& window, App& app, DialogBuilder build) {
  // Taken before the focus moves; for a dialog opened from another one, this is a place inside
  // that other dialog.
  const auto previous = window.focused();
  FocusHandle focus = app.focus_handle();
  const bool opened = Root::with(window, app, [&](Root& r) {
    r.dialogs_.push_back(
        Root::Layer{r.next_serial_++, std::move(build), focus, previous, nullptr, nullptr});
  });
  // Without a root no layer was pushed, and the focus must not go to a handle that no element
  // tracks.
  if (opened) window.focus(focus);
}

// Closes without calling on_close, unlike Escape, the close button or the scrim.
void close_dialog(Window& window, App& app) {
  if (auto layer = RootAccess::take(window, app, 0)) RootAccess::restore_focus(*layer, window);
}

void push_notification(Window& window, App& app, Notification note) {
  // Copied first, because note is moved into the list further down while the timer and the
  // duplicate test still need its id.
  const std::string id = note.id;
  Task<void> timer;
  if (note.autohide) {
    // The task holds the window's handle and not a reference, since the window may be closed
    // before the five seconds are over.
    timer = app.spawn([handle = window.handle(), id](AsyncApp cx) -> Task<void> {
      co_await cx.background_executor().timer(std::chrono::seconds(5));
      (void)cx.update([&](App& a) {
        (void)handle.update(a, [&](Window& w, App& a2) { dismiss_notification(w, a2, id); });
      });
    });
  }
  Root::with(window, app, [&](Root& r) {
    // A note with the same id is replaced, and the new one goes to the end of the list, so it
    // shows lowest in the column.
    std::erase_if(r.notes_, [&](const Root::Shown& s) { return s.note.id == id; });
    r.notes_.push_back(Root::Shown{std::move(note), std::move(timer)});
  });
}

void dismiss_notification(Window& window, App& app, const std::string& id) {
  // The timer may be the caller: it is dropped once the root's update is over.
  std::vector<Root::Shown> gone;
  Root::with(window, app, [&](Root& r) {
    for (auto it = r.notes_.begin(); it != r.notes_.end();) {
      if (it->note.id == id) {
        // Moved out before the erase, so that the timer is not destroyed inside the root's update.
        // The loop goes through the whole list and erase hands back the next position.
        gone.push_back(std::move(*it));
        it = r.notes_.erase(it);
      } else {
        ++it;
      }
    }
  });
  // Detaching gives up the handle and leaves the task to finish, which matters when this call
  // comes from that very task.
  for (auto& g : gone) g.timer.detach();
}

// Answers false as well when the window has no registered root.
bool has_active_dialog(Window& window, App& app) {
  bool any = false;
  Root::with(window, app, [&](Root& r) { any = !r.dialogs_.empty(); });
  return any;
}

}  // namespace gui::widgets
