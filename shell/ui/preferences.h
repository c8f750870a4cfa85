// The shared preferences as an app global, the one way a control changes a field, and how a
// change applies (language, appearance, advanced mode, reduced motion, save, redraw).
#pragma once

#include <functional>
#include <memory>

#include "shell/core/preferences.h"

namespace gui {
class App;
}

namespace shell {

struct PreferencesGlobal {
  std::shared_ptr<const SharedPreferences> value;
};

// A new reference to the global, or a fresh default ShellOnlyPreferences when it is missing.
std::shared_ptr<const SharedPreferences> preferences(const gui::App& app);
// Installs the object read at start-up (no save, nothing applied).
void install_preferences(gui::App& app, std::shared_ptr<const SharedPreferences> value);

// Applies `change` to a copy of the current shell part and sets the result.
void update_preferences(gui::App& app, const std::function<void(ShellPreferences&)>& change);

// Nothing when `next` is the same as `previous`; otherwise the language switch, save, the new
// global, appearance, advanced mode, reduced motion (each only when it changed), and a redraw.
void set_preferences(const std::shared_ptr<const SharedPreferences>& previous,
                     std::shared_ptr<const SharedPreferences> next, gui::App& app);

// The effective reduced motion: on when the preference is, else when the desktop has
// animations off. Stored in the framework (and all windows redrawn) only when it changes.
void apply_reduce_motion(gui::App& app);

}  // namespace shell
