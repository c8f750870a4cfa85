#include "app/window/canvas_steps.h"

#include <algorithm>
#include <cmath>

#include "gui/window.h"

namespace photo_app::window {

namespace {

using canvas::view::ImageRect;
using canvas::view::TileCanvas;

// The image's rectangle from the origin to (w, h), whichever way the size points.
ImageRect image_rect(double w, double h) {
  return {std::fmin(0.0, w), std::fmin(0.0, h), std::fmax(0.0, w), std::fmax(0.0, h)};
}

void move_by(TileCanvas& canvas, double dx, double dy) {
  canvas.view.animation.reset();
  // A non-finite pan would leave the view nowhere; the old offset stays.
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  canvas.view.transform.offset_x += dx;
  canvas.view.transform.offset_y += dy;
}

void zoom_to(TileCanvas& canvas, double zoom, double x, double y) {
  canvas.view.animation.reset();
  canvas.view.transform = canvas::view::zoom_about(canvas.view, zoom, x, y);
}

}  // namespace

void canvas_prepare_frame(TileCanvas& canvas, canvas::view::TilePaint& slot, gui::Window& window,
                          CanvasContext& cx) {
  slot = canvas.prepaint_tiles(window, cx);
}

void canvas_navigator_jump(TileCanvas& canvas, const NavigatorJump& jump, CanvasContext& cx) {
  if (!canvas.navigator_bounds || !*canvas.navigator_bounds) return;
  const gui::Bounds<gui::Pixels>& nav = **canvas.navigator_bounds;
  const double right = static_cast<double>(nav.origin.x) + nav.size.width;
  const double bottom = static_cast<double>(nav.origin.y) + nav.size.height;
  const double left = right - navigator_inset - jump.picture_width;
  const double top = bottom - navigator_inset - jump.picture_height;
  // A press beyond the picture picks its nearest edge point.
  const double u = std::clamp((jump.x - left) / jump.picture_width, 0.0, 1.0);
  const double v = std::clamp((jump.y - top) / jump.picture_height, 0.0, 1.0);
  const double px = u * jump.image_width, py = v * jump.image_height;

  canvas::view::ViewState& view = canvas.view;
  view.animation.reset();
  const double c = std::cos(view.transform.rotation), s = std::sin(view.transform.rotation);
  const double z = view.transform.zoom;
  const double ox = view.viewport.width / 2 - z * (c * px - s * py);
  const double oy = view.viewport.height / 2 - z * (s * px + c * py);
  if (std::isfinite(ox) && std::isfinite(oy)) {
    view.transform.offset_x = ox;
    view.transform.offset_y = oy;
  }
  cx.notify();
}

void canvas_show_image(TileCanvas& canvas, ShowImage show, CanvasContext& cx) {
  // fmax passes over a slack that is not a number.
  const double d = std::fmax(show.slack, show.slack_other);
  const ImageRect& r = show.rect;
  canvas.image_bounds = ImageRect{std::fmin(r.x0 - d, r.x1 + d), std::fmin(r.y0 - d, r.y1 + d),
                                  std::fmax(r.x0 - d, r.x1 + d), std::fmax(r.y0 - d, r.y1 + d)};
  canvas.source = std::move(show.source);
  // The canvas lives as long as the window, the loaded photo's preview revision only as long
  // as that photo: a revision taken as the generation would go back to 1 with the next photo,
  // so that its tiles counted as the old photo's and every result of the lower generation was
  // dropped (a frame asked for the same tiles again, without end). Every source installed
  // here is new, so the canvas numbers them itself.
  ++canvas.generation;
  cx.notify();
  if (show.refit && show.bounds_known) canvas::view::fit_view(canvas.view, r, std::nullopt);
}

void canvas_pan_by(TileCanvas& canvas, double dx, double dy, CanvasContext& cx) {
  move_by(canvas, dx, dy);
  cx.notify();
}

void canvas_pinch_zoom(TileCanvas& canvas, float magnification, double x, double y,
                       CanvasContext& cx) {
  zoom_to(canvas, canvas.view.transform.zoom * (1.0 + static_cast<double>(magnification)), x, y);
  cx.notify();
}

void canvas_wheel(TileCanvas& canvas, const WheelInput& wheel, CanvasContext& cx) {
  const gui::Modifiers& m = wheel.modifiers;
  if (m.control || m.alt || m.platform) {
    zoom_to(canvas, canvas.view.transform.zoom * std::exp(wheel_zoom_rate * wheel.dy), wheel.x,
            wheel.y);
  } else {
    move_by(canvas, wheel.dx, wheel.dy);
  }
  cx.notify();
}

void canvas_toggle_actual_size(TileCanvas& canvas, const ActualSize& toggle, CanvasContext& cx) {
  canvas::view::ViewState& view = canvas.view;
  if (view.transform.zoom > actual_size_fit_threshold * toggle.fit_zoom) {
    canvas::view::fit_view(view, image_rect(toggle.image_width, toggle.image_height), toggle.start);
  } else {
    // One image pixel per device pixel, about the viewport centre.
    canvas::view::animate_zoom_about(view, 1.0 / view.scale_factor, view.viewport.width / 2,
                                     view.viewport.height / 2, toggle.start);
  }
  cx.notify();
}

void canvas_fit(TileCanvas& canvas, double image_width, double image_height,
                std::optional<gui::Instant> start, CanvasContext& cx) {
  canvas::view::fit_view(canvas.view, image_rect(image_width, image_height), start);
  cx.notify();
}

}  // namespace photo_app::window
