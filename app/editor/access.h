// The ways into the Editor. Nothing but the main window holds the Editor strongly: every
// action handler, listener and subscription keeps a weak handle and runs its work as one
// exclusive update of the Editor on the UI thread. A handle whose Editor is gone turns into a
// failure value that is dropped at once: late input is ignored without a word.
//
// Handlers never open a second update of the Editor while one runs (the framework aborts on
// that); work that must follow is spawned as a task (app/editor/tasks.h).
#pragma once

#include <optional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "app/editor/callbacks.h"
#include "app/editor/editor.h"
#include "gui/app.h"
#include "gui/window.h"
#include "library/host.h"

namespace photo_app::editor {

// Runs `handler(Editor&, gui::Window&, gui::Context<Editor>&)` as one update of the Editor
// behind `editor`, delivered by `window`. Effects the handler causes (notifies, events) are
// applied when the outermost update ends, so two notifies draw one frame. With the Editor
// gone the failure "entity released" is made and dropped; the handler does not run.
template <class F>
void with_editor_update(const gui::WeakEntity<Editor>& editor, gui::App& app, gui::Window& window,
                        F&& handler) {
  gui::Result<void> done = editor.update(
      app, [&](Editor& e, gui::Context<Editor>& cx) { std::forward<F>(handler)(e, window, cx); });
  (void)done;  // a late input is dropped silently
}

// with_editor_update running a library operation `f(EditorState&, LibraryHost&)` with the
// Editor's host for this update.
template <class F>
void with_editor_library(const gui::WeakEntity<Editor>& editor, gui::App& app, gui::Window& window,
                         F&& f) {
  with_editor_update(editor, app, window, [&](Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
    e.with_library(&w, cx, std::forward<F>(f));
  });
}

// A subscription trampoline: upgrades the Editor and the emitter and runs
// `closure(Editor&, gui::Entity<Emitter>, const Event&, gui::Context<Editor>&)` inside an
// update of the Editor. False (which ends the subscription) once either side is gone.
template <class Emitter, class Event, class F>
bool editor_subscription_update(const gui::WeakEntity<Editor>& editor,
                                const gui::WeakEntity<Emitter>& emitter, const Event& event,
                                gui::App& app, F& closure) {
  std::optional<gui::Entity<Emitter>> from = emitter.upgrade();
  if (!from) return false;
  gui::Result<void> done = editor.update(
      app, [&](Editor& e, gui::Context<Editor>& cx) { closure(e, std::move(*from), event, cx); });
  return done.has_value();
}

// The two start-screen subscriptions the Editor's builder makes: the first rebuilds the
// application menus and redraws the Editor, the second only redraws it.
template <class Emitter, class Event>
bool editor_update_from_start_screen(const gui::WeakEntity<Editor>& editor,
                                     const gui::WeakEntity<Emitter>& emitter, const Event& event,
                                     gui::App& app);
template <class Emitter, class Event>
bool editor_update_from_start_screen_2(const gui::WeakEntity<Editor>& editor,
                                       const gui::WeakEntity<Emitter>& emitter, const Event& event,
                                       gui::App& app);

// The window-scoped trampoline: upgrades both handles, finds the window `window` among the
// application's and runs `closure(gui::Window&, gui::App&, Editor-handle)` inside an update
// of that window; the closure opens the Editor's update from there (for example after moving
// the focus). False when either handle is dead; a closed window ("window not found") is
// dropped and keeps the subscription.
template <class Emitter, class F>
bool start_screen_window_update(const gui::WeakEntity<Emitter>& emitter,
                                const gui::WeakEntity<Editor>& editor, gui::App& app,
                                gui::WindowId window, F& closure) {
  if (!emitter.upgrade() || !editor.upgrade()) return false;
  gui::Result<void> done = gui::AnyWindowHandle(window).update(
      app, [&](gui::Window& w, gui::App& a) { closure(w, a, editor); });
  (void)done;  // "window not found": the window closed meanwhile
  return true;
}

// As start_screen_window_update for an event delivered type-erased: the event must be an
// `Event` (a subscription made for another type is a programming error and aborts), then
// `closure(gui::Window&, gui::App&, Editor-handle, const Event&)` runs in the window.
template <class Event, class Emitter, class F>
bool dispatch_input_event(const gui::WeakEntity<Emitter>& emitter,
                          const gui::WeakEntity<Editor>& editor, gui::App& app,
                          gui::WindowId window, std::type_index type, const void* event,
                          F& closure) {
  if (type != std::type_index(typeid(Event))) gui::detail::fatal("invalid event type");
  const auto& typed = *static_cast<const Event*>(event);
  auto with_event = [&](gui::Window& w, gui::App& a, const gui::WeakEntity<Editor>& e) {
    closure(w, a, e, typed);
  };
  return start_screen_window_update(emitter, editor, app, window, with_event);
}

// --- templates ---------------------------------------------------------------------------

template <class Emitter, class Event>
bool editor_update_from_start_screen(const gui::WeakEntity<Editor>& editor,
                                     const gui::WeakEntity<Emitter>& emitter, const Event& event,
                                     gui::App& app) {
  auto closure = [](Editor&, gui::Entity<Emitter>, const Event&, gui::Context<Editor>& cx) {
    menu_refresh(cx);
  };
  return editor_subscription_update(editor, emitter, event, app, closure);
}

template <class Emitter, class Event>
bool editor_update_from_start_screen_2(const gui::WeakEntity<Editor>& editor,
                                       const gui::WeakEntity<Emitter>& emitter, const Event& event,
                                       gui::App& app) {
  auto closure = [](Editor&, gui::Entity<Emitter>, const Event&, gui::Context<Editor>& cx) {
    cx.notify();
  };
  return editor_subscription_update(editor, emitter, event, app, closure);
}

}  // namespace photo_app::editor
