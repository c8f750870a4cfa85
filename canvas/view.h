// The canvas's view state: the transform that places the image in the canvas, zoom about a
// point, fitting a rectangle, the eased view animation and the per-frame viewport update.
// Plain values and functions; UI thread only, no tiles and no windows here.
#pragma once

#include <chrono>
#include <optional>

#include "gui/executor.h"
#include "gui/geometry.h"

namespace canvas::view {

// A canvas point is offset + zoom * R(rotation) * image point, with
// R(a) = [[cos a, -sin a], [sin a, cos a]]; canvas y grows downwards.
struct ViewTransform {
  double offset_x = 0;
  double offset_y = 0;
  double zoom = 1;      // window pixels per image pixel
  double rotation = 0;  // radians; positive turns the image clockwise on screen
  friend bool operator==(const ViewTransform&, const ViewTransform&) = default;
};

// A point in image or canvas coordinates.
using ViewPoint = gui::Point<double>;

// A rectangle (x0, y0) to (x1, y1), in image coordinates.
struct ImageRect {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const ImageRect&, const ImageRect&) = default;
};

// Cubic Bezier control points of an easing curve from (0, 0) to (1, 1).
struct Easing {
  double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
};

// Every view animation of the canvas eases with these points over this time.
inline constexpr Easing view_easing{0.2, 0.0, 0.0, 1.0};
inline constexpr gui::Duration view_animation_duration = std::chrono::milliseconds(160);

enum class AnimationKind {
  // The image point at the viewport centre moves in a straight line from `from` to `to`.
  TowardTarget,
  // The image point under the anchor stays there.
  AboutAnchor,
};

struct ViewAnimation {
  AnimationKind kind = AnimationKind::TowardTarget;
  double anchor_x = 0;  // canvas point, about-an-anchor only
  double anchor_y = 0;
  gui::Instant start{};
  Easing easing = view_easing;
  gui::Duration duration = view_animation_duration;
  ViewTransform from;
  ViewTransform to;
};

// Width and height of the canvas in window pixels, each at least 1.
struct Viewport {
  double width = 1;
  double height = 1;
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

struct ViewState {
  std::optional<ViewAnimation> animation;
  ViewTransform transform;
  Viewport viewport;
  double scale_factor = 1;  // device pixels per window pixel
  double min_zoom = 0.01;
  double max_zoom = 128;
};

// The image point under canvas point (x, y); (x, y) itself when the transform is singular.
ViewPoint screen_to_image(const ViewState& view, double x, double y);
// The same for any transform.
ViewPoint image_point_under(const ViewTransform& transform, double x, double y);

// The transform with `zoom` (limited; a non-finite one keeps the current zoom) that keeps
// the image point under canvas point (x, y) in place. Only computes.
ViewTransform zoom_about(const ViewState& view, double zoom, double x, double y);

// Fits `rect` into the viewport (32 px margins) at the current rotation, centred: at once
// without `start`, else as an animation beginning at `start`.
void fit_view(ViewState& view, const ImageRect& rect, std::optional<gui::Instant> start);

// Zooms to `zoom` about the canvas point (anchor_x, anchor_y): at once without `start` or
// when nothing would change, else as an about-an-anchor animation beginning at `start`.
void animate_zoom_about(ViewState& view, double zoom, double anchor_x, double anchor_y,
                        std::optional<gui::Instant> start);

// First step of a frame: takes the canvas's laid-out size and the window's scale factor,
// keeping the image point at the viewport centre in place across a resize.
void update_viewport(ViewState& view, std::optional<gui::Size<gui::Pixels>> bounds_size,
                     double scale_factor);

// Second step of a frame: moves a running animation to `now`. True while it runs on (the
// caller asks for another frame); false once it has ended or when none runs.
bool step_animation(ViewState& view, gui::Instant now);

// The eased progress e for linear progress t in [0, 1].
double ease(const Easing& easing, double t);

// The transform `animation` shows at eased progress `e` in a viewport of `viewport`.
ViewTransform interpolate_view(const ViewAnimation& animation, double e, Viewport viewport);

// `angle` brought into (-pi, pi].
double normalize_angle(double angle);

}  // namespace canvas::view
