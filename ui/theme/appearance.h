// The app-wide appearance (follow the system, light, dark) and advanced-mode switches, and the
// switching of the component library's theme between its light and dark mode. UI thread only.
#pragma once

#include <cstdint>

#include "gui/services.h"

namespace gui {
class App;
}

namespace ui::theme {

// Kept as an app global from the first apply_appearance on.
enum class Appearance : std::uint8_t { System = 0, Light = 1, Dark = 2 };

// The advanced-mode switch, an app global.
struct AdvancedMode {
  bool on = false;
  friend bool operator==(const AdvancedMode&, const AdvancedMode&) = default;
};

// Stores `appearance`, tells the platform which window appearance to use (System: the
// system's) and switches the theme: dark for Dark, and for System when the system is dark.
void apply_appearance(Appearance appearance, gui::App& app);
// After the system's appearance changed to `system`: switches the theme to the stored
// appearance's mode (System, or none stored: dark when `system` is dark). The platform's
// window appearance stays.
void reapply_appearance(gui::WindowAppearance system, gui::App& app);
// The stored appearance; System before the first apply_appearance.
Appearance current_appearance(const gui::App& app);

// Stores the switch, then redraws every window; nothing when it already holds `on`.
void set_advanced_mode(bool on, gui::App& app);
// Off until set_advanced_mode stores it.
bool advanced_mode(const gui::App& app);

// The window chrome draws Windows 11 caption buttons when true; never on Linux.
bool is_windows_11();

}  // namespace ui::theme
