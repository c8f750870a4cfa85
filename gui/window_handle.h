// Typed window handles and the app-side templates that reach into a window: opening one,
// updating its root view, and entity updates, subscriptions and tasks bound to the window
// showing a view. Included by gui/window.h after Window, which they call.
#pragma once

#include <type_traits>

#include "gui/window.h"

namespace gui {

template <class V>
class WindowHandle : public AnyWindowHandle {
 public:
  WindowHandle() = default;
  explicit WindowHandle(WindowId id) : AnyWindowHandle(id) {}
  // Runs `f(V&, Window&, Context<V>&)` on the root view. Fails with WindowNotFound.
  template <class F>
  auto update(App& app, F&& f) const -> Result<std::invoke_result_t<F&, V&, Window&, Context<V>&>>;
  Result<Entity<V>> root(App& app) const;
};

// Bounds of `size` centred on the primary display.
Bounds<Pixels> centered_bounds(Size<Pixels> size, App& app);

template <class F>
auto AnyWindowHandle::update(App& app, F&& f) const
    -> Result<std::invoke_result_t<F&, Window&, App&>> {
  Window* w = app.internal().window(id_);
  if (!w) return base::fail(Error::WindowNotFound);
  if constexpr (std::is_void_v<std::invoke_result_t<F&, Window&, App&>>) {
    app.update([&](App& a) { f(*w, a); });
    return {};
  } else {
    return app.update([&](App& a) { return f(*w, a); });
  }
}

template <class V>
template <class F>
auto WindowHandle<V>::update(App& app, F&& f) const
    -> Result<std::invoke_result_t<F&, V&, Window&, Context<V>&>> {
  auto root_entity = root(app);
  if (!root_entity) return base::fail(root_entity.error());
  Window* w = app.internal().window(window_id());
  if constexpr (std::is_void_v<std::invoke_result_t<F&, V&, Window&, Context<V>&>>) {
    root_entity->update(app, [&](V& v, Context<V>& cx) { f(v, *w, cx); });
    return {};
  } else {
    return root_entity->update(app, [&](V& v, Context<V>& cx) { return f(v, *w, cx); });
  }
}

template <class V>
Result<Entity<V>> WindowHandle<V>::root(App& app) const {
  Window* w = app.internal().window(window_id());
  if (!w || !w->root_view().entity) return base::fail(Error::WindowNotFound);
  const AnyEntity& e = w->root_view().entity;
  return Entity<V>(e.map_state(), e.id());
}

template <class V, class F>
Result<WindowHandle<V>> App::open_window(const WindowOptions& options, F&& build) {
  auto window = std::make_unique<Window>(*state_, WindowId{state_->next_window_id++}, options);
  Window& w = *window;
  auto platform_window = state_->platform.open_window(options, w, state_->assets.get());
  if (!platform_window) return base::fail(Error::WindowNotFound);
  w.attach(std::move(platform_window));
  state_->windows.emplace(w.id().value, std::move(window));
  if (!state_->active_window) state_->active_window = w.id();
  Entity<V> root = update([&](App& app) { return build(w, app); });
  w.set_root(AnyView::from(std::move(root)));
  w.refresh();
  return WindowHandle<V>(w.id());
}

template <class T>
template <class F>
auto WeakEntity<T>::update_in(const AsyncApp& async, F&& f) const
    -> Result<std::invoke_result_t<F&, T&, Window&, Context<T>&>> {
  using R = std::invoke_result_t<F&, T&, Window&, Context<T>&>;
  auto state = async.state().lock();
  if (!state || state->torn_down) return base::fail(Error::AppReleased);
  auto strong = upgrade();
  if (!strong) return base::fail(Error::EntityReleased);
  auto it = state->view_windows.find(id_);
  Window* w = it == state->view_windows.end() ? nullptr : state->window(it->second);
  if (!w) return base::fail(Error::NoCurrentWindow);
  App app(*state);
  if constexpr (std::is_void_v<R>) {
    strong->update(app, [&](T& v, Context<T>& cx) { f(v, *w, cx); });
    return {};
  } else {
    return strong->update(app, [&](T& v, Context<T>& cx) { return f(v, *w, cx); });
  }
}

template <class T>
template <class E, class O, class F>
Subscription Context<T>::subscribe_in(const Entity<O>& other, Window& window, F&& f) {
  return state_->event_listeners->insert(
      other.id(),
      [self = weak_entity(), weak = other.downgrade(), handle = window.handle(),
       f = std::forward<F>(f)](std::type_index type, const void* event, App& app) mutable {
        auto emitter = weak.upgrade();
        if (!emitter) return false;
        Window* w = app.internal().window(handle.window_id());
        if (!w) return false;
        if (type != typeid(E)) return self.upgrade().has_value();
        auto r = self.update(app, [&](T& value, Context<T>& cx) {
          f(value, std::move(*emitter), *static_cast<const E*>(event), *w, cx);
        });
        return r.has_value();
      });
}

template <class T>
template <class F>
auto Context<T>::spawn_in(Window& window, F&& f) const {
  auto start = [f = std::forward<F>(f), weak = weak_entity(),
                app = AsyncWindowContext(AsyncApp(state_->weak_from_this(), state_->executor),
                                         window.handle())]() mutable { return f(weak, app); };
  return detail::spawn_fiber(*state_->executor, std::move(start));
}

}  // namespace gui
