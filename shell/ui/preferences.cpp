/*
 * Keeps the current preferences in one app global and puts changes into effect. A control's change
 * enters through update_preferences, which edits a copy of the shell part, and set_preferences
 * then compares old and new, saves, replaces the global and runs what the changed fields call for.
 * The stored object is const and shared, so a caller still holding the old one is not affected
 * when the global is replaced.
 */
#include "shell/ui/preferences.h"

#include <algorithm>

#include "gui/app.h"
#include "ui/texts/texts.h"
#include "ui/theme/appearance.h"

namespace shell {

std::shared_ptr<const SharedPreferences> preferences(const gui::App& app) {
  if (const auto* global = app.try_global<PreferencesGlobal>();
      global != nullptr && global->value) {
    return global->value;
  }
  return std::make_shared<ShellOnlyPreferences>();
}

void install_preferences(gui::App& app, std::shared_ptr<const SharedPreferences> value) {
  app.set_global(PreferencesGlobal{std::move(value)});
}

void update_preferences(gui::App& app, const std::function<void(ShellPreferences&)>& change) {
  const auto current = preferences(app);
  ShellPreferences part = current->shell_part();
  change(part);
  set_preferences(current, current->with_shell(part), app);
}

void set_preferences(const std::shared_ptr<const SharedPreferences>& previous,
                     std::shared_ptr<const SharedPreferences> next, gui::App& app) {
  if (!next || (previous && next->same_as(*previous))) return;
  // Without a previous object the comparison runs against default values, so a field equal to its
  // default triggers nothing.
  const ShellPreferences old_part = previous ? previous->shell_part() : ShellPreferences{};
  const ShellPreferences new_part = next->shell_part();

  // Unset means following the system, so the system language is detected again only when a fixed
  // choice is given up.
  if (new_part.language == kLanguageUnset) {
    if (old_part.language != kLanguageUnset) {
      ui::texts::set_current_language(ui::texts::detect_system_language());
    }
  } else if (new_part.language != old_part.language) {
    // The last of the seven languages has index 6, so a stored 9 selects 6.
    ui::texts::set_current_language(std::min<std::uint8_t>(new_part.language, 6));
  }
  next->save();
  // This must come before apply_reduce_motion, which reads the preference back from the global.
  app.set_global(PreferencesGlobal{next});
  if (new_part.appearance != old_part.appearance) {
    ui::theme::apply_appearance(static_cast<ui::theme::Appearance>(
                                    std::min<std::uint8_t>(new_part.appearance, kAppearanceDark)),
                                app);
  }
  if (new_part.advanced != old_part.advanced) ui::theme::set_advanced_mode(new_part.advanced, app);
  if (new_part.reduce_motion != old_part.reduce_motion) apply_reduce_motion(app);
  app.refresh_windows();
}

void apply_reduce_motion(gui::App& app) {
  const auto* global = app.try_global<PreferencesGlobal>();
  bool on = global != nullptr && global->value && global->value->shell_part().reduce_motion;
  if (!on) on = !app.system_animations_enabled();
  if (on == app.reduced_motion()) return;
  app.set_reduced_motion(on);
  app.refresh_windows();
}

}  // namespace shell
