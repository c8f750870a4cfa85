/*
 * Converts the recent colours between the kit's type and the shell's, slot by slot, keeping empty
 * slots empty. Loading reads the shell part of the installed preferences; saving puts the colours
 * into a copy of that part and installs the result.
 */
#include "app/recent_colours.h"

#include "gui/app.h"
#include "shell/ui/preferences.h"

namespace photo_app {

ui::RecentColours load_recent_colours(const gui::App& app) {
  ui::RecentColours out{};
  const auto* global = app.try_global<shell::PreferencesGlobal>();
  if (global == nullptr || !global->value) return out;
  const auto slots = global->value->shell_part().recent_colors;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (slots[i]) out[i] = ui::RecentColour{slots[i]->r, slots[i]->g, slots[i]->b};
  }
  return out;
}

void save_recent_colours(const ui::RecentColours& colours, gui::App& app) {
  // shell::preferences gives the shell's own default object when none is installed.
  const auto current = shell::preferences(app);
  // The whole shell part is copied first, so its other nine fields pass through with_shell
  // unchanged.
  shell::ShellPreferences part = current->shell_part();
  for (std::size_t i = 0; i < colours.size(); ++i) {
    part.recent_colors[i] =
        colours[i]
            ? std::optional<shell::Rgb>(shell::Rgb{colours[i]->r, colours[i]->g, colours[i]->b})
            : std::nullopt;
  }
  shell::set_preferences(current, current->with_shell(part), app);
}

}  // namespace photo_app
