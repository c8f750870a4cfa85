/*
 * Binds three keystrokes to shell actions and carries out two actions: quitting through the host
 * and storing the appearance through update_preferences.
 */
#include "shell/ui/actions.h"

#include "gui/app.h"
#include "shell/ui/host.h"
#include "shell/ui/preferences.h"

namespace shell {

std::vector<gui::KeyBinding> shell_key_bindings() {
  std::vector<gui::KeyBinding> bindings;
  for (auto [keys, action] : {std::pair<const char*, gui::BoxedAction>{"ctrl-,", OpenSettings{}},
                              {"ctrl-w", CloseDocument{}},
                              {"ctrl-q", Quit{}}}) {
    // A key string that parse rejects is left out without an error, so the result can hold fewer
    // bindings than the list.
    if (auto binding = gui::KeyBinding::parse(keys, std::move(action))) {
      bindings.push_back(std::move(*binding));
    }
  }
  return bindings;
}

void handle_quit(gui::App& app) {
  app.defer([](gui::App& a) { host(a)->quit(a); });
}

void handle_set_appearance(const SetAppearance& action, gui::App& app) {
  update_preferences(app, [&](ShellPreferences& p) { p.appearance = action.appearance; });
}

}  // namespace shell
