// The entry points of the settings window: the menu, ctrl-, and the AI Connect chip open it.
// Until the window exists they only say in the log what was asked for (target
// "shell::settings"), so a click is visible in app.log and never does anything wrong.
#pragma once

#include <cstddef>
#include <string_view>

namespace gui {
class App;
}

namespace shell::settings {

inline constexpr std::string_view log_target = "shell::settings";
// The AI Connect page.
inline constexpr std::size_t kAiConnectPage = 3;

// Opens the settings window, or brings it forward when it is open.
void open_settings_window(gui::App& app);
// Opens (or brings forward) the settings window on page `page`.
void open_settings_page(std::size_t page, gui::App& app);

}  // namespace shell::settings
