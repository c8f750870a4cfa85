// Sets up the component library once per app.
#pragma once

namespace gui {
class App;
}

namespace gui::widgets {

// Installs the theme (light mode) unless one is set. Safe to call again.
void init(App& app);

}  // namespace gui::widgets
