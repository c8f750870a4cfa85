/*
 * Builds the canvas overlay from the Editor's state and paints it, and keeps a canvas drag going
 * between frames. Positions pass through three spaces: settings fractions of the full-resolution
 * photo, image units of the shown preview, and window pixels. build_canvas_overlay does the first
 * step through map_settings_point, and paint_canvas_overlays does the second through ToWindow,
 * adding the element's origin last. The paint call also registers the mouse listeners, which find
 * the drag in the loaded photo's canvas_drag, feed moves to the library and commit on release.
 */
#include "app/editor/canvas_overlays.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <variant>

#include "app/editor/access.h"
#include "app/editor/canvas_commit.h"
#include "canvas/polyline.h"
#include "gui/events.h"
#include "gui/scene.h"
#include "gui/window.h"
#include "library/canvas.h"
#include "library/masks.h"
#include "settings/geometry.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {

namespace {

// The loaded photo with a render to draw over, or null.
const library::LoadedPhoto* shown_photo(const Editor& editor) {
  const auto& library = editor.state.library;
  if (!library || !library->current) return nullptr;
  const auto& photo = editor.state.loaded_photo;
  // Callers dereference photo->preview without testing it again, so this check has to stay. The
  // returned pointer refers into the Editor's state and is good only until loaded_photo is
  // replaced.
  if (!photo || !photo->preview) return nullptr;
  return &*photo;
}

using library::selected_mask;

// The full-resolution size the settings' fractions refer to, each side at least 1.
struct FullSize {
  double w = 1;
  double h = 1;
  double longer() const { return std::max(w, h); }
};

// The floor of 1 matters because the radius and gradient code divides by these sides; an image
// size of 0 × 0 becomes 1 × 1.
FullSize full_size(const library::LoadedPhoto& photo) {
  return {std::max(1.0, static_cast<double>(photo.image_size.width)),
          std::max(1.0, static_cast<double>(photo.image_size.height))};
}

void push_mapped(const library::LoadedPhoto& photo, double x, double y,
                 std::vector<OverlayPoint>& out) {
  // A point that cannot be mapped is skipped without a gap marker, so in an outline its two
  // neighbours end up next to each other.
  if (auto p = map_settings_point(photo, x, y)) out.push_back(*p);
}

// Image units to element-relative window pixels: offset + zoom × R(rotation) × p.
class ToWindow {
 public:
  // Zoom is folded into the cosine and sine once, so each point costs a few multiplications. With
  // zoom 2, a quarter turn and offset (10, 20), c_ is 0 and s_ is 2, and the point (3, 4) lands on
  // (10 - 8, 20 + 6) = (2, 26).
  explicit ToWindow(const canvas::view::ViewTransform& t)
      : ox_(t.offset_x),
        oy_(t.offset_y),
        c_(t.zoom * std::cos(t.rotation)),
        s_(t.zoom * std::sin(t.rotation)) {}
  OverlayPoint operator()(OverlayPoint p) const {
    return {ox_ + c_ * p.x - s_ * p.y, oy_ + s_ * p.x + c_ * p.y};
  }

 private:
  double ox_, oy_, c_, s_;
};

float narrow(double v) {
  return static_cast<float>(v);
}

void paint_handle(gui::Window& window, gui::Point<float> origin, OverlayPoint at,
                  gui::Hsla accent) {
  // The square is centred on its point and its size ignores the zoom: a handle at x = 100 covers
  // 96 to 104.
  const float half = kOverlayHandleSize / 2;
  gui::PaintQuad quad;
  quad.bounds = {{origin.x + narrow(at.x) - half, origin.y + narrow(at.y) - half},
                 {kOverlayHandleSize, kOverlayHandleSize}};
  quad.corner_radii = gui::Corners<gui::Pixels>::all(1);
  quad.background = kOverlayHandleWhite;
  quad.border_widths = gui::Edges<gui::Pixels>::all(1);
  quad.border_color = accent;
  // A view transform can still yield infinite or NaN positions from finite image points; such a
  // handle is left out.
  if (std::isfinite(quad.bounds.origin.x) && std::isfinite(quad.bounds.origin.y))
    window.paint_quad(quad);
}

void paint_band(gui::Window& window, gui::Point<float> origin, double x0, double y0, double x1,
                double y1) {
  // Written as negated comparisons so that NaN is rejected along with empty and reversed bands. A
  // crop touching the image's edge gives a band of zero width or height, which ends here.
  if (!(x1 > x0) || !(y1 > y0)) return;
  window.paint_quad(gui::fill(
      {{origin.x + narrow(x0), origin.y + narrow(y0)}, {narrow(x1 - x0), narrow(y1 - y0)}},
      kOverlayDimBlack));
}

void paint_line(gui::Window& window, gui::Point<float> origin, OverlayPoint a, OverlayPoint b,
                float width, gui::Hsla colour) {
  const OverlayPoint points[2] = {a, b};
  canvas::view::paint_polyline(window, origin, points, false, width, colour);
}

void paint_crop(const OverlayRect& crop, const OverlaySize& size, const ToWindow& to_window,
                gui::Point<float> origin, gui::Hsla accent, gui::Window& window) {
  // The bands are axis-aligned on screen: the boxes of the mapped corners.
  const OverlayPoint i0 = to_window({0, 0});
  const OverlayPoint i1 = to_window({size.w, size.h});
  const OverlayPoint c0 = to_window({crop.x0, crop.y0});
  const OverlayPoint c1 = to_window({crop.x1, crop.y1});
  // A turned view can swap which mapped corner is left or top: after a half turn the image's (0,
  // 0) lies at the bottom right. Sorting restores the x0 < x1 order that paint_band needs.
  const double ix0 = std::min(i0.x, i1.x), ix1 = std::max(i0.x, i1.x);
  const double iy0 = std::min(i0.y, i1.y), iy1 = std::max(i0.y, i1.y);
  const double cx0 = std::min(c0.x, c1.x), cx1 = std::max(c0.x, c1.x);
  const double cy0 = std::min(c0.y, c1.y), cy1 = std::max(c0.y, c1.y);
  // The top and bottom bands span the whole image width and the side bands fill only the crop's
  // height, so the half-transparent black never overlaps and darkens twice. For a 100 × 80 image
  // with the crop from (20, 10) to (70, 60), the bands are y 0–10, y 60–80, then x 0–20 and x
  // 70–100 between y 10 and 60.
  paint_band(window, origin, ix0, iy0, ix1, cy0);
  paint_band(window, origin, ix0, cy1, ix1, iy1);
  paint_band(window, origin, ix0, cy0, cx0, cy1);
  paint_band(window, origin, cx1, cy0, ix1, cy1);

  const double w = crop.x1 - crop.x0;
  const double h = crop.y1 - crop.y0;
  // The thirds are placed in image units before mapping, so they turn with the image. A crop from
  // x 30 to 120 gets its vertical lines at 60 and 90.
  for (const double f : {1.0 / 3.0, 2.0 / 3.0}) {
    paint_line(window, origin, to_window({crop.x0 + w * f, crop.y0}),
               to_window({crop.x0 + w * f, crop.y1}), 1, kOverlayThirdsWhite);
    paint_line(window, origin, to_window({crop.x0, crop.y0 + h * f}),
               to_window({crop.x1, crop.y0 + h * f}), 1, kOverlayThirdsWhite);
  }

  // The corners go round the rectangle in order; swapping two would draw a crossed frame. The
  // handles come after the frame and cover its line.
  const OverlayPoint corners[4] = {to_window({crop.x0, crop.y0}), to_window({crop.x1, crop.y0}),
                                   to_window({crop.x1, crop.y1}), to_window({crop.x0, crop.y1})};
  canvas::view::paint_polyline(window, origin, corners, true, 1, kOverlayFrameWhite);
  for (const OverlayPoint& corner : corners) paint_handle(window, origin, corner, accent);
  const double mx = crop.x0 + w / 2;
  const double my = crop.y0 + h / 2;
  for (const OverlayPoint mid : {OverlayPoint{mx, crop.y0}, OverlayPoint{crop.x1, my},
                                 OverlayPoint{mx, crop.y1}, OverlayPoint{crop.x0, my}})
    paint_handle(window, origin, to_window(mid), accent);
}

std::optional<gui::MouseButton> held_button(const gui::MouseMoveEvent& e) {
  return e.pressed_button;
}

// Buttons other than these three count as None, the same as moving with nothing held.
library::PointerButton pointer_button(std::optional<gui::MouseButton> button) {
  if (!button) return library::PointerButton::None;
  switch (*button) {
    case gui::MouseButton::Left:
      return library::PointerButton::Left;
    case gui::MouseButton::Right:
      return library::PointerButton::Right;
    case gui::MouseButton::Middle:
      return library::PointerButton::Middle;
    default:
      return library::PointerButton::None;
  }
}

// True while the Editor behind `editor` has a canvas drag; read without an update, so that
// the pointer moving over the window without a drag costs no Editor update.
bool has_canvas_drag(const gui::WeakEntity<Editor>& editor, const gui::App& app) {
  const std::optional<gui::Entity<Editor>> strong = editor.upgrade();
  if (!strong) return false;
  const auto& photo = strong->read(app).state.loaded_photo;
  // An engaged monostate alternative is the "no drag" value of the variant.
  return photo && !std::holds_alternative<std::monostate>(photo->canvas_drag);
}

// The two window-level listeners of one frame that carry a canvas drag on, wherever the
// pointer is in the window.
void register_drag_listeners(const gui::WeakEntity<Editor>& editor, gui::Bounds<gui::Pixels> bounds,
                             gui::Window& window) {
  // The listeners run after this function has returned, so they capture the weak handle and the
  // bounds by value.
  window.on_mouse_event<gui::MouseMoveEvent>([editor, bounds](const gui::MouseMoveEvent& e,
                                                              gui::DispatchPhase phase,
                                                              gui::Window& w, gui::App& app) {
    // Reacting in one dispatch phase keeps a single move from being applied twice. The phase is
    // tested first because it is the cheaper check.
    if (phase != gui::DispatchPhase::Bubble || !has_canvas_drag(editor, app)) return;
    with_editor_update(editor, app, w, [&](Editor& ed, gui::Window& win, gui::Context<Editor>& cx) {
      if (!ed.state.loaded_photo) return;
      // The drag measures from the canvas bounds this frame was laid out with.
      *ed.state.loaded_photo->canvas_bounds = std::array<float, 4>{
          bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height};
      const library::PointerMove move{e.position.x, e.position.y, pointer_button(held_button(e))};
      ed.with_library(&win, cx, [&](library::EditorState& s, library::LibraryHost& h) {
        library::drag_on_canvas(s, h, move);
      });
    });
  });
  // commit_canvas_drag is handed neither the position nor the button of the release.
  window.on_mouse_event<gui::MouseUpEvent>(
      [editor](const gui::MouseUpEvent&, gui::DispatchPhase phase, gui::Window& w, gui::App& app) {
        if (phase != gui::DispatchPhase::Bubble || !has_canvas_drag(editor, app)) return;
        with_editor_update(editor, app, w,
                           [](Editor& ed, gui::Window& win, gui::Context<Editor>& cx) {
                             commit_canvas_drag(ed, win, cx);
                           });
      });
}

}  // namespace

std::optional<OverlayPoint> map_settings_point(const library::LoadedPhoto& photo, double x,
                                               double y) {
  if (!photo.preview) return std::nullopt;
  const library::Preview& preview = *photo.preview;
  const FullSize full = full_size(photo);
  // Fractions become full-resolution pixels for the geometry, whose result is again a fraction,
  // now of the shown render. With a 6000 × 4000 photo, a 1500 × 1000 preview and a geometry that
  // changes nothing, (0.5, 0.25) becomes (3000, 1000), then (0.5, 0.25), then (750, 250).
  const settings::GeometryPoint p =
      settings::geometry_map_point(preview.geometry, x * full.w, y * full.h);
  const OverlayPoint out{p.x * preview.width, p.y * preview.height};
  if (!std::isfinite(out.x) || !std::isfinite(out.y)) return std::nullopt;
  return out;
}

std::vector<OverlayPoint> map_overlay_points(const Editor& editor) {
  std::vector<OverlayPoint> out;
  const library::LoadedPhoto* photo = shown_photo(editor);
  if (!photo) return out;
  const settings::Mask* mask = selected_mask(*photo);
  if (!mask) return out;
  const FullSize full = full_size(*photo);
  const double l = full.longer();
  if (const auto* linear = std::get_if<settings::Area::Linear>(&mask->area.shape)) {
    push_mapped(*photo, linear->x0, linear->y0, out);
    push_mapped(*photo, linear->x1, linear->y1, out);
  } else if (const auto* radial = std::get_if<settings::Area::Radial>(&mask->area.shape)) {
    push_mapped(*photo, radial->cx, radial->cy, out);
    // Radii are fractions of the longer side while positions are fractions of their own side,
    // hence the factor l / w or l / h. On a 6000 × 4000 photo ry = 0.2 means 1200 pixels, which is
    // 0.3 of the height; the minus sign puts that handle above the centre, before the geometry is
    // applied.
    push_mapped(*photo, radial->cx + radial->rx * l / full.w, radial->cy, out);
    push_mapped(*photo, radial->cx, radial->cy - radial->ry * l / full.h, out);
  }
  return out;
}

EllipseOutlinePoints::EllipseOutlinePoints(const settings::Area::Radial& area, double scale,
                                           double full_width, double full_height)
    : cx_(area.cx), cy_(area.cy) {
  // The sides are clamped here as well because callers may pass any size. On 6000 × 4000, rx = ry
  // = 0.1 gives ax_ = 0.1 and ay_ = 0.15, both 600 pixels, so equal radii make a true circle.
  const double w = std::max(1.0, full_width);
  const double h = std::max(1.0, full_height);
  const double l = std::max(w, h);
  ax_ = area.rx * scale * l / w;
  ay_ = area.ry * scale * l / h;
}

OverlayPoint EllipseOutlinePoints::Iterator::operator*() const {
  // Step 12 of 48 is a quarter turn and gives (cx, cy + ay). The iterator reads through a pointer
  // to its range, so the range must outlive it; a range-for keeps a temporary range alive for the
  // loop.
  const double a = static_cast<double>(i_) / kSteps * 2 * std::numbers::pi;
  return {owner_->cx_ + std::cos(a) * owner_->ax_, owner_->cy_ + std::sin(a) * owner_->ay_};
}

EllipseOutlinePoints ellipse_outline_points(const settings::Area::Radial& area, double scale,
                                            double full_width, double full_height) {
  return EllipseOutlinePoints(area, scale, full_width, full_height);
}

std::vector<OverlayPolyline> mask_outline_polylines(const Editor& editor,
                                                    const settings::Mask& mask) {
  std::vector<OverlayPolyline> out;
  const library::LoadedPhoto* photo = shown_photo(editor);
  if (!photo) return out;
  const FullSize full = full_size(*photo);
  if (const auto* radial = std::get_if<settings::Area::Radial>(&mask.area.shape)) {
    // Feather is a percentage taken off the radius: 25 gives scales 1 and 0.75, 0 draws the same
    // ellipse twice, and 100 shrinks the inner one to the centre.
    for (const double scale : {1.0, 1.0 - static_cast<double>(radial->feather) / 100}) {
      // The reference stays valid because out does not grow again until the next pass.
      OverlayPolyline& line = out.emplace_back();
      line.reserve(EllipseOutlinePoints::kSteps + 1);
      for (const OverlayPoint p : ellipse_outline_points(*radial, scale, full.w, full.h))
        push_mapped(*photo, p.x, p.y, line);
    }
  } else if (const auto* linear = std::get_if<settings::Area::Linear>(&mask.area.shape)) {
    // The direction is measured in full-resolution pixels, since a right angle taken in fractions
    // would be skewed on a photo that is not square.
    const double dx = (linear->x1 - linear->x0) * full.w;
    const double dy = (linear->y1 - linear->y0) * full.h;
    // Ends that coincide would divide by zero. With the floor of 1 the direction becomes (0, 0)
    // and each line shrinks to a point.
    const double n = std::max(std::hypot(dx, dy), 1.0);
    const double ux = -dy / n;
    const double uy = dx / n;
    // Each line reaches 0.6 of the longer side both ways from the gradient's axis. On 6000 × 4000
    // with ends (0.5, 0.25) and (0.5, 0.75), n is 2000, ux is -1 and hx is -0.6, so the lines run
    // from x = 1.1 to x = -0.1, past both edges, at y 0.25, 0.5 and 0.75.
    const double hx = 0.6 * full.longer() * ux / full.w;
    const double hy = 0.6 * full.longer() * uy / full.h;
    for (const double t : {0.0, 0.5, 1.0}) {
      const double px = linear->x0 + t * (linear->x1 - linear->x0);
      const double py = linear->y0 + t * (linear->y1 - linear->y0);
      OverlayPolyline& line = out.emplace_back();
      push_mapped(*photo, px - hx, py - hy, line);
      push_mapped(*photo, px + hx, py + hy, line);
    }
  }
  return out;
}

CanvasOverlay build_canvas_overlay(const Editor& editor) {
  CanvasOverlay overlay;
  const library::LoadedPhoto* photo = shown_photo(editor);
  if (!photo) return overlay;
  const library::Preview& preview = *photo->preview;
  const double w = preview.width;
  const double h = preview.height;
  overlay.image_size = OverlaySize{w, h};
  // Set before the mode check, so the split also shows outside Edit mode, where the tools'
  // overlays do not.
  if (photo->split) overlay.split_x = 0.5 * w;
  if (editor.state.mode != library::Mode::Edit) return overlay;

  switch (editor.state.tool) {
    case library::EditTool::Crop:
      // Over a cropped preview the frame would sit in the wrong place: it waits for the
      // render without the crop.
      if (preview.whole_frame) {
        // The stored edges may be in either order; sorting them keeps the rectangle's x0 <= x1
        // rule. With w = 1000, left 0.8 and right 0.2 give x0 = 200 and x1 = 800.
        const settings::Crop& c = photo->settings.crop;
        overlay.crop = OverlayRect{std::min(c.left, c.right) * w, std::min(c.top, c.bottom) * h,
                                   std::max(c.left, c.right) * w, std::max(c.top, c.bottom) * h};
      }
      break;
    case library::EditTool::Spots:
    case library::EditTool::RedEye: {
      const FullSize full = full_size(*photo);
      const double r = std::max<double>(settings::geometry_long_edge(preview.geometry), 1);
      // Converts a spot radius, a fraction of the photo's longer side, to image units. With a
      // longer side of 6000, a geometry long edge of 3000 and a 1500 × 1000 preview, scale is 6000
      // × 1500 / 3000 = 3000, so a radius of 0.02 is drawn as 60. The floor of 1 on r prevents a
      // division by zero.
      const double scale = full.longer() * std::max(w, h) / r;
      const auto& spots = photo->settings.spots;
      overlay.spots.reserve(spots.size());
      // The loop goes by index because selected_spot is a position in the settings' list; marks in
      // overlay.spots can have other positions once a spot is skipped.
      for (std::size_t i = 0; i < spots.size(); ++i) {
        const settings::Spot& spot = spots[i];
        const std::optional<OverlayPoint> centre = map_settings_point(*photo, spot.x, spot.y);
        if (!centre) continue;
        SpotMark mark;
        mark.centre = *centre;
        if (spot.mode != settings::SpotMode::RedEye)
          mark.source = map_settings_point(*photo, spot.source_x, spot.source_y);
        mark.radius = spot.radius * scale;
        mark.selected = photo->selected_spot == i;
        overlay.spots.push_back(mark);
      }
      break;
    }
    case library::EditTool::Masks:
      overlay.mask_handles = map_overlay_points(editor);
      if (const settings::Mask* mask = selected_mask(*photo))
        overlay.mask_outlines = mask_outline_polylines(editor, *mask);
      break;
    case library::EditTool::None:
      break;
  }
  return overlay;
}

void stroke_circle(gui::Window& window, gui::Point<float> origin, OverlayPoint centre,
                   double radius, gui::Hsla colour, float width) {
  // 40 steps of 9 degrees each, in a fixed array so that a circle needs no allocation of its own
  // here.
  constexpr int kSteps = 40;
  std::array<OverlayPoint, kSteps + 1> points;
  for (int i = 0; i <= kSteps; ++i) {
    const double a = static_cast<double>(i) / kSteps * 2 * std::numbers::pi;
    points[static_cast<std::size_t>(i)] = {centre.x + radius * std::cos(a),
                                           centre.y + radius * std::sin(a)};
  }
  canvas::view::paint_polyline(window, origin, points, true, width, colour);
}

void paint_canvas_overlays(const CanvasOverlay& overlay, const gui::WeakEntity<Editor>& editor,
                           gui::Bounds<gui::Pixels> bounds,
                           const canvas::view::ViewTransform& transform, gui::Window& window,
                           gui::App& app) {
  // Runs before anything is drawn and whatever the overlay holds, so a drag goes on even in a
  // frame with an empty overlay.
  register_drag_listeners(editor, bounds, window);
  const gui::Hsla accent = OVERLAY_ACCENT(ui::theme::accent_palette(app).dark);
  const ToWindow to_window(transform);
  const gui::Point<float> origin = bounds.origin;

  if (overlay.image_size && overlay.split_x) {
    paint_line(window, origin, to_window({*overlay.split_x, 0}),
               to_window({*overlay.split_x, overlay.image_size->h}), 2, kOverlayFrameWhite);
  }
  if (overlay.image_size && overlay.crop)
    paint_crop(*overlay.crop, *overlay.image_size, to_window, origin, accent, window);

  for (const SpotMark& spot : overlay.spots) {
    const gui::Hsla colour = spot.selected ? accent : kOverlayFrameWhite;
    const float width = spot.selected ? 2.0f : 1.5f;
    // A radius is a length, so it takes only the zoom; to_window would add the offset to it.
    const double radius = spot.radius * transform.zoom;
    const OverlayPoint centre = to_window(spot.centre);
    stroke_circle(window, origin, centre, radius, colour, width);
    if (spot.source) {
      const OverlayPoint source = to_window(*spot.source);
      stroke_circle(window, origin, source, radius, colour, 1);
      paint_line(window, origin, source, centre, 1, colour);
    }
  }

  // One buffer serves all outlines: clear() keeps its capacity for the next line.
  OverlayPolyline mapped;
  for (const OverlayPolyline& line : overlay.mask_outlines) {
    mapped.clear();
    for (const OverlayPoint& p : line) mapped.push_back(to_window(p));
    canvas::view::paint_polyline(window, origin, mapped, false, 1.5f, kOverlayFrameWhite);
  }
  // Handles are painted last so that the outlines do not cross over them.
  for (const OverlayPoint& handle : overlay.mask_handles)
    paint_handle(window, origin, to_window(handle), accent);
}

}  // namespace photo_app::editor
