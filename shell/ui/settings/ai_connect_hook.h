// How the settings window reaches the AI Connect session without knowing it: the application
// installs one hook at start, and the window draws the AI Connect page, asks whether a session
// exists and observes it through the hook. Without a hook the window behaves as without a
// session: no page blocks, no session, nothing to observe.
#pragma once

#include <optional>
#include <vector>

#include "gui/element.h"
#include "gui/function.h"
#include "gui/subscription.h"

namespace gui {
class App;
class Window;
}  // namespace gui

namespace shell::settings {

struct AiConnectHook {
  // The AI Connect page's blocks (none without a session).
  gui::Function<std::vector<gui::AnyElement>(gui::Window&, gui::App&)> render_page;
  // Whether the session exists and is alive.
  gui::Function<bool(const gui::App&)> has_session;
  // Runs `changed` after each change of the session; nothing without a session.
  gui::Function<std::optional<gui::Subscription>(gui::App&, gui::Function<void(gui::App&)>)>
      observe;
};

// Installs the hook as an application global, replacing an earlier one.
void install_ai_connect_hook(gui::App& app, AiConnectHook hook);

// The page's blocks through the hook; none without a hook.
std::vector<gui::AnyElement> ai_connect_page_blocks(gui::Window& window, gui::App& app);
// Whether a session exists, through the hook; false without a hook.
bool ai_connect_has_session(const gui::App& app);
// Observes the session through the hook; nothing without a hook or a session.
std::optional<gui::Subscription> observe_ai_connect(gui::App& app,
                                                    gui::Function<void(gui::App&)> changed);

}  // namespace shell::settings
