/*
 * Keeps the installed hook in an app global and forwards the settings window's three requests to
 * it. Each request looks the hook up anew and falls back to an empty result when the hook or the
 * function it needs is absent, so a hook may fill in just some of its functions.
 */
#include "shell/ui/settings/ai_connect_hook.h"

#include <memory>

#include "gui/app.h"

namespace shell::settings {

namespace {

// Globals are copied in and out; the hook's functions are move-only, so the global holds them
// behind a shared pointer.
struct AiConnectHookGlobal {
  std::shared_ptr<AiConnectHook> hook;
};

// The pointer is borrowed from the global's shared pointer, so use it at once and don't store it:
// a later install replaces the hook.
AiConnectHook* installed(const gui::App& app) {
  const AiConnectHookGlobal* global = app.try_global<AiConnectHookGlobal>();
  return global ? global->hook.get() : nullptr;
}

}  // namespace

void install_ai_connect_hook(gui::App& app, AiConnectHook hook) {
  app.set_global(AiConnectHookGlobal{std::make_shared<AiConnectHook>(std::move(hook))});
}

std::vector<gui::AnyElement> ai_connect_page_blocks(gui::Window& window, gui::App& app) {
  AiConnectHook* hook = installed(app);
  if (!hook || !hook->render_page) return {};
  return hook->render_page(window, app);
}

bool ai_connect_has_session(const gui::App& app) {
  AiConnectHook* hook = installed(app);
  return hook && hook->has_session && hook->has_session(app);
}

std::optional<gui::Subscription> observe_ai_connect(gui::App& app,
                                                    gui::Function<void(gui::App&)> changed) {
  AiConnectHook* hook = installed(app);
  if (!hook || !hook->observe) return std::nullopt;
  return hook->observe(app, std::move(changed));
}

}  // namespace shell::settings
