#include "canvas/polyline.h"

#include <cmath>
#include <limits>

#include "gui/scene.h"
#include "gui/window.h"

namespace canvas::view {

void paint_polyline(gui::Window& window, gui::Point<float> origin,
                    std::span<const gui::Point<double>> points, bool closed, float width,
                    gui::Hsla color) {
  if (points.empty()) return;
  // Beyond float's range a coordinate becomes infinite (the conversion itself would be
  // undefined), and the path builder then refuses the path.
  auto to_float = [](double v) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    if (std::abs(v) > std::numeric_limits<float>::max()) return v > 0 ? kInf : -kInf;
    return static_cast<float>(v);
  };
  auto at = [&](const gui::Point<double>& p) {
    return gui::Point<float>{to_float(p.x), to_float(p.y)} + origin;
  };
  // The builder's steps change it in place and hand back the same builder.
  gui::PathBuilder builder = gui::PathBuilder::stroke(width);
  (void)std::move(builder).move_to(at(points.front()));
  for (const gui::Point<double>& p : points.subspan(1)) (void)std::move(builder).line_to(at(p));
  if (closed) (void)std::move(builder).close();
  auto path = std::move(builder).build();
  if (!path) return;
  window.paint_path(std::move(*path), color);
}

}  // namespace canvas::view
