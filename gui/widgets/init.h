// Sets up the component library once per app.
#pragma once

namespace gui {
class App;
}

namespace gui::widgets {

// Installs the theme (light mode) and the empty application menu list unless they are set,
// and adds the key bindings of the "Input", "PopupMenu" and "Dialog" contexts (once). Safe to
// call again.
void init(App& app);

}  // namespace gui::widgets
