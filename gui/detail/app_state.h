// The app's state behind the App handle: entities, globals, effects, subscribers, windows
// and executors. Internal to the gui layer; templates of app.h reach into it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gui/action.h"
#include "gui/assets.h"
#include "gui/detail/any_box.h"
#include "gui/detail/entity_map.h"
#include "gui/detail/subscriber_set.h"
#include "gui/detail/type_key.h"
#include "gui/executor.h"
#include "gui/function.h"
#include "gui/key_binding.h"
#include "gui/services.h"

namespace gui {

class App;
class Window;
class Platform;
class AssetSource;

struct WindowId {
  std::uint64_t value = 0;
  friend bool operator==(const WindowId&, const WindowId&) = default;
  friend auto operator<=>(const WindowId&, const WindowId&) = default;
};

namespace detail {

struct Effect {
  enum class Kind : std::uint8_t { Notify, Emit, GlobalChanged, Defer, CloseWindow };
  Kind kind = Kind::Notify;
  EntityId entity;
  std::type_index type = typeid(void);
  std::unique_ptr<AnyBox> event;
  const void* event_value = nullptr;  // the value inside `event`
  Function<void(App&)> fn;
  WindowId window;
};

class AppState : public std::enable_shared_from_this<AppState> {
 public:
  AppState(Platform& platform, std::unique_ptr<AssetSource> assets);
  ~AppState();
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;
  // Links the parts that need a weak pointer to this state (after make_shared).
  void init();
  // Closes the windows, destroys suspended tasks, then globals and entities.
  void tear_down();

  void start_update() { ++update_depth; }
  void finish_update();
  void notify(EntityId id);
  void emit(EntityId emitter, std::type_index type, std::unique_ptr<AnyBox> event,
            const void* value);
  void global_changed(std::type_index type);
  void defer(Function<void(App&)> fn);
  void close_window(WindowId id);
  void flush_effects();
  // UI thread: fires due timers and runs what the run queue holds; true if anything ran.
  bool run_foreground(std::size_t limit);

  void record_entity_access(EntityId id);
  void record_global_access(const TypeKey& type);
  Window* window(WindowId id) const;

  Platform& platform;
  std::shared_ptr<EntityMap> entities;
  std::shared_ptr<ExecutorCore> executor;
  std::unique_ptr<AssetSource> assets;
  std::unordered_map<TypeKey, std::unique_ptr<AnyBox>, TypeKeyHash> globals;
  std::unordered_set<TypeKey, TypeKeyHash> leased_globals;
  // The global found last, for the runs of reads of one global (a page of controls reading
  // the theme); good while `globals` has not changed since (every change counts).
  struct FoundGlobal {
    const TypeKey* key = nullptr;
    AnyBox* box = nullptr;
    std::uint64_t changes = 0;
  };
  FoundGlobal found_global;
  std::uint64_t global_changes = 0;

  std::shared_ptr<SubscriberSet<EntityId, App&>> observers;
  std::shared_ptr<SubscriberSet<EntityId, std::type_index, const void*, App&>> event_listeners;
  std::shared_ptr<SubscriberSet<std::type_index, App&>> global_observers;
  std::shared_ptr<SubscriberSet<EntityId, AnyBox&, App&>> release_listeners;
  std::shared_ptr<SubscriberSet<int, WindowId, App&>> window_closed_listeners;
  std::shared_ptr<SubscriberSet<int, App&, std::vector<Task<void>>&>> quit_listeners;

  std::deque<Effect> effects;
  std::unordered_set<EntityId> pending_notify;
  std::unordered_set<std::type_index> pending_global;
  int update_depth = 0;
  bool flushing = false;
  bool quit_requested = false;
  bool quitting = false;
  bool torn_down = false;

  std::map<std::uint64_t, std::unique_ptr<Window>> windows;
  std::uint64_t next_window_id = 1;
  std::unordered_map<EntityId, WindowId> view_windows;
  std::optional<WindowId> active_window;
  Window* drawing = nullptr;

  // Keys and actions: the keymap in binding order, and app-wide action handlers.
  std::vector<KeyBinding> keymap;
  std::unordered_map<std::type_index,
                     std::vector<std::shared_ptr<Function<void(const BoxedAction&, App&)>>>>
      action_handlers;
  bool reduced_motion = false;
  std::optional<WindowAppearance> forced_appearance;
  void appearance_changed();
};

}  // namespace detail
}  // namespace gui
