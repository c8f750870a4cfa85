// The gallery's sliders: plain ones (one with a unit and a label tooltip), the white-balance
// temperature and tint tracks, and the crop angle, whose typed-value field the gallery opens
// with a click on its value. Their values live in per-element state, so that dragging and
// typing in the gallery works.
#pragma once

#include "gui/element.h"

namespace gui {
class App;
class Window;
}  // namespace gui

namespace ui_gallery {

// The column of sliders, in the current language where the kit has texts for them.
gui::AnyElement sliders(gui::Window& window, gui::App& app);

}  // namespace ui_gallery
