#include "app/preference_switch.h"

#include <memory>
#include <utility>

#include "gui/widgets/switch.h"
#include "shell/ui/preferences.h"

namespace photo_app {

void change_preferences(gui::App& app, const std::function<void(Preferences&)>& change) {
  const auto previous = shell::preferences(app);
  Preferences next = current_preferences(app);
  change(next);
  // With only the shell's own object installed the copy starts from the photo defaults; its
  // shell fields still come from the installed object, so the change touches nothing else.
  shell::set_preferences(previous, next.with_shell(previous->shell_part()), app);
}

void preferences_changed_closure(SwitchSetter set, bool on, gui::App& app) {
  change_preferences(app, [&](Preferences& p) { set(p, on); });
}

gui::AnyElement labeled_switch(gui::ElementId id, bool checked, SwitchSetter set) {
  return gui::component(gui::widgets::Switch(std::move(id))
                            .checked(checked)
                            .on_click([set](bool on, gui::Window&, gui::App& app) {
                              preferences_changed_closure(set, on, app);
                            }));
}

}  // namespace photo_app
