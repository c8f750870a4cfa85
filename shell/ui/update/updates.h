// The update check in the application: the Updates entity (its state, the running check, the
// automatic loop), the app global that reaches it, a check from start to its outcome, the
// daily loop on the executor's timers, and the manual check with its prompts. UI thread only;
// the fetch and the leftover sweep run on the background executor.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "gui/app.h"
#include "gui/entity.h"
#include "gui/executor.h"
#include "shell/core/update/update.h"

namespace gui {
class Window;
}

namespace shell::update {

inline constexpr std::chrono::seconds kFirstPass{8};
inline constexpr std::chrono::seconds kLoopPeriod{3600};

struct UpdateState {
  enum class Kind : std::uint8_t { Idle, Checking, Available };
  Kind kind = Kind::Idle;
  std::optional<UpdateOffer> offer;  // Available only

  static UpdateState idle() { return {}; }
  static UpdateState checking() { return {Kind::Checking, std::nullopt}; }
  static UpdateState available(UpdateOffer offer) { return {Kind::Available, std::move(offer)}; }
  bool operator==(const UpdateState&) const = default;
};

// Where a check's configuration comes from: update_config in the application, a loopback
// server in tests. None: updates are not configured.
using ConfigProvider = std::function<std::optional<UpdateConfig>()>;

struct Updates {
  UpdateState state;
  ConfigProvider config;
  // The running check; replacing it drops the previous one, whose outcome is never applied.
  gui::Task<void> check_task;
  // The automatic loop, present only when updates are configured.
  gui::Task<void> loop_task;
  // The window a manual check answers in (the main window that asked).
  std::optional<gui::AnyWindowHandle> answer_window;
  // Versions an automatic check has announced in this run, each once.
  std::set<Version> announced;

  bool configured() const { return config && config().has_value(); }
};

// The app-wide way to the entity; installed at start-up whether or not updates are configured.
struct UpdatesGlobal {
  gui::WeakEntity<Updates> updates;
};

// The start-up arming, in order: when configured, the leftover sweep spawned detached on the
// background executor; the entity in state Idle; when configured, auto_update_loop as its
// loop task; UpdatesGlobal. `config` is update_config in the application.
gui::Entity<Updates> arm_update_check(gui::App& app, ConfigProvider config);

// Starts a check (nothing when the provider gives no configuration): state Checking, the
// fetch on the background executor, update_check_task as the entity's check task.
void start_check(Updates& updates, gui::Context<Updates>& cx, bool manual);

// Awaits the fetch, stamps a success (failures of the stamp are ignored), logs a failure,
// and applies the outcome while the entity exists.
gui::Task<void> update_check_task(gui::WeakEntity<Updates> entity, gui::AsyncApp app, bool manual,
                                  gui::Task<FetchOutcome> fetch);

// Available with an offer, else Idle; notifies; a manual check answers in its window after
// the current update, an automatic offer is announced once per version as a toast.
void apply_check_outcome(Updates& updates, gui::Context<Updates>& cx, FetchOutcome outcome,
                         bool manual);

// 8 s after start, then every 3600 s: when check_updates is on and the stamp says a check is
// due, an automatic check (unless a check is running). Ends when the entity is gone.
gui::Task<void> auto_update_loop(gui::WeakEntity<Updates> entity, gui::AsyncApp app);

// The manual check asked for in `window` (the shell's CheckForUpdates handler calls it with
// the main window): nothing without UpdatesGlobal's entity; "This version doesn't check for
// updates." when not configured; else manual_check_request.
void check_for_updates_handler(gui::Window& window, gui::App& app);

// While Checking only a notify (no second check); otherwise a manual start_check answering
// in `window`.
void manual_check_request(Updates& updates, gui::Context<Updates>& cx, gui::AnyWindowHandle window);

// An information prompt with the one answer "OK" of the current language; its answer is
// awaited and ignored.
void update_prompt(gui::Window& window, gui::App& app, const std::string& message,
                   const std::optional<std::string>& detail);

}  // namespace shell::update
