/*
 * Finds the offsets that put a chosen image point at a chosen canvas point; fitting, zooming and
 * animation steps all rest on this calculation. fit_view and animate_zoom_about either write their
 * target to view.transform or store it in view.animation, replacing one that still runs.
 * step_animation then passes the elapsed time through ease and interpolate_view into
 * view.transform. update_viewport comes before it in a frame because the interpolation reads the
 * stored viewport.
 */
#include "canvas/view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace canvas::view {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Window pixels kept free on every side of a fitted rectangle.
constexpr double kFitMargin = 32;

ViewPoint rotate(double angle, double x, double y) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {c * x - s * y, s * x + c * y};
}

// Needs min_zoom <= max_zoom, as std::clamp does. NaN would pass through, so callers test for a
// finite zoom first.
double limit_zoom(const ViewState& view, double zoom) {
  return std::clamp(zoom, view.min_zoom, view.max_zoom);
}

double bezier(double p1, double p2, double u) {
  const double v = 1 - u;
  return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
}

double bezier_slope(double p1, double p2, double u) {
  const double v = 1 - u;
  return 3 * v * v * p1 + 6 * v * u * (p2 - p1) + 3 * u * u * (1 - p2);
}

// The shorter signed turn from `from` to `to`, in (-pi, pi].
double shorter_arc(double from, double to) {
  return normalize_angle(to - from);
}

}  // namespace

// fmod keeps the sign of its argument, so a negative remainder is first lifted by a full turn:
// -3pi/2 becomes pi/2, 3pi/2 becomes -pi/2, and -pi becomes pi.
double normalize_angle(double angle) {
  double d = std::fmod(angle, kTwoPi);
  if (d < 0) d += kTwoPi;
  if (d > std::numbers::pi) d -= kTwoPi;
  return d;
}

ViewPoint image_point_under(const ViewTransform& t, double x, double y) {
  // The forward map as a general affine matrix [a c; b d] plus translation.
  const double a = t.zoom * std::cos(t.rotation), b = t.zoom * std::sin(t.rotation);
  const double c = -b, d = a;
  const double det = a * d - b * c;
  // det is the zoom squared, so this catches a zoom of nearly zero, NaN or infinity before the
  // division.
  if (!std::isfinite(det) || std::abs(det) < 1e-300) return {x, y};
  const double dx = x - t.offset_x, dy = y - t.offset_y;
  return {(d * dx - c * dy) / det, (-b * dx + a * dy) / det};
}

ViewPoint screen_to_image(const ViewState& view, double x, double y) {
  return image_point_under(view.transform, x, y);
}

ViewTransform zoom_about(const ViewState& view, double zoom, double x, double y) {
  const ViewTransform& t = view.transform;
  // Limited before the offsets are computed, so that they belong to the zoom really used. From
  // zoom 1 without offset or rotation, zooming to 2 about (100, 50) gives offsets (-100, -50).
  const double z = std::isfinite(zoom) ? limit_zoom(view, zoom) : t.zoom;
  const ViewPoint p = screen_to_image(view, x, y);
  const ViewPoint r = rotate(t.rotation, p.x, p.y);
  return {x - z * r.x, y - z * r.y, z, t.rotation};
}

void fit_view(ViewState& view, const ImageRect& rect, std::optional<gui::Instant> start) {
  const ViewTransform& t = view.transform;
  // Bounding box of the rotated corners; fmin and fmax pass over NaN coordinates.
  double min_x = std::numeric_limits<double>::infinity(), min_y = min_x;
  double max_x = -min_x, max_y = -min_x;
  for (auto [cx, cy] : {std::pair{rect.x0, rect.y0}, std::pair{rect.x1, rect.y0},
                        std::pair{rect.x0, rect.y1}, std::pair{rect.x1, rect.y1}}) {
    const ViewPoint p = rotate(t.rotation, cx, cy);
    min_x = std::fmin(min_x, p.x), max_x = std::fmax(max_x, p.x);
    min_y = std::fmin(min_y, p.y), max_y = std::fmax(max_y, p.y);
  }
  // Keeps a rectangle without width or height from dividing by zero; the huge ratio it gives
  // instead is cut down by the other side or by limit_zoom.
  const double extent_w = std::fmax(max_x - min_x, 1e-9);
  const double extent_h = std::fmax(max_y - min_y, 1e-9);
  const double avail_w = std::fmax(view.viewport.width - 2 * kFitMargin, 1);
  const double avail_h = std::fmax(view.viewport.height - 2 * kFitMargin, 1);
  // The tighter side decides: a 2000 x 1000 rectangle in a 1064 x 664 viewport has 1000 x 600 to
  // fill, so of 0.5 and 0.6 the zoom is 0.5.
  const double fit = std::fmin(avail_w / extent_w, avail_h / extent_h);
  const double zoom = std::isfinite(fit) ? limit_zoom(view, fit) : t.zoom;

  const ViewPoint c = rotate(t.rotation, (rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2);
  const ViewTransform target{view.viewport.width / 2 - zoom * c.x,
                             view.viewport.height / 2 - zoom * c.y, zoom, t.rotation};
  // The target copies its rotation from t, so only NaN, which equals nothing, needs a test here.
  const bool unchanged = !std::isnan(t.rotation) && target.zoom == t.zoom &&
                         target.offset_x == t.offset_x && target.offset_y == t.offset_y;
  if (!start || unchanged) {
    view.transform = target;
    view.animation.reset();
    return;
  }
  // `transform` holds the interpolated one while an animation runs, so a new fit starts there.
  view.animation = ViewAnimation{AnimationKind::TowardTarget, 0, 0,     *start, view_easing,
                                 view_animation_duration,     t, target};
}

void animate_zoom_about(ViewState& view, double zoom, double anchor_x, double anchor_y,
                        std::optional<gui::Instant> start) {
  const ViewTransform target = zoom_about(view, zoom, anchor_x, anchor_y);
  if (!start || target == view.transform) {
    view.transform = target;
    view.animation.reset();
    return;
  }
  view.animation =
      ViewAnimation{AnimationKind::AboutAnchor, anchor_x,       anchor_y, *start, view_easing,
                    view_animation_duration,    view.transform, target};
}

void update_viewport(ViewState& view, std::optional<gui::Size<gui::Pixels>> bounds_size,
                     double scale_factor) {
  if (!bounds_size) return;
  const double w = bounds_size->width, h = bounds_size->height;
  if (w == view.viewport.width && h == view.viewport.height && scale_factor == view.scale_factor) {
    return;
  }
  const Viewport next{std::fmax(w, 1), std::fmax(h, 1)};
  // Half the growth carries the old centre to the new one: from 800 to 1000 wide, the shift is
  // 100.
  const double dx = (next.width - view.viewport.width) * 0.5;
  const double dy = (next.height - view.viewport.height) * 0.5;
  view.transform.offset_x += dx;
  view.transform.offset_y += dy;
  if (view.animation) {
    // step_animation rebuilds the transform from these two ends, so a shift of view.transform
    // alone would be lost at the next step.
    view.animation->from.offset_x += dx;
    view.animation->from.offset_y += dy;
    view.animation->to.offset_x += dx;
    view.animation->to.offset_y += dy;
  }
  view.viewport = next;
  view.scale_factor = std::isnormal(scale_factor) && scale_factor > 0 ? scale_factor : 1.0;
}

double ease(const Easing& easing, double t) {
  // Newton's method seeks the curve parameter u whose x equals t. It gives up on a nearly flat
  // slope, where the division would throw u far off.
  double u = t;
  for (int i = 0; i < 8; ++i) {
    const double slope = bezier_slope(easing.x1, easing.x2, u);
    if (std::abs(slope) < 1e-6) break;
    u = std::clamp(u - (bezier(easing.x1, easing.x2, u) - t) / slope, 0.0, 1.0);
  }
  // Bisection finishes what Newton left inexact, and ends at once when u is already good. It
  // relies on x growing with u, which holds for x1 and x2 in [0, 1]. With view_easing, t = 0.2
  // leads to u = 0.5 and an eased progress of 0.5.
  double lo = 0, hi = 1;
  for (int i = 0; i < 30; ++i) {
    const double x = bezier(easing.x1, easing.x2, u);
    if (std::abs(x - t) < 1e-7) break;
    if (x < t) {
      lo = u;
    } else {
      hi = u;
    }
    u = (lo + hi) / 2;
  }
  return bezier(easing.y1, easing.y2, u);
}

ViewTransform interpolate_view(const ViewAnimation& a, double e, Viewport viewport) {
  const double lz0 = std::log(a.from.zoom), lz1 = std::log(a.to.zoom);
  // Interpolating the logarithm makes equal steps of e scale by equal factors: halfway from 1 to 4
  // is 2, not 2.5. Both zooms must be positive.
  const double zoom = std::exp(lz0 + e * (lz1 - lz0));
  const double rotation =
      normalize_angle(a.from.rotation + e * shorter_arc(a.from.rotation, a.to.rotation));
  ViewPoint anchor, p;
  if (a.kind == AnimationKind::TowardTarget) {
    anchor = {viewport.width / 2, viewport.height / 2};
    const ViewPoint p0 = image_point_under(a.from, anchor.x, anchor.y);
    const ViewPoint p1 = image_point_under(a.to, anchor.x, anchor.y);
    p = {p0.x + e * (p1.x - p0.x), p0.y + e * (p1.y - p0.y)};
  } else {
    anchor = {a.anchor_x, a.anchor_y};
    p = image_point_under(a.from, anchor.x, anchor.y);
  }
  const ViewPoint r = rotate(rotation, p.x, p.y);
  return {anchor.x - zoom * r.x, anchor.y - zoom * r.y, zoom, rotation};
}

bool step_animation(ViewState& view, gui::Instant now) {
  if (!view.animation) return false;
  const ViewAnimation& a = *view.animation;
  const gui::Duration elapsed = a.start > now ? gui::Duration::zero() : now - a.start;
  // Ends on the exact target, free of rounding. A zero duration also leaves here, so the division
  // below never has a zero divisor.
  if (elapsed >= a.duration) {
    view.transform = a.to;
    view.animation.reset();
    return false;
  }
  using Seconds = std::chrono::duration<double>;
  const double t = std::min(std::chrono::duration_cast<Seconds>(elapsed).count() /
                                std::chrono::duration_cast<Seconds>(a.duration).count(),
                            1.0);
  view.transform = interpolate_view(a, ease(a.easing, t), view.viewport);
  return true;
}

}  // namespace canvas::view
