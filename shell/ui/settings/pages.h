// The settings window's On-device models and About pages, as blocks for the page body.
#pragma once

#include <vector>

#include "gui/element.h"
#include "shell/core/preferences.h"

namespace gui {
class App;
}

namespace shell::settings {

// One block with a row per model the application uses (and the models they need): its name,
// what it does, its state and size, and the button that downloads, deletes or cancels.
gui::AnyElement models_page(gui::App& app);

// The header with the logo, name and version; the support, update and log rows; the
// acknowledgements of the models' projects.
std::vector<gui::AnyElement> about_page(const ShellPreferences& prefs, gui::App& app);

}  // namespace shell::settings
