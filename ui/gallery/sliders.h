// The gallery's sliders: plain ones (one with a unit and a label tooltip), the white-balance
// temperature and tint tracks, and one whose typed-value field the gallery opens itself. Their
// values live in per-element state, so that dragging and typing in the gallery works.
#pragma once

#include <string>

#include "gui/element.h"

namespace gui {
class App;
class Window;
}  // namespace gui

namespace ui_gallery {

// The column of sliders, in the current language where the kit has texts for them.
gui::AnyElement sliders(gui::Window& window, gui::App& app);

// Opens the typed-value field of the last slider as a click on its value text would, once a
// frame has been drawn with recording on; false when that frame shows no such slider.
bool open_value_field(gui::Window& window);

// Writes where each element with an id lay in the last frame, as a JSON array of
// {"id", "x", "y", "w", "h"} in logical pixels (a screenshot check reads it).
bool write_element_bounds(const gui::Window& window, const std::string& path);

}  // namespace ui_gallery
