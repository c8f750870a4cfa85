#include "canvas/polyline.h"

#include "gui/scene.h"
#include "gui/window.h"

namespace canvas::view {

void paint_polyline(gui::Window& window, gui::Point<float> origin,
                    std::span<const gui::Point<double>> points, bool closed, float width,
                    gui::Hsla color) {
  if (points.empty()) return;
  auto at = [&](const gui::Point<double>& p) {
    return gui::Point<float>{static_cast<float>(p.x), static_cast<float>(p.y)} + origin;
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
