// The main window: opened once by the shell's run function with the Editor as its content, after
// the keys, the AI Connect session, the model kinds and the tidy-up of the models folder are in
// place. Its handle is an app global, so the shell knows when the main window is gone.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/preferences.h"
#include "app/single_instance.h"
#include "gui/channel.h"
#include "gui/geometry.h"
#include "gui/widgets/root.h"
#include "gui/window.h"

namespace photo_app {

// What the shell's run function hands to the main window.
struct MainWindowStart {
  std::vector<std::filesystem::path> recent_files;  // from recent.json, for the Editor
  Preferences preferences;                          // only on_launch is read here
  std::vector<std::filesystem::path> start_paths;   // the files named on the command line
  std::vector<std::string> arguments;               // the command line after the program name
  gui::Receiver<OpenRequest> open_requests;         // files that reach the running window later
};

// The app global of the main window's handle (its root view is the component library's Root).
struct MainWindow {
  gui::WindowHandle<gui::widgets::Root> handle;
};

inline constexpr gui::Size<gui::Pixels> kMainWindowSize{1440, 900};
inline constexpr gui::Size<gui::Pixels> kMainWindowMinSize{1000, 640};

// The options the main window opens with: 1440 x 900 centred on the primary display, at least
// 1000 x 640, the descriptor's name and id, its own title bar.
gui::WindowOptions main_window_options(gui::App& app);

// Adds "subject" and then "people" to the model kinds the application offers, each only when the
// list does not hold it yet.
void register_model_kinds(gui::App& app);

// The whole opening; a window that cannot be opened quits the application.
void open_main_window(MainWindowStart start, gui::App& app);

}  // namespace photo_app
