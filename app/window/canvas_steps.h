// The photo window's update steps on its tile canvas: each runs inside an update of the
// canvas entity with the values its caller captured, changes the canvas's view state and, where
// what is drawn changes, notifies the canvas. The listeners, commands and paint callbacks that
// capture the values live with their callers. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "canvas/tile_canvas.h"
#include "gui/entity.h"
#include "gui/executor.h"
#include "gui/keystroke.h"

namespace gui {
class Window;
}

namespace photo_app::window {

using CanvasContext = gui::Context<canvas::view::TileCanvas>;

// The navigator picture sits in the navigator's bottom-right corner, this far in from the
// right and bottom edges.
inline constexpr double navigator_inset = 16;
// How strongly a modified wheel zooms: the zoom is multiplied by e^(wheel_zoom_rate * dy).
inline constexpr double wheel_zoom_rate = 0.0035;
// Above this multiple of the fit zoom, toggling actual size fits the view again.
inline constexpr double actual_size_fit_threshold = 1.05;

// Prepare frame: runs the canvas's frame pass for `window` and puts its result in `slot`,
// replacing the previous frame's. No notify.
void canvas_prepare_frame(canvas::view::TileCanvas& canvas, canvas::view::TilePaint& slot,
                          gui::Window& window, CanvasContext& cx);

// A press or drag on the navigator, in window pixels, with the navigator picture's size and
// the image's size in image pixels.
struct NavigatorJump {
  double x = 0;
  double y = 0;
  double picture_width = 0;
  double picture_height = 0;
  double image_width = 0;
  double image_height = 0;
};

// Navigator jump: centres the viewport on the image point under the pointer (clamped to the
// picture). Does nothing while the navigator has not been painted.
void canvas_navigator_jump(canvas::view::TileCanvas& canvas, const NavigatorJump& jump,
                           CanvasContext& cx);

// A new picture for the canvas: its rectangle in image coordinates, the two slack values the
// content bounds grow by (the larger; the first when the second is not a number), the tile
// source, and the two conditions that together fit the view at once.
struct ShowImage {
  canvas::view::ImageRect rect;
  double slack = 0;
  double slack_other = 0;
  std::shared_ptr<const canvas::view::TileSource> source;
  bool refit = false;
  bool bounds_known = false;
};

// Show image: installs the content bounds and the source under the canvas's next generation,
// notifies, then fits the view to `rect` at once when both flags are set.
void canvas_show_image(canvas::view::TileCanvas& canvas, ShowImage show, CanvasContext& cx);

// Pan by: ends any animation and moves the image by (dx, dy) when both are finite; notifies.
void canvas_pan_by(canvas::view::TileCanvas& canvas, double dx, double dy, CanvasContext& cx);

// Pinch zoom: ends any animation and zooms by (1 + magnification) about the gesture position
// (window pixels relative to the canvas); notifies.
void canvas_pinch_zoom(canvas::view::TileCanvas& canvas, float magnification, double x, double y,
                       CanvasContext& cx);

// A scroll of the wheel or touchpad over the canvas.
struct WheelInput {
  double dx = 0;
  double dy = 0;
  double x = 0;  // pointer, relative to the canvas
  double y = 0;
  gui::Modifiers modifiers;
};

// Wheel: with Ctrl, Alt or the platform key held zooms by e^(0.0035 dy) about the pointer,
// otherwise pans by (dx, dy) when both are finite; either way ends any animation and notifies.
void canvas_wheel(canvas::view::TileCanvas& canvas, const WheelInput& wheel, CanvasContext& cx);

// What toggling actual size knows: the zoom that fits the image, the image's size and when
// the animation starts (none: at once).
struct ActualSize {
  double fit_zoom = 1;
  double image_width = 0;
  double image_height = 0;
  std::optional<gui::Instant> start;
};

// Toggle actual size: above 1.05 x the fit zoom fits the image (animated from `start`),
// otherwise goes to one image pixel per device pixel about the viewport centre over 160 ms
// (at once without a start, nothing to animate when already there); notifies.
void canvas_toggle_actual_size(canvas::view::TileCanvas& canvas, const ActualSize& toggle,
                               CanvasContext& cx);

// Fit: fits the image rectangle (0, 0)-(width, height), animated from `start` or at once;
// notifies.
void canvas_fit(canvas::view::TileCanvas& canvas, double image_width, double image_height,
                std::optional<gui::Instant> start, CanvasContext& cx);

}  // namespace photo_app::window
