// The on/off switch of the preferences sheet's yes/no preferences, and the change it makes:
// a copy of the current preferences with one field set, installed and saved.
#pragma once

#include <functional>

#include "app/setters.h"
#include "gui/element.h"

namespace gui {
class App;
}

namespace photo_app {

// A copy of the current preferences (the defaults when none are installed) changed by
// `change`, installed through shell::set_preferences, which saves it and redraws the windows.
void change_preferences(gui::App& app, const std::function<void(Preferences&)>& change);

// A copy of the current preferences (the defaults when none are installed) with `set` applied
// to `on`, installed through shell::set_preferences, which saves it and redraws the windows.
void preferences_changed_closure(SwitchSetter set, bool on, gui::App& app);

// The component library's switch `id`, showing `checked`; a click runs
// preferences_changed_closure with `set` and the new state. It carries no label: the caller
// places it beside its label and description.
gui::AnyElement labeled_switch(gui::ElementId id, bool checked, SwitchSetter set);

}  // namespace photo_app
