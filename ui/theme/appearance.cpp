/*
 * Keeps the chosen appearance and the advanced-mode switch as app globals and turns the appearance
 * into a light or dark theme. apply_appearance handles a new choice, reapply_appearance a change
 * in the system, and both end in switch_theme.
 */
#include "ui/theme/appearance.h"

#include "gui/app.h"
#include "gui/widgets/theme.h"

namespace ui::theme {
namespace {

bool is_dark(gui::WindowAppearance system) {
  // Relies on the enumerators' order: values 0 and 1 count as light, anything higher as dark.
  return static_cast<std::uint8_t>(system) > 1;
}

// Theme::change sets the theme up from the library's defaults when there is none yet, makes
// the mode current with its colours and redraws every window.
void switch_theme(bool dark, gui::App& app) {
  gui::widgets::Theme::change(dark ? gui::widgets::ThemeMode::Dark : gui::widgets::ThemeMode::Light,
                              nullptr, app);
}

}  // namespace

void apply_appearance(Appearance appearance, gui::App& app) {
  // Stored first, so current_appearance already returns the new choice while the calls below run.
  app.set_global<Appearance>(appearance);
  bool dark = false;
  switch (appearance) {
    case Appearance::System:
      // An empty optional asks for no fixed appearance, and this comes before the system's is read
      // on the next line.
      app.set_window_appearance(std::nullopt);
      dark = is_dark(app.window_appearance());
      break;
    case Appearance::Light:
      app.set_window_appearance(gui::WindowAppearance::Light);
      break;
    case Appearance::Dark:
      app.set_window_appearance(gui::WindowAppearance::Dark);
      dark = true;
      break;
  }
  switch_theme(dark, app);
}

void reapply_appearance(gui::WindowAppearance system, gui::App& app) {
  // `system` matters only in the System case: a stored Light stays light when the system turns
  // dark.
  switch (current_appearance(app)) {
    case Appearance::Light:
      switch_theme(false, app);
      break;
    case Appearance::Dark:
      switch_theme(true, app);
      break;
    case Appearance::System:
      switch_theme(is_dark(system), app);
      break;
  }
}

Appearance current_appearance(const gui::App& app) {
  const Appearance* stored = app.try_global<Appearance>();
  return stored ? *stored : Appearance::System;
}

void set_advanced_mode(bool on, gui::App& app) {
  // With nothing stored yet the pointer is null, so a first call with false still stores and
  // redraws.
  if (const AdvancedMode* current = app.try_global<AdvancedMode>(); current && current->on == on)
    return;
  // Stored before the refresh, so the redraw reads the new value.
  app.set_global(AdvancedMode{on});
  app.refresh_windows();
}

bool advanced_mode(const gui::App& app) {
  const AdvancedMode* mode = app.try_global<AdvancedMode>();
  return mode && mode->on;
}

bool is_windows_11() {
  return false;
}

}  // namespace ui::theme
