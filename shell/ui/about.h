// The About box: the brand logo, the display name and the version line, as a dialog of the
// component library in the window the action was dispatched in.
#pragma once

namespace gui {
class App;
class Window;
}  // namespace gui

namespace shell {

// Opens the box; a window without the component library's root is a programming error.
void open_about_box(gui::Window& window, gui::App& app);

}  // namespace shell
