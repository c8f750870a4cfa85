/*
 * Runs the application's shared state and the queue that turns changes into callbacks. Updates
 * nest by a depth counter; when the outermost one ends, a flush releases dropped entities and then
 * works off queued notifications, events, global changes, deferred calls and window closings one
 * at a time. The App methods are thin handles over that state and hand system services to the
 * platform. Application::run fixes the life cycle: build the state, init it, run the platform
 * loop, tear down while the platform still exists.
 */
#include "gui/app.h"

#include "gui/assets.h"
#include "gui/platform.h"
#include "gui/window.h"

namespace gui {

namespace detail {

// The platform is kept by reference and the executor holds its dispatcher's address, so the
// platform must outlive this object. The two sets keyed by int use the constant key 0, so one
// emit(0, ...) addresses all their listeners.
AppState::AppState(Platform& p, std::unique_ptr<AssetSource> a)
    : platform(p),
      entities(std::make_shared<EntityMap>()),
      executor(std::make_shared<ExecutorCore>(&p.dispatcher())),
      assets(std::move(a)),
      observers(std::make_shared<SubscriberSet<EntityId, App&>>()),
      event_listeners(
          std::make_shared<SubscriberSet<EntityId, std::type_index, const void*, App&>>()),
      global_observers(std::make_shared<SubscriberSet<std::type_index, App&>>()),
      release_listeners(std::make_shared<SubscriberSet<EntityId, AnyBox&, App&>>()),
      window_closed_listeners(std::make_shared<SubscriberSet<int, WindowId, App&>>()),
      quit_listeners(std::make_shared<SubscriberSet<int, App&, std::vector<Task<void>>&>>()) {}

AppState::~AppState() {
  tear_down();
}

void AppState::init() {
  // Cannot move into the constructor: weak_from_this() is empty until a shared_ptr owns the
  // object. The link is weak because the state itself owns the entity map, and a strong one would
  // form a cycle.
  entities->app = weak_from_this();
  // Tab moves the focus wherever no key context binds tab itself.
  for (auto [keys, action] :
       {std::pair<const char*, BoxedAction>{"tab", FocusNext{}}, {"shift-tab", FocusPrevious{}}}) {
    if (auto b = KeyBinding::parse(keys, action)) keymap.push_back(std::move(*b));
  }
  // A forced appearance hides the system's changes.
  platform.set_appearance_handler([this] {
    if (!forced_appearance) appearance_changed();
  });
  // Due timers fire first, then at most 1000 queued items run before control returns to the
  // platform's loop. With 2500 items waiting and none added, three wakes run 1000, 1000 and 500,
  // with a flush after each batch.
  platform.dispatcher().set_wake_handler([this] {
    executor->fire_due_timers(platform.dispatcher().now());
    if (!run_foreground(1000) && !executor->queue()->empty())
      platform.dispatcher().wake_foreground();
  });
}

bool AppState::run_foreground(std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && executor->queue()->run_one()) ++n;
  // Flushes even if no item opened an update, since an item may merely have dropped the last
  // handle to an entity. Inside an open update it must wait, because entities may be leased. The
  // queue is tested afterwards, as callbacks in the flush can add work.
  if (update_depth == 0) flush_effects();
  return executor->queue()->empty();
}

void AppState::tear_down() {
  // Application::run and the destructor both come here; the second call does nothing. Setting the
  // flag before anything is destroyed also turns flush_effects() into a no-op, so destructors that
  // end an update start no callbacks.
  if (torn_down) return;
  torn_down = true;
  // The handlers capture this and the platform lives longer, so they are replaced before the state
  // goes.
  platform.dispatcher().set_wake_handler([] {});
  platform.set_appearance_handler([] {});
  executor->shutdown();
  // Moved out first, so that a window's destructor that looks at the state finds an empty map and
  // not one in the middle of being cleared. Globals and entity values get the same treatment
  // below.
  auto closing = std::move(windows);
  windows.clear();
  closing.clear();
  auto dropped_globals = std::move(globals);
  globals.clear();
  // Invalidates the pointer cached in found_global; otherwise try_global() could return a global
  // that is about to be destroyed.
  ++global_changes;
  dropped_globals.clear();
  observers->clear();
  event_listeners->clear();
  global_observers->clear();
  release_listeners->clear();
  window_closed_listeners->clear();
  quit_listeners->clear();
  effects.clear();
  auto values = entities->tear_down();
  values.clear();
}

void AppState::finish_update() {
  // Going from depth 2 to 1 does nothing, from 1 to 0 flushes. Updates made by callbacks during a
  // flush also reach 0, but leave their effects to the loop already running.
  if (--update_depth == 0 && !flushing) flush_effects();
}

void AppState::notify(EntityId id) {
  // Repeated notifies of one entity collapse into a single queued effect until that effect is
  // taken from the queue.
  if (pending_notify.insert(id).second) {
    Effect e;
    e.kind = Effect::Kind::Notify;
    e.entity = id;
    effects.push_back(std::move(e));
  }
}

// Events are never merged, unlike notifies. The value pointer points into the heap box owned by
// event, so it stays valid while the Effect is moved through the queue.
void AppState::emit(EntityId emitter, std::type_index type, std::unique_ptr<AnyBox> event,
                    const void* value) {
  Effect e;
  e.kind = Effect::Kind::Emit;
  e.entity = emitter;
  e.type = type;
  e.event = std::move(event);
  e.event_value = value;
  effects.push_back(std::move(e));
}

void AppState::global_changed(std::type_index type) {
  if (pending_global.insert(type).second) {
    Effect e;
    e.kind = Effect::Kind::GlobalChanged;
    e.type = type;
    effects.push_back(std::move(e));
  }
}

void AppState::defer(Function<void(App&)> fn) {
  Effect e;
  e.kind = Effect::Kind::Defer;
  e.fn = std::move(fn);
  effects.push_back(std::move(e));
}

// Only queues the closing, so a window may ask for its own end from one of its callbacks without
// being destroyed beneath it.
void AppState::close_window(WindowId id) {
  Effect e;
  e.kind = Effect::Kind::CloseWindow;
  e.window = id;
  effects.push_back(std::move(e));
}

void AppState::flush_effects() {
  if (flushing || torn_down) return;
  flushing = true;
  App app(*this);
  for (;;) {
    // Releases come before the next effect. Listeners see the value while it is still alive, then
    // the entity's subscriptions go, then the value itself, whose destructor may drop further
    // entities.
    auto dropped = entities->take_dropped();
    for (auto& [id, value] : dropped) {
      release_listeners->emit(id, *value, app);
      release_listeners->remove_key(id);
      observers->remove_key(id);
      event_listeners->remove_key(id);
      view_windows.erase(id);
      value.reset();
    }
    // Releasing may drop more; entities still leased wait for a later flush.
    if (!dropped.empty()) continue;
    if (effects.empty()) break;
    Effect e = std::move(effects.front());
    effects.pop_front();
    switch (e.kind) {
      case Effect::Kind::Notify:
        // Erased before the observers run, so an observer that notifies the same entity again
        // queues a new effect instead of being swallowed.
        pending_notify.erase(e.entity);
        observers->emit(e.entity, app);
        for (auto& [_, w] : windows) {
          if (w->depends_on(e.entity)) w->refresh();
        }
        break;
      case Effect::Kind::Emit:
        event_listeners->emit(e.entity, e.type, e.event_value, app);
        break;
      case Effect::Kind::GlobalChanged:
        pending_global.erase(e.type);
        global_observers->emit(e.type, app);
        for (auto& [_, w] : windows) {
          if (w->depends_on(e.type)) w->refresh();
        }
        break;
      case Effect::Kind::Defer:
        e.fn(app);
        break;
      case Effect::Kind::CloseWindow: {
        auto it = windows.find(e.window.value);
        // A second close request for the same window ends here.
        if (it == windows.end()) break;
        // Listeners run when the window has left the map and the active slot, so lookups no longer
        // find it, yet the object is destroyed only after they return.
        std::unique_ptr<Window> closed = std::move(it->second);
        windows.erase(it);
        std::erase_if(view_windows, [&](const auto& kv) { return kv.second == e.window; });
        if (active_window == e.window) active_window.reset();
        window_closed_listeners->emit(0, e.window, app);
        closed.reset();
        break;
      }
    }
  }
  flushing = false;
}

void AppState::record_entity_access(EntityId id) {
  if (drawing) drawing->record_entity_access(id);
}

void AppState::record_global_access(const TypeKey& type) {
  if (drawing) drawing->record_global_access(type);
}

void AppState::appearance_changed() {
  if (torn_down) return;
  App app(*this);
  app.update([&](App& a) {
    // Ids are copied and looked up again one by one, because a window's handler may change the
    // window map. The enclosing update holds effects back until the windows have been told.
    std::vector<WindowId> ids;
    for (const auto& [id, _] : windows) ids.push_back(WindowId{id});
    for (WindowId id : ids) {
      if (Window* w = window(id)) w->appearance_changed(a);
    }
  });
}

Window* AppState::window(WindowId id) const {
  auto it = windows.find(id.value);
  return it == windows.end() ? nullptr : it->second.get();
}

}  // namespace detail

std::vector<AnyWindowHandle> App::windows() const {
  std::vector<AnyWindowHandle> out;
  for (const auto& [id, w] : state_->windows) out.emplace_back(WindowId{id});
  return out;
}

std::optional<AnyWindowHandle> App::active_window() const {
  // The stored id counts only if it still resolves to an open window.
  if (state_->active_window && state_->window(*state_->active_window))
    return AnyWindowHandle(*state_->active_window);
  return std::nullopt;
}

void App::refresh_windows() {
  for (auto& [_, w] : state_->windows) w->refresh();
}

void App::quit() {
  if (state_->quit_requested) return;
  state_->quit_requested = true;
  std::vector<Task<void>> tasks;
  state_->quit_listeners->emit(0, *this, tasks);
  // The tasks are awaited one after another. Only then is quitting set, so until that point they
  // can still update the app through AsyncApp; afterwards such updates fail with AppQuitting.
  spawn([tasks = std::move(tasks)](AsyncApp cx) mutable -> Task<void> {
    for (auto& t : tasks) {
      if (t.valid()) co_await std::move(t);
    }
    (void)cx.update([](App& app) {
      app.internal().quitting = true;
      app.internal().platform.quit();
    });
  }).detach();
}

void App::activate() {
  std::optional<AnyWindowHandle> w = active_window();
  if (!w && !state_->windows.empty()) w = AnyWindowHandle(WindowId{state_->windows.begin()->first});
  if (w) {
    if (Window* win = state_->window(w->window_id())) win->activate();
  }
}

void App::defer(Function<void(App&)> f) {
  state_->defer(std::move(f));
  // Outside an update, f may run before this call returns. During a flush the nested call returns
  // at once and the running loop picks f up.
  if (state_->update_depth == 0) state_->flush_effects();
}

void App::bind_keys(std::vector<KeyBinding> bindings) {
  for (KeyBinding& b : bindings) state_->keymap.push_back(std::move(b));
}

// Also removes the tab and shift-tab bindings added by init().
void App::clear_key_bindings() {
  state_->keymap.clear();
}

void App::write_to_clipboard(const std::string& text) {
  state_->platform.write_to_clipboard(text);
}
std::optional<std::string> App::read_from_clipboard() {
  return state_->platform.read_from_clipboard();
}

OneshotReceiver<PathPrompt> App::prompt_for_paths(const PathPromptOptions& options) {
  auto [tx, rx] = oneshot<PathPrompt>();
  state_->platform.prompt_for_paths(options, std::move(tx));
  // The move is needed: a structured binding is not moved implicitly on return.
  return std::move(rx);
}

OneshotReceiver<PathPrompt> App::prompt_for_new_path(const std::filesystem::path& folder,
                                                     const std::string& name) {
  auto [tx, rx] = oneshot<PathPrompt>();
  state_->platform.prompt_for_new_path(folder, name, std::move(tx));
  return std::move(rx);
}

void App::open_url(const std::string& url) {
  state_->platform.open_url(url);
}
void App::open_with_system(const std::filesystem::path& path) {
  state_->platform.open_with_system(path);
}
void App::reveal_path(const std::filesystem::path& path) {
  state_->platform.reveal_path(path);
}
void App::add_recent_document(const std::filesystem::path& path) {
  state_->platform.add_recent_document(path);
}
bool App::system_animations_enabled() const {
  return state_->platform.system_animations_enabled();
}
std::vector<std::string> App::preferred_languages() const {
  return state_->platform.preferred_languages();
}

WindowAppearance App::window_appearance() const {
  return state_->forced_appearance ? *state_->forced_appearance
                                   : state_->platform.window_appearance();
}

void App::set_window_appearance(std::optional<WindowAppearance> appearance) {
  // Compares the effective appearance, not the setting. Forcing dark on a dark system changes
  // nothing visible, so windows are only refreshed; lifting a forced light there counts as a
  // change.
  WindowAppearance before = window_appearance();
  state_->forced_appearance = appearance;
  if (window_appearance() != before) {
    state_->appearance_changed();
  } else {
    refresh_windows();
  }
}

Instant App::now() const {
  return state_->executor->now();
}
WallTime App::wall_now() const {
  return state_->executor->wall_now();
}
TextSystem& App::text_system() const {
  return state_->platform.text_system();
}

Application::Application(std::unique_ptr<Platform> platform, ApplicationOptions options)
    : platform_(std::move(platform)), options_(std::move(options)) {}
// Defaulted here and not in the header, where Platform and AssetSource are incomplete and
// unique_ptr could not delete them.
Application::Application(Application&&) noexcept = default;
Application::~Application() = default;

Application Application::create(ApplicationOptions options) {
  auto platform = make_qt_platform(options);
  if (!platform) detail::fatal("no platform to run on");
  return Application(std::move(platform), std::move(options));
}

Application&& Application::with_assets(std::unique_ptr<AssetSource> assets) && {
  assets_ = std::move(assets);
  return std::move(*this);
}

void Application::run(Function<void(App&)> on_launch) && {
  Platform& platform = *platform_;
  auto state = std::make_shared<detail::AppState>(platform, std::move(assets_));
  state->init();
  platform.run([&] {
    App app(*state);
    // Launching inside an update holds effects back until on_launch has returned.
    app.update([&](App& a) { on_launch(a); });
  });
  state->tear_down();
}

Bounds<Pixels> centered_bounds(Size<Pixels> size, App& app) {
  Size<Pixels> display = app.internal().platform.primary_display_size();
  // An 800 by 600 window on a 1920 by 1080 display gets its origin at 560, 240.
  return {{(display.width - size.width) / 2, (display.height - size.height) / 2}, size};
}

}  // namespace gui
