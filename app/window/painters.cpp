/*
 * Paints the tone curve plot from back to front: the quarter grid, then the curve, then the dots,
 * so later parts cover earlier ones. Curve values are scaled by the plot's size, with y flipped
 * because window coordinates grow downwards.
 */
#include "app/window/painters.h"

#include <array>
#include <optional>

#include "canvas/polyline.h"
#include "gui/scene.h"
#include "gui/window.h"
#include "render/passes/tone_table.h"

namespace photo_app::window {

namespace {

constexpr float kGridWidth = 1;
constexpr float kCurveWidth = 2;
constexpr float kDotSize = 8;

}  // namespace

void paint_tone_curve(const ToneCurvePlot& plot, gui::Bounds<gui::Pixels> bounds,
                      gui::Window& window) {
  const float x0 = bounds.origin.x, y0 = bounds.origin.y;
  const float w = bounds.size.width, h = bounds.size.height;

  // One path per quarter: its vertical and its horizontal line.
  for (int i = 1; i <= 3; ++i) {
    const float t = static_cast<float>(i) * 0.25f;
    auto grid = gui::PathBuilder::stroke(kGridWidth)
                    .move_to({x0 + w * t, y0})
                    .line_to({x0 + w * t, y0 + h})
                    .move_to({x0, y0 + h * t})
                    .line_to({x0 + w, y0 + h * t})
                    .build();
    if (grid) window.paint_path(std::move(*grid), plot.grid_colour);
  }

  // The curve, sampled in order and laid out in plot space relative to the origin; both
  // lists stay on the stack.
  const std::optional<render::passes::Curve> curve = render::passes::build_curve(plot.points);
  std::array<float, tone_curve_samples> ys;
  // Without a curve, ys is left uninitialised, so the loop below may read it only when curve holds
  // a value.
  if (curve) render::passes::sample_curve(*curve, ys);
  std::array<gui::Point<double>, tone_curve_samples> line;
  for (int j = 0; j < tone_curve_samples; ++j) {
    // Dividing by the count less one puts the last sample on the right edge: with 65 samples, j =
    // 32 gives 0.5 and j = 64 gives 1.
    const float x = static_cast<float>(j) / static_cast<float>(tone_curve_samples - 1);
    const float y = curve ? ys[static_cast<std::size_t>(j)] : x;
    line[static_cast<std::size_t>(j)] = {static_cast<double>(x) * w,
                                         (1.0 - static_cast<double>(y)) * h};
  }
  canvas::view::paint_polyline(window, bounds.origin, line, false, kCurveWidth, plot.curve_colour);

  for (const settings::Point& p : plot.points) {
    // In a 200 x 100 plot at (10, 20), the point (0.25, 0.75) gets its centre at (60, 45).
    const float cx = x0 + p.x * w, cy = y0 + (1 - p.y) * h;
    gui::PaintQuad dot =
        gui::fill({{cx - kDotSize / 2, cy - kDotSize / 2}, {kDotSize, kDotSize}}, gui::white());
    // A radius of half the side turns the square into a circle.
    dot.corner_radii = gui::Corners<gui::Pixels>::all(kDotSize / 2);
    dot.border_widths = gui::Edges<gui::Pixels>::all(1);
    dot.border_color = plot.point_colour;
    window.paint_quad(dot);
  }
}

}  // namespace photo_app::window
