// The application's menu bar: six menus built from the current language's texts and a few
// settings (the filmstrip preference, the stored appearance, the AI Connect session), installed
// as the component library's application menu list. Check marks and the AI Connect submenu show
// the state of the last run; callers run it again after something they show may have changed.
#pragma once

namespace gui {
class App;
}

namespace photo_app {

// Builds the six menus and replaces the installed list with them. The application descriptor
// and the component library must be set up.
void app_menus(gui::App& app);

}  // namespace photo_app
