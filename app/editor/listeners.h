// Listeners that views attach to their elements and that reach the Editor through a weak
// handle: the loupe's scroll wheel, and the Editor's subscriptions to the start screen's
// events. Each does nothing once the Editor is gone. UI thread only.
#pragma once

#include <utility>

#include "app/editor/access.h"
#include "app/editor/editor.h"
#include "gui/app.h"
#include "gui/div.h"
#include "gui/events.h"
#include "gui/subscription.h"

namespace photo_app::editor {

// A wheel delta in pixels: a delta given in lines counts gui::scroll_line_height (20) pixels a
// line, a pixel delta is used as it is.
gui::Point<> wheel_pixels(const gui::ScrollDelta& delta);

// The loupe photo's scroll wheel: once the element has been laid out, a wheel over it moves the
// zoomed loupe's zoom point (the library's pan_compare_zoom) by the delta in pixels against the
// element's width and height. Before the first layout a wheel does nothing.
gui::Div on_loupe_scroll_wheel(gui::Div loupe, gui::WeakEntity<Editor> editor);

// The Editor builder's subscriptions to two events of the start screen: the first runs
// editor_update_from_start_screen (menus and a redraw), the second
// editor_update_from_start_screen_2 (a redraw). Each ends with the first event after the
// Editor or the emitter is gone.
template <class Event, class Emitter>
gui::Subscription start_screen_subscription(gui::App& app, const gui::Entity<Emitter>& emitter,
                                            gui::WeakEntity<Editor> editor);
template <class Event, class Emitter>
gui::Subscription start_screen_subscription_2(gui::App& app, const gui::Entity<Emitter>& emitter,
                                              gui::WeakEntity<Editor> editor);

// A text input's subscription made for its `Event` type: each event runs
// `closure(gui::Window&, gui::App&, const gui::WeakEntity<Editor>&, const Event&)` through
// dispatch_input_event in the window `window`; it ends with the first event after the input
// or the Editor is gone.
template <class Event, class Emitter, class F>
gui::Subscription input_subscription(gui::App& app, const gui::Entity<Emitter>& input,
                                     gui::WeakEntity<Editor> editor, gui::WindowId window,
                                     F closure);

// --- templates ---------------------------------------------------------------------------

namespace detail {
// A type-checked event subscription of `emitter` whose callback's false ends it (App::subscribe
// keeps its subscription while the emitter lives).
template <class Event, class Emitter, class F>
gui::Subscription subscribe_until_false(gui::App& app, const gui::Entity<Emitter>& emitter, F f) {
  return app.internal().event_listeners->insert(
      emitter.id(),
      [weak = emitter.downgrade(), f = std::move(f)](std::type_index type, const void* event,
                                                     gui::App& a) mutable -> bool {
        if (type != std::type_index(typeid(Event))) return weak.upgrade().has_value();
        return f(weak, *static_cast<const Event*>(event), a);
      });
}
}  // namespace detail

template <class Event, class Emitter, class F>
gui::Subscription input_subscription(gui::App& app, const gui::Entity<Emitter>& input,
                                     gui::WeakEntity<Editor> editor, gui::WindowId window,
                                     F closure) {
  return app.internal().event_listeners->insert(
      input.id(),
      [weak = input.downgrade(), editor = std::move(editor), window, closure = std::move(closure)](
          std::type_index type, const void* event, gui::App& a) mutable -> bool {
        // Made for one event type: the input's other events pass it by.
        if (type != std::type_index(typeid(Event))) return weak.upgrade().has_value();
        return dispatch_input_event<Event>(weak, editor, a, window, type, event, closure);
      });
}

template <class Event, class Emitter>
gui::Subscription start_screen_subscription(gui::App& app, const gui::Entity<Emitter>& emitter,
                                            gui::WeakEntity<Editor> editor) {
  return detail::subscribe_until_false<Event>(
      app, emitter,
      [editor](const gui::WeakEntity<Emitter>& from, const Event& event, gui::App& a) {
        return editor_update_from_start_screen(editor, from, event, a);
      });
}

template <class Event, class Emitter>
gui::Subscription start_screen_subscription_2(gui::App& app, const gui::Entity<Emitter>& emitter,
                                              gui::WeakEntity<Editor> editor) {
  return detail::subscribe_until_false<Event>(
      app, emitter,
      [editor](const gui::WeakEntity<Emitter>& from, const Event& event, gui::App& a) {
        return editor_update_from_start_screen_2(editor, from, event, a);
      });
}

}  // namespace photo_app::editor
