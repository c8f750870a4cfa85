#include "app/editor/canvas_input.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "app/editor/canvas_overlays.h"
#include "app/editor/preview.h"
#include "app/editor/startup.h"
#include "app/window/canvas_steps.h"
#include "gui/window.h"
#include "library/masks.h"
#include "render/spot_source.h"

namespace photo_app::editor {

namespace {

using library::EditTool;
using library::LoadedPhoto;
using library::Preview;
using settings::GeometryPoint;

// A distance of `pixels` window pixels in image units at `zoom`; a zoom at or near 0 (never
// reached through the view's limits) still gives a finite reach.
double reach(double pixels, double zoom) {
  return pixels / std::max(zoom, 1e-6);
}

double distance(GeometryPoint a, GeometryPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// The lower and the higher of two crop sides in image units; a NaN side takes the other one.
std::pair<double, double> span_of(double a, double b) {
  if (std::isnan(a)) a = b;
  if (std::isnan(b)) b = a;
  return {std::min(a, b), std::max(a, b)};
}

// The crop drag a press at `p` starts, or none (then the press pans). Only over a render of
// the whole frame: over the cropped picture the box is not where it is drawn.
std::optional<library::CanvasDrag> crop_hit(const LoadedPhoto& photo, GeometryPoint p,
                                            double zoom) {
  if (!photo.preview || !photo.preview->whole_frame) return std::nullopt;
  const Preview& preview = *photo.preview;
  const settings::Crop& crop = photo.settings.crop;
  const auto [min_x, max_x] = span_of(crop.left * preview.width, crop.right * preview.width);
  const auto [min_y, max_y] = span_of(crop.top * preview.height, crop.bottom * preview.height);
  const double e = reach(kCropEdgeReach, zoom);
  const library::CropDragStart start{crop, p.x, p.y};

  const GeometryPoint corners[4] = {{min_x, min_y}, {max_x, min_y}, {max_x, max_y}, {min_x, max_y}};
  for (std::uint8_t i = 0; i < 4; ++i) {
    if (distance(p, corners[i]) <= kCropCornerFactor * e) return library::CropCornerDrag{i, start};
  }
  const bool across = min_x < p.x && p.x < max_x;
  const bool down = min_y < p.y && p.y < max_y;
  if (across && std::fabs(p.y - min_y) <= e) return library::CropEdgeDrag{0, start};
  if (down && std::fabs(p.x - max_x) <= e) return library::CropEdgeDrag{1, start};
  if (across && std::fabs(p.y - max_y) <= e) return library::CropEdgeDrag{2, start};
  if (down && std::fabs(p.x - min_x) <= e) return library::CropEdgeDrag{3, start};
  if (min_x <= p.x && p.x < max_x && min_y <= p.y && p.y < max_y) {
    return library::CropMoveDrag{start};
  }
  return std::nullopt;
}

// (P.x / w, P.y / h) back through the render's geometry, as fractions of the full-size photo.
GeometryPoint photo_fraction(const LoadedPhoto& photo, GeometryPoint p) {
  const Preview& preview = *photo.preview;
  const GeometryPoint at =
      settings::geometry_unmap_point(preview.geometry, p.x / preview.width, p.y / preview.height);
  return {at.x / photo.image_size.width, at.y / photo.image_size.height};
}

bool in_unit_range(double v) {
  const auto f = static_cast<float>(v);
  return std::isfinite(f) && f >= 0.0f && f <= 1.0f;
}

// Spot hits, topmost (last) first and each spot's source before its centre; else a new spot
// under the press. None: the press pans.
std::optional<library::CanvasDrag> spot_press(LoadedPhoto& photo, GeometryPoint p, double zoom,
                                              bool red_eye) {
  if (!photo.preview) return std::nullopt;
  const Preview& preview = *photo.preview;
  const double full_long = std::max(photo.image_size.width, photo.image_size.height);
  const double scale =
      std::max(preview.width, preview.height) / settings::geometry_long_edge(preview.geometry);
  const double least = reach(kSpotMinimumReach, zoom);
  std::vector<settings::Spot>& spots = photo.settings.spots;
  for (std::size_t i = spots.size(); i-- > 0;) {
    const settings::Spot& spot = spots[i];
    const double r = std::max(static_cast<double>(spot.radius) * full_long * scale, least);
    const auto hits = [&](double fx, double fy) {
      const std::optional<OverlayPoint> at = map_settings_point(photo, fx, fy);
      return at && distance({at->x, at->y}, p) <= r;
    };
    const bool source =
        spot.mode != settings::SpotMode::RedEye && hits(spot.source_x, spot.source_y);
    if (source || hits(spot.x, spot.y)) {
      photo.selected_spot = i;
      return library::SpotDrag{i, source};
    }
  }

  const GeometryPoint uv = photo_fraction(photo, p);
  if (!in_unit_range(uv.x) || !in_unit_range(uv.y) || spots.size() >= kMaxCanvasSpots) {
    return std::nullopt;
  }
  settings::Spot spot;
  spot.x = static_cast<float>(uv.x);
  spot.y = static_cast<float>(uv.y);
  spot.radius = photo.spot_size;
  spot.mode = red_eye            ? settings::SpotMode::RedEye
              : photo.spot_clone ? settings::SpotMode::Clone
                                 : settings::SpotMode::Heal;
  spot.source_x = spot.x;
  spot.source_y = spot.y;
  if (!red_eye && photo.source_image && photo.source_image->image) {
    const render::SpotSource found = render::find_spot_source(
        render::ConstImageView(*photo.source_image->image), spot.x, spot.y, spot.radius);
    spot.source_x = found.x;
    spot.source_y = found.y;
  }
  spot.feather = 50;
  spot.opacity = 100;
  spots.push_back(spot);
  photo.selected_spot = spots.size() - 1;
  photo.rerender = true;
  return library::SpotDrag{spots.size() - 1, false};
}

using library::selected_mask;

// A handle of the selected mask under the press, else a new stroke on a brush mask. None: the
// press pans.
std::optional<library::CanvasDrag> mask_press(Editor& editor, GeometryPoint p, double zoom,
                                              bool alt) {
  LoadedPhoto& photo = *editor.state.loaded_photo;
  settings::Mask* mask = selected_mask(photo);
  if (mask == nullptr) return std::nullopt;
  const std::vector<OverlayPoint> handles = map_overlay_points(editor);
  const double r = reach(kHandleReach, zoom);
  for (std::size_t i = 0; i < handles.size(); ++i) {
    if (distance({handles[i].x, handles[i].y}, p) <= r) {
      return library::MaskHandleDrag{mask->id,
                                     static_cast<std::uint8_t>(std::min<std::size_t>(i, 255))};
    }
  }
  auto* brush = std::get_if<settings::Area::Brush>(&mask->area.shape);
  if (brush == nullptr || !photo.preview) return std::nullopt;
  const GeometryPoint uv = photo_fraction(photo, p);
  if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) return std::nullopt;
  if (brush->strokes.size() >= kMaxBrushStrokes) return std::nullopt;
  settings::Stroke stroke;
  stroke.points = {{static_cast<float>(uv.x), static_cast<float>(uv.y)}};
  stroke.size = photo.brush_size;
  stroke.feather = photo.brush_feather;
  stroke.flow = 100;
  stroke.erase = photo.brush_erase || alt;
  brush->strokes.push_back(std::move(stroke));
  photo.rerender = true;
  return library::BrushDrag{mask->id};
}

// The window position of a canvas point: the pan compares it with the window positions of
// the moves that follow.
gui::Point<float> window_point(const canvas::view::TileCanvas& canvas, gui::Point<float> at) {
  const canvas::view::BoundsCell& laid_out = *canvas.element_bounds;
  return laid_out ? at + laid_out->origin : at;
}

}  // namespace

void on_canvas_press(Editor& editor, gui::Point<float> position, gui::Modifiers modifiers,
                     int click_count, gui::Window& window, gui::Context<Editor>& cx) {
  window.focus(editor.photos_focus);
  if (!editor.state.loaded_photo) return;
  library::EditorState& state = editor.state;
  const bool tool_open = state.mode == library::Mode::Edit && state.tool != EditTool::None;
  if (click_count >= 2 && !tool_open) {
    toggle_actual_size(editor, cx);
    return;
  }

  const canvas::view::TileCanvas& canvas = editor.canvas.read(cx);
  const canvas::view::ViewPoint image =
      canvas::view::screen_to_image(canvas.view, position.x, position.y);
  const GeometryPoint p{image.x, image.y};
  const double zoom = canvas.view.transform.zoom;

  LoadedPhoto& photo = *state.loaded_photo;
  settings::Settings before = photo.settings;
  std::optional<library::CanvasDrag> drag;
  const EditTool acting = tool_open ? state.tool : EditTool::None;
  switch (acting) {
    case EditTool::Crop:
      drag = crop_hit(photo, p, zoom);
      break;
    case EditTool::Spots:
    case EditTool::RedEye:
      drag = spot_press(photo, p, zoom, acting == EditTool::RedEye);
      break;
    case EditTool::Masks:
      drag = mask_press(editor, p, zoom, modifiers.alt);
      break;
    case EditTool::None:
      break;
  }

  if (!drag) {
    // A pan leaves the start settings empty, so its release saves nothing.
    const gui::Point<float> start = window_point(canvas, position);
    photo.canvas_drag = library::PanDrag{start.x, start.y};
    cx.notify();
    return;
  }
  // A new spot or stroke is in the settings already: the preview shows it during the drag.
  const bool added = std::holds_alternative<library::BrushDrag>(*drag) ||
                     photo.settings.spots.size() != before.spots.size();
  photo.drag_start_settings = std::move(before);
  photo.canvas_drag = *drag;
  if (added) refresh_preview(editor, cx);
  cx.notify();
}

void canvas_wheel_update(Editor& editor, const gui::ScrollWheelEvent& event,
                         gui::Point<float> position, gui::Window&, gui::Context<Editor>& cx) {
  double dx = event.delta.value.x;
  double dy = event.delta.value.y;
  if (event.delta.kind == gui::ScrollDelta::Kind::Lines) {
    dx *= kWheelLinePixels;
    dy *= kWheelLinePixels;
  }
  const window::WheelInput wheel{
      .dx = dx, .dy = dy, .x = position.x, .y = position.y, .modifiers = event.modifiers};
  editor.canvas.update(cx, [&](canvas::view::TileCanvas& canvas, window::CanvasContext& ccx) {
    window::canvas_wheel(canvas, wheel, ccx);
  });
}

void canvas_pinch_update(Editor& editor, float delta, gui::Point<float> position, gui::Window&,
                         gui::Context<Editor>& cx) {
  editor.canvas.update(cx, [&](canvas::view::TileCanvas& canvas, window::CanvasContext& ccx) {
    window::canvas_pinch_zoom(canvas, delta, position.x, position.y, ccx);
  });
}

void toggle_help(Editor& editor, gui::Window&, gui::Context<Editor>& cx) {
  editor.help_open = !editor.help_open;
  cx.notify();
}

// Dropped files open as the start screen's do.
void open_dropped_paths(Editor& editor, std::vector<std::filesystem::path> paths,
                        gui::Window& window, gui::Context<Editor>& cx) {
  open_sample_library(editor, paths, window, cx);
}

}  // namespace photo_app::editor
