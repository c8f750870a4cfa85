// Strokes a list of points as one path in the current frame's paint step: the routine the
// canvas overlays draw their outlines and circles with.
#pragma once

#include <span>

#include "gui/color.h"
#include "gui/geometry.h"

namespace gui {
class Window;
}

namespace canvas::view {

// Strokes `points` (moved by `origin`) with `width` and `color`, back to the first point
// when `closed`. Paints nothing for an empty list or a path the path builder rejects.
void paint_polyline(gui::Window& window, gui::Point<float> origin,
                    std::span<const gui::Point<double>> points, bool closed, float width,
                    gui::Hsla color);

}  // namespace canvas::view
