// The tone curve plot of the develop panel's curve section: a quarter grid, the curve through
// the control points and a dot on each point, painted into the plot's canvas element. The panel
// builds the plot data on every render; painting runs on the UI thread.
#pragma once

#include <vector>

#include "gui/color.h"
#include "gui/geometry.h"
#include "settings/settings.h"

namespace gui {
class Window;
}

namespace photo_app::window {

// Samples of the curve along the plot's width; enough for a plot of the panel's size.
inline constexpr int tone_curve_samples = 65;

struct ToneCurvePlot {
  // Control points in curve coordinates: x the input level, y the output level, 0 at black and
  // 1 at white, sorted by x.
  std::vector<settings::Point> points;
  gui::Hsla grid_colour;
  gui::Hsla curve_colour;
  gui::Hsla point_colour;  // the dots' outline
};

// Paints `plot` into `bounds`: a curve point (x, y) lies at (x0 + x w, y0 + (1 - y) h). The
// three grid lines each way at the quarters (width 1), the curve (width 2; the diagonal when
// fewer than two points make none; not clamped, so an overshoot leaves the plot) and an 8 px
// white dot with a 1 px outline on every point, in order. A path that cannot be built is left
// out.
void paint_tone_curve(const ToneCurvePlot& plot, gui::Bounds<gui::Pixels> bounds,
                      gui::Window& window);

}  // namespace photo_app::window
