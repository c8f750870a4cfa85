// The application: entities, globals, effects, windows and executors behind the App handle.
// App and Context<T> are handles to one app's state; they never outlive a callback.
// UI thread only, except the executors' thread-safe parts.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "gui/action.h"
#include "gui/channel.h"
#include "gui/detail/app_state.h"
#include "gui/entity.h"
#include "gui/error.h"
#include "gui/executor.h"
#include "gui/focus.h"
#include "gui/function.h"
#include "gui/geometry.h"
#include "gui/key_binding.h"
#include "gui/services.h"
#include "gui/subscription.h"

namespace gui {

class Window;
class TextSystem;
class AssetSource;
struct WindowOptions;
template <class V>
class WindowHandle;

class AnyWindowHandle {
 public:
  AnyWindowHandle() = default;
  explicit AnyWindowHandle(WindowId id) : id_(id) {}
  WindowId window_id() const { return id_; }
  // Runs `f(Window&, App&)`. Fails with WindowNotFound once the window is closed.
  template <class F>
  auto update(App& app, F&& f) const -> Result<std::invoke_result_t<F&, Window&, App&>>;
  friend bool operator==(const AnyWindowHandle&, const AnyWindowHandle&) = default;

 private:
  WindowId id_;
};

class ForegroundExecutor;
class AsyncApp;

class App {
 public:
  explicit App(detail::AppState& state) : state_(&state) {}

  // Entities.
  // Creates an entity from `build(Context<T>&) -> T`.
  template <class T, class F>
  Entity<T> new_entity(F&& build);
  // Calls `f(Entity<O>, App&)` after each notify of `entity`.
  template <class O, class F>
  Subscription observe(const Entity<O>& entity, F&& f);
  // Calls `f(Entity<O>, const E&, App&)` for each event E that `entity` emits.
  template <class E, class O, class F>
  Subscription subscribe(const Entity<O>& entity, F&& f);

  // Globals: one value per type.
  template <class G>
  void set_global(G value);
  // Aborts when no global of this type is set.
  template <class G>
  const G& global() const;
  template <class G>
  const G* try_global() const;
  template <class G>
  bool has_global() const;
  // Runs `f(G&, App&)` and marks the global changed.
  template <class G, class F>
  auto update_global(F&& f) -> std::invoke_result_t<F&, G&, App&>;
  // The global, made with G{} when missing; marks it changed (observers run when the
  // current update ends, after the caller's writes).
  template <class G>
  G& global_or_default_mut();
  // Calls `f(App&)` after each change of global G.
  template <class G, class F>
  Subscription observe_global(F&& f);

  // Windows (open_window is defined in window.h).
  template <class V, class F>
  Result<WindowHandle<V>> open_window(const WindowOptions& options, F&& build);
  std::vector<AnyWindowHandle> windows() const;
  std::optional<AnyWindowHandle> active_window() const;
  void refresh_windows();
  // Calls `f(AnyWindowHandle, App&)` after a window has closed.
  template <class F>
  Subscription on_window_closed(F&& f);

  // Life cycle.
  // Runs the quit handlers, waits for their tasks, then ends the run loop.
  void quit();
  // Brings the app's active window (else its first) to the front.
  void activate();
  // `f(App&) -> Task<void>` runs when the app quits; quitting waits for the task.
  template <class F>
  Subscription on_app_quit(F&& f);
  // Runs `f(App&)` when the current effects have been flushed.
  void defer(Function<void(App&)> f);
  Instant now() const;
  WallTime wall_now() const;

  // Executors.
  ForegroundExecutor foreground_executor() const;
  BackgroundExecutor background_executor() const;
  AsyncApp to_async() const;
  // Spawns `f(AsyncApp) -> Task<R>` on the UI thread.
  template <class F>
  auto spawn(F&& f) const;

  TextSystem& text_system() const;
  AssetSource* asset_source() const { return state_->assets.get(); }

  // Focus, actions and key bindings.
  FocusHandle focus_handle() const { return FocusHandle::create(); }
  // Adds bindings after those already bound: among bindings that apply equally deep in the
  // key contexts, the later wins. "tab" and "shift-tab" move the focus from the start.
  void bind_keys(std::vector<KeyBinding> bindings);
  void clear_key_bindings();
  const std::vector<KeyBinding>& key_bindings() const { return state_->keymap; }
  // `f(const A&, App&)` for an action no element handled.
  template <Action A, class F>
  void on_action(F&& f);
  // Animations end at once (progress 1) while set.
  void set_reduced_motion(bool on) { state_->reduced_motion = on; }
  bool reduced_motion() const { return state_->reduced_motion; }

  // Platform services.
  void write_to_clipboard(const std::string& text);
  std::optional<std::string> read_from_clipboard();
  // A file or folder dialog over the active window.
  OneshotReceiver<PathPrompt> prompt_for_paths(const PathPromptOptions& options);
  // A save dialog in `folder` proposing `name`.
  OneshotReceiver<PathPrompt> prompt_for_new_path(const std::filesystem::path& folder,
                                                  const std::string& name);
  // Opens a URL ("https:", "mailto:", "file:") with the system's handler; a text without
  // a scheme is ignored.
  void open_url(const std::string& url);
  void open_with_system(const std::filesystem::path& path);
  // Shows the file selected in the file manager (else its folder).
  void reveal_path(const std::filesystem::path& path);
  void add_recent_document(const std::filesystem::path& path);
  bool system_animations_enabled() const;
  // The user's interface languages, most preferred first ("de-DE", "en").
  std::vector<std::string> preferred_languages() const;
  // The forced appearance if set, else the system's.
  WindowAppearance window_appearance() const;
  // Forces an appearance (nothing: follow the system again); windows redraw.
  void set_window_appearance(std::optional<WindowAppearance> appearance);

  // For the gui layer's own templates.
  detail::AppState& internal() const { return *state_; }

  template <class F>
  auto update(F&& f) -> std::invoke_result_t<F&, App&> {
    state_->start_update();
    struct Finish {
      detail::AppState* s;
      ~Finish() { s->finish_update(); }
    } finish{state_};
    return f(*this);
  }

 protected:
  detail::AppState* state_;
};

// A handle to the app for tasks: every use may find the app gone.
class AsyncApp {
 public:
  AsyncApp(std::weak_ptr<detail::AppState> app, std::shared_ptr<detail::ExecutorCore> core)
      : app_(std::move(app)), core_(std::move(core)) {}
  // Runs `f(App&)`. Fails with AppReleased when the app is gone, AppQuitting while it quits.
  template <class F>
  auto update(F&& f) const -> Result<std::invoke_result_t<F&, App&>> {
    auto state = app_.lock();
    if (!state || state->torn_down) return base::fail(Error::AppReleased);
    if (state->quitting) return base::fail(Error::AppQuitting);
    App app(*state);
    if constexpr (std::is_void_v<std::invoke_result_t<F&, App&>>) {
      app.update(f);
      return {};
    } else {
      return app.update(f);
    }
  }
  BackgroundExecutor background_executor() const { return BackgroundExecutor(core_); }
  ForegroundExecutor foreground_executor() const;
  template <class F>
  auto spawn(F&& f) const;
  bool is_alive() const {
    auto s = app_.lock();
    return s && !s->torn_down;
  }
  const std::weak_ptr<detail::AppState>& state() const { return app_; }

 protected:
  std::weak_ptr<detail::AppState> app_;
  std::shared_ptr<detail::ExecutorCore> core_;
};

// An AsyncApp bound to one window.
class AsyncWindowContext : public AsyncApp {
 public:
  AsyncWindowContext(AsyncApp app, AnyWindowHandle window)
      : AsyncApp(std::move(app)), window_(window) {}
  AnyWindowHandle window_handle() const { return window_; }
  // Runs `f(Window&, App&)`. Fails like AsyncApp::update, or with WindowNotFound.
  template <class F>
  auto update(F&& f) const -> Result<std::invoke_result_t<F&, Window&, App&>> {
    auto r = AsyncApp::update([&](App& app) { return window_.update(app, f); });
    if (!r) return base::fail(r.error());
    return std::move(*r);
  }

 private:
  AnyWindowHandle window_;
};

// Runs foreground tasks on the UI thread.
class ForegroundExecutor {
 public:
  ForegroundExecutor(std::weak_ptr<detail::AppState> app,
                     std::shared_ptr<detail::ExecutorCore> core)
      : app_(std::move(app)), core_(std::move(core)) {}
  // Spawns `f(AsyncApp) -> Task<R>`; the callable lives as long as the task.
  template <class F>
  auto spawn(F&& f) const {
    auto start = [f = std::forward<F>(f), app = AsyncApp(app_, core_)]() mutable { return f(app); };
    return detail::spawn_fiber(*core_, std::move(start));
  }

 private:
  std::weak_ptr<detail::AppState> app_;
  std::shared_ptr<detail::ExecutorCore> core_;
};

inline ForegroundExecutor AsyncApp::foreground_executor() const {
  return ForegroundExecutor(app_, core_);
}
template <class F>
auto AsyncApp::spawn(F&& f) const {
  return foreground_executor().spawn(std::forward<F>(f));
}

template <class T>
class Context : public App {
 public:
  Context(detail::AppState& state, EntityId id) : App(state), id_(id) {}

  EntityId entity_id() const { return id_; }
  Entity<T> entity() const { return Entity<T>(state_->entities, id_); }
  WeakEntity<T> weak_entity() const { return WeakEntity<T>(state_->entities, id_); }
  // Observers run and windows that read this entity redraw, once per flush.
  void notify() { state_->notify(id_); }
  template <class E>
  void emit(E event) {
    auto box = std::make_unique<detail::Box<E>>(std::move(event));
    const void* value = &box->value;
    state_->emit(id_, typeid(E), std::move(box), value);
  }
  // Calls `f(T&, Entity<O>, Context<T>&)` after each notify of `other`; drops with either.
  template <class O, class F>
  Subscription observe(const Entity<O>& other, F&& f);
  // Calls `f(T&, Entity<O>, const E&, Context<T>&)` for each event E of `other`.
  template <class E, class O, class F>
  Subscription subscribe(const Entity<O>& other, F&& f);
  // As subscribe, with the window the subscription was made in:
  // `f(T&, Entity<O>, const E&, Window&, Context<T>&)`; drops with the window.
  template <class E, class O, class F>
  Subscription subscribe_in(const Entity<O>& other, Window& window, F&& f);
  // Calls `f(T&, Context<T>&)` after each change of global G.
  template <class G, class F>
  Subscription observe_global(F&& f);
  // Calls `f(T&, App&)` when this entity is released.
  template <class F>
  Subscription on_release(F&& f);
  // Spawns `f(WeakEntity<T>, AsyncApp) -> Task<R>` on the UI thread.
  template <class F>
  auto spawn(F&& f) const {
    auto start = [f = std::forward<F>(f), weak = weak_entity(),
                  app = AsyncApp(state_->weak_from_this(), state_->executor)]() mutable {
      return f(weak, app);
    };
    return detail::spawn_fiber(*state_->executor, std::move(start));
  }
  // Spawns `f(WeakEntity<T>, AsyncWindowContext) -> Task<R>` bound to `window`.
  template <class F>
  auto spawn_in(Window& window, F&& f) const;

 private:
  EntityId id_;
};

// The common one-shot hand-back: awaits `task`, then runs `f(E&, T, Context<E>&)` in an
// update of the entity; the result is dropped when the entity (or the app) is gone.
template <class T, class E, class F>
Task<void> then_update(Task<T> task, WeakEntity<E> entity, F f);

struct ApplicationOptions {
  std::string app_id;
};

class Platform;

class Application {
 public:
  // The Qt platform.
  static Application create(ApplicationOptions options = {});
  Application&& with_assets(std::unique_ptr<AssetSource> assets) &&;
  // Runs `on_launch(App&)` once the platform is up, then the run loop until quit.
  void run(Function<void(App&)> on_launch) &&;

  Application(Application&&) noexcept;
  ~Application();

 private:
  Application(std::unique_ptr<Platform> platform, ApplicationOptions options);
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<AssetSource> assets_;
  ApplicationOptions options_;
};

// ---- Templates --------------------------------------------------------------------------

namespace detail {
[[noreturn]] void fatal_type(const char* what, const char* type_name);
}

template <class T>
const T& Entity<T>::read(const App& app) const {
  app.internal().record_entity_access(id_);
  return static_cast<const detail::Box<T>&>(map_->read(id_)).value;
}

template <class T>
template <class F>
auto Entity<T>::update(App& app, F&& f) const -> std::invoke_result_t<F&, T&, Context<T>&> {
  detail::AppState& state = app.internal();
  state.record_entity_access(id_);
  state.start_update();
  struct Lease {
    detail::AppState& state;
    EntityId id;
    std::unique_ptr<detail::AnyBox> value;
    ~Lease() {
      state.entities->end_lease(id, std::move(value));
      state.finish_update();
    }
  } lease{state, id_, state.entities->lease(id_)};
  Context<T> cx(state, id_);
  return f(static_cast<detail::Box<T>&>(*lease.value).value, cx);
}

template <class T>
template <class F>
auto WeakEntity<T>::update(App& app, F&& f) const
    -> Result<std::invoke_result_t<F&, T&, Context<T>&>> {
  auto strong = upgrade();
  if (!strong) return base::fail(Error::EntityReleased);
  if constexpr (std::is_void_v<std::invoke_result_t<F&, T&, Context<T>&>>) {
    strong->update(app, f);
    return {};
  } else {
    return strong->update(app, f);
  }
}

template <class T, class F>
Entity<T> App::new_entity(F&& build) {
  EntityId id = state_->entities->reserve(typeid(T).name());
  Entity<T> handle(state_->entities, id);
  state_->start_update();
  struct Finish {
    detail::AppState* s;
    ~Finish() { s->finish_update(); }
  };
  {
    Finish finish{state_};
    Context<T> cx(*state_, id);
    state_->entities->insert(id, std::make_unique<detail::Box<T>>(build(cx)));
  }
  return handle;
}

template <class O, class F>
Subscription App::observe(const Entity<O>& entity, F&& f) {
  return state_->observers->insert(
      entity.id(), [weak = entity.downgrade(), f = std::forward<F>(f)](App& app) mutable {
        auto strong = weak.upgrade();
        if (!strong) return false;
        f(std::move(*strong), app);
        return true;
      });
}

template <class E, class O, class F>
Subscription App::subscribe(const Entity<O>& entity, F&& f) {
  return state_->event_listeners->insert(
      entity.id(), [weak = entity.downgrade(), f = std::forward<F>(f)](
                       std::type_index type, const void* event, App& app) mutable {
        auto strong = weak.upgrade();
        if (!strong) return false;
        if (type == typeid(E)) f(std::move(*strong), *static_cast<const E*>(event), app);
        return true;
      });
}

template <class G>
void App::set_global(G value) {
  state_->start_update();
  state_->globals[detail::type_key<G>()] = std::make_unique<detail::Box<G>>(std::move(value));
  ++state_->global_changes;
  state_->global_changed(typeid(G));
  state_->finish_update();
}

template <class G>
const G* App::try_global() const {
  const detail::TypeKey& key = detail::type_key<G>();
  state_->record_global_access(key);
  detail::AppState::FoundGlobal& found = state_->found_global;
  if (found.key == &key && found.changes == state_->global_changes) {
    return &static_cast<const detail::Box<G>&>(*found.box).value;
  }
  auto it = state_->globals.find(key);
  if (it == state_->globals.end()) return nullptr;
  found = {&key, it->second.get(), state_->global_changes};
  return &static_cast<const detail::Box<G>&>(*it->second).value;
}

template <class G>
const G& App::global() const {
  if (const G* g = try_global<G>()) return *g;
  if (state_->leased_globals.contains(detail::type_key<G>()))
    detail::fatal_type("global is being updated", typeid(G).name());
  detail::fatal_type("no global of this type", typeid(G).name());
}

template <class G>
bool App::has_global() const {
  return try_global<G>() != nullptr;
}

template <class G, class F>
auto App::update_global(F&& f) -> std::invoke_result_t<F&, G&, App&> {
  auto it = state_->globals.find(detail::type_key<G>());
  if (it == state_->globals.end()) detail::fatal_type("no global of this type", typeid(G).name());
  state_->start_update();
  struct Lease {
    detail::AppState* s;
    std::unique_ptr<detail::AnyBox> value;
    ~Lease() {
      s->leased_globals.erase(detail::type_key<G>());
      s->globals[detail::type_key<G>()] = std::move(value);
      ++s->global_changes;
      s->global_changed(typeid(G));
      s->finish_update();
    }
  } lease{state_, std::move(it->second)};
  state_->globals.erase(it);
  ++state_->global_changes;
  state_->leased_globals.insert(detail::type_key<G>());
  return f(static_cast<detail::Box<G>&>(*lease.value).value, *this);
}

template <class G>
G& App::global_or_default_mut() {
  auto it = state_->globals.find(detail::type_key<G>());
  if (it == state_->globals.end()) {
    it = state_->globals.emplace(detail::type_key<G>(), std::make_unique<detail::Box<G>>()).first;
    ++state_->global_changes;
  }
  state_->global_changed(typeid(G));
  return static_cast<detail::Box<G>&>(*it->second).value;
}

template <class G, class F>
Subscription App::observe_global(F&& f) {
  return state_->global_observers->insert(typeid(G), [f = std::forward<F>(f)](App& app) mutable {
    f(app);
    return true;
  });
}

template <class F>
Subscription App::on_window_closed(F&& f) {
  return state_->window_closed_listeners->insert(
      0, [f = std::forward<F>(f)](WindowId id, App& app) mutable {
        f(AnyWindowHandle(id), app);
        return true;
      });
}

template <class F>
Subscription App::on_app_quit(F&& f) {
  return state_->quit_listeners->insert(
      0, [f = std::forward<F>(f)](App& app, std::vector<Task<void>>& tasks) mutable {
        tasks.push_back(f(app));
        return true;
      });
}

inline ForegroundExecutor App::foreground_executor() const {
  return ForegroundExecutor(state_->weak_from_this(), state_->executor);
}
inline BackgroundExecutor App::background_executor() const {
  return BackgroundExecutor(state_->executor);
}
inline AsyncApp App::to_async() const {
  return AsyncApp(state_->weak_from_this(), state_->executor);
}

template <class F>
auto App::spawn(F&& f) const {
  return foreground_executor().spawn(std::forward<F>(f));
}

template <Action A, class F>
void App::on_action(F&& f) {
  state_->action_handlers[typeid(A)].push_back(
      std::make_shared<Function<void(const BoxedAction&, App&)>>(
          [f = std::forward<F>(f)](const BoxedAction& a, App& app) mutable {
            f(*a.as<A>(), app);
          }));
}

template <class T>
template <class O, class F>
Subscription Context<T>::observe(const Entity<O>& other, F&& f) {
  return state_->observers->insert(other.id(), [self = weak_entity(), weak = other.downgrade(),
                                                f = std::forward<F>(f)](App& app) mutable {
    auto observed = weak.upgrade();
    if (!observed) return false;
    auto r =
        self.update(app, [&](T& value, Context<T>& cx) { f(value, std::move(*observed), cx); });
    return r.has_value();
  });
}

template <class T>
template <class E, class O, class F>
Subscription Context<T>::subscribe(const Entity<O>& other, F&& f) {
  return state_->event_listeners->insert(
      other.id(), [self = weak_entity(), weak = other.downgrade(), f = std::forward<F>(f)](
                      std::type_index type, const void* event, App& app) mutable {
        auto emitter = weak.upgrade();
        if (!emitter) return false;
        if (type != typeid(E)) return self.upgrade().has_value();
        auto r = self.update(app, [&](T& value, Context<T>& cx) {
          f(value, std::move(*emitter), *static_cast<const E*>(event), cx);
        });
        return r.has_value();
      });
}

template <class T>
template <class G, class F>
Subscription Context<T>::observe_global(F&& f) {
  return state_->global_observers->insert(
      typeid(G), [self = weak_entity(), f = std::forward<F>(f)](App& app) mutable {
        auto r = self.update(app, [&](T& value, Context<T>& cx) { f(value, cx); });
        return r.has_value();
      });
}

template <class T>
template <class F>
Subscription Context<T>::on_release(F&& f) {
  return state_->release_listeners->insert(
      id_, [f = std::forward<F>(f)](detail::AnyBox& value, App& app) mutable {
        f(static_cast<detail::Box<T>&>(value).value, app);
        return true;
      });
}

template <class T, class E, class F>
Task<void> then_update(Task<T> task, WeakEntity<E> entity, F f) {
  auto map = entity.upgrade() ? entity.upgrade()->map_state() : nullptr;
  std::shared_ptr<detail::AppState> state = map ? map->app.lock() : nullptr;
  if (!state || state->torn_down) return Task<void>::ready();
  AsyncApp app(state, state->executor);
  return app.spawn([task = std::move(task), entity = std::move(entity),
                    f = std::move(f)](AsyncApp cx) mutable -> Task<void> {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
      (void)cx.update(
          [&](App& a) { (void)entity.update(a, [&](E& e, Context<E>& c) { f(e, c); }); });
    } else {
      T value = co_await std::move(task);
      (void)cx.update([&](App& a) {
        (void)entity.update(a, [&](E& e, Context<E>& c) { f(e, std::move(value), c); });
      });
    }
  });
}

}  // namespace gui

#include "gui/window.h"
