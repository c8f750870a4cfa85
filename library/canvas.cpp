#include "library/canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "settings/geometry.h"

namespace photo_app::library {

namespace {

// clamp(v, low, high) as a crop drag bounds it; none when the bounds cross, which a start box
// narrower than twice the minimum gives (std::clamp must never see them so).
std::optional<float> bounded(float v, float low, float high) {
  if (!(low <= high)) return std::nullopt;
  return std::clamp(v, low, high);
}

// The box after a corner or an edge drag by (dx, dy) from `start`; none when the move is to be
// ignored.
std::optional<settings::Crop> dragged_box(const settings::Crop& start, int corner, int edge,
                                          float dx, float dy) {
  settings::Crop box = start;
  const float m = kCropDragMinimum;
  // A side the drag moves takes its bounded value; crossed bounds void the whole move.
  const auto side = [](bool moves, float& out, std::optional<float> value) {
    if (!moves) return true;
    if (value) out = *value;
    return value.has_value();
  };
  const bool done = side(corner == 0 || corner == 3 || edge == 3, box.left,
                         bounded(start.left + dx, 0, start.right - m)) &&
                    side(corner == 0 || corner == 1 || edge == 0, box.top,
                         bounded(start.top + dy, 0, start.bottom - m)) &&
                    side(corner == 1 || corner == 2 || edge == 1, box.right,
                         bounded(start.right + dx, start.left + m, 1)) &&
                    side(corner == 2 || corner == 3 || edge == 2, box.bottom,
                         bounded(start.bottom + dy, start.top + m, 1));
  if (!done) return std::nullopt;
  return box;
}

// The aspect rule of a corner or edge drag: the box takes the pixel ratio `ratio` on a preview
// of `preview_ratio` (width / height); a corner drag keeps the opposite corner, an edge drag
// the top-left one. None when the box would leave the frame.
std::optional<settings::Crop> with_aspect(settings::Crop box, float ratio, float preview_ratio,
                                          int corner) {
  const float q = ratio / preview_ratio;
  const float height = std::min((box.right - box.left) / q, 1.0f);
  const float width = height * q;
  switch (corner) {
    case 0:
      box.left = box.right - width;
      box.top = box.bottom - height;
      break;
    case 1:
      box.right = box.left + width;
      box.top = box.bottom - height;
      break;
    case 3:
      box.left = box.right - width;
      box.bottom = box.top + height;
      break;
    default:  // corner 2, and every edge drag
      box.right = box.left + width;
      box.bottom = box.top + height;
      break;
  }
  const bool inside = box.left >= 0 && box.top >= 0 && box.right <= 1 && box.bottom <= 1;
  if (!inside) return std::nullopt;
  return box;
}

// The crop drags: writes the new box into the working settings, or leaves them when the move
// is ignored.
void drag_crop(LoadedPhoto& photo, const CropDragStart& start, int corner, int edge, bool move,
               double px, double py) {
  const Preview& preview = *photo.preview;
  const auto dx = static_cast<float>((px - start.x) / preview.width);
  const auto dy = static_cast<float>((py - start.y) / preview.height);
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  const settings::Crop& l = start.box;
  std::optional<settings::Crop> box;
  if (move) {
    const float w = l.right - l.left;
    const float h = l.bottom - l.top;
    settings::Crop moved = l;
    moved.left = std::min(std::max(l.left + dx, 0.0f), 1 - w);
    moved.top = std::min(std::max(l.top + dy, 0.0f), 1 - h);
    moved.right = moved.left + w;
    moved.bottom = moved.top + h;
    box = moved;
  } else {
    box = dragged_box(l, corner, edge, dx, dy);
    if (box && photo.crop_aspect) {
      const auto preview_ratio = static_cast<float>(preview.width / preview.height);
      box = with_aspect(*box, *photo.crop_aspect, preview_ratio, corner);
    }
  }
  if (!box) return;
  settings::Crop& crop = photo.settings.crop;
  crop.left = box->left;
  crop.top = box->top;
  crop.right = box->right;
  crop.bottom = box->bottom;
}

void drag_spot(LoadedPhoto& photo, const SpotDrag& drag, float px, float py) {
  if (drag.index >= photo.settings.spots.size()) return;
  settings::Spot& spot = photo.settings.spots[drag.index];
  const float x = std::clamp(px, 0.0f, 1.0f);
  const float y = std::clamp(py, 0.0f, 1.0f);
  if (drag.source) {
    spot.source_x = x;
    spot.source_y = y;
    return;
  }
  if (spot.mode != settings::SpotMode::RedEye) {
    spot.source_x = std::clamp(spot.source_x + (x - spot.x), 0.0f, 1.0f);
    spot.source_y = std::clamp(spot.source_y + (y - spot.y), 0.0f, 1.0f);
  }
  spot.x = x;
  spot.y = y;
}

settings::Mask* find_mask(settings::Settings& s, std::uint32_t id) {
  const auto at = std::find_if(s.masks.begin(), s.masks.end(),
                               [id](const settings::Mask& m) { return m.id == id; });
  return at == s.masks.end() ? nullptr : &*at;
}

void drag_handle(LoadedPhoto& photo, const MaskHandleDrag& drag, float px, float py) {
  settings::Mask* mask = find_mask(photo.settings, drag.mask);
  if (mask == nullptr) return;
  if (auto* linear = std::get_if<settings::Area::Linear>(&mask->area.shape)) {
    if (drag.handle == 0) {
      linear->x0 = px;
      linear->y0 = py;
    } else {
      linear->x1 = px;
      linear->y1 = py;
    }
  } else if (auto* radial = std::get_if<settings::Area::Radial>(&mask->area.shape)) {
    // Radii count in fractions of the photo's longer side.
    const auto width = static_cast<float>(photo.image_size.width);
    const auto height = static_cast<float>(photo.image_size.height);
    const float longer = std::max({width, height, 1.0f});
    if (drag.handle == 0) {
      radial->cx = px;
      radial->cy = py;
    } else if (drag.handle == 1) {
      radial->rx = std::max(std::fabs(px - radial->cx) * width / longer, kRadiusDragMinimum);
    } else {
      radial->ry = std::max(std::fabs(py - radial->cy) * height / longer, kRadiusDragMinimum);
    }
  }
}

void drag_brush(LoadedPhoto& photo, const BrushDrag& drag, float px, float py) {
  settings::Mask* mask = find_mask(photo.settings, drag.mask);
  if (mask == nullptr) return;
  auto* brush = std::get_if<settings::Area::Brush>(&mask->area.shape);
  if (brush == nullptr || brush->strokes.empty()) return;
  settings::PointList& points = brush->strokes.back().points;
  if (points.size() < kStrokePointLimit) points.push_back({px, py});
}

}  // namespace

void drag_on_canvas(EditorState& editor, LibraryHost& host, const PointerMove& move) {
  if (!editor.loaded_photo || move.button == PointerButton::None) return;
  LoadedPhoto& photo = *editor.loaded_photo;
  if (std::holds_alternative<std::monostate>(photo.canvas_drag)) return;

  if (auto* pan = std::get_if<PanDrag>(&photo.canvas_drag)) {
    host.pan_canvas(move.x - pan->x, move.y - pan->y);
    pan->x = move.x;
    pan->y = move.y;
    return;
  }
  if (!photo.preview) return;

  float origin_x = 0;
  float origin_y = 0;
  if (photo.canvas_bounds && *photo.canvas_bounds) {
    origin_x = (**photo.canvas_bounds)[0];
    origin_y = (**photo.canvas_bounds)[1];
  }
  const auto [ix, iy] = host.screen_to_image(static_cast<double>(move.x - origin_x),
                                             static_cast<double>(move.y - origin_y));
  if (!std::isfinite(ix) || !std::isfinite(iy)) return;

  const CanvasDrag drag = photo.canvas_drag;
  if (const auto* corner = std::get_if<CropCornerDrag>(&drag)) {
    drag_crop(photo, corner->start, corner->corner & 3, -1, false, ix, iy);
  } else if (const auto* edge = std::get_if<CropEdgeDrag>(&drag)) {
    drag_crop(photo, edge->start, -1, edge->edge & 3, false, ix, iy);
  } else if (const auto* whole = std::get_if<CropMoveDrag>(&drag)) {
    drag_crop(photo, whole->start, -1, -1, true, ix, iy);
  } else {
    const Preview& preview = *photo.preview;
    const settings::GeometryPoint at =
        settings::geometry_unmap_point(preview.geometry, ix / preview.width, iy / preview.height);
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) return;
    const auto px = static_cast<float>(at.x / photo.image_size.width);
    const auto py = static_cast<float>(at.y / photo.image_size.height);
    if (const auto* spot = std::get_if<SpotDrag>(&drag)) {
      drag_spot(photo, *spot, px, py);
    } else if (const auto* handle = std::get_if<MaskHandleDrag>(&drag)) {
      drag_handle(photo, *handle, px, py);
    } else if (const auto* brush = std::get_if<BrushDrag>(&drag)) {
      drag_brush(photo, *brush, px, py);
    }
  }
  photo.rerender = true;
  host.refresh_preview(editor);
  host.notify();
}

namespace {

bool preview_wanted(const EditorState& editor) {
  return editor.loaded_photo && editor.loaded_photo->rerender &&
         !editor.loaded_photo->render_in_flight;
}

bool canvas_needs_preview(const EditorState& editor) {
  if (!editor.loaded_photo) return false;
  const LoadedPhoto& photo = *editor.loaded_photo;
  const bool laid_out = photo.canvas_bounds && photo.canvas_bounds->has_value();
  return photo.preview && laid_out && !photo.fitted;
}

}  // namespace

// Both conditions are checked again when the update runs: another update may come between the
// frame and it (a render finishing, the photo changing).
void schedule_preview_refresh(EditorState& editor, LibraryHost& host) {
  if (!preview_wanted(editor)) return;
  host.after_draw([](EditorState& editor, LibraryHost& host) {
    if (preview_wanted(editor)) host.refresh_preview(editor);
  });
}

void schedule_show_on_canvas(EditorState& editor, LibraryHost& host) {
  if (!canvas_needs_preview(editor)) return;
  host.after_draw([](EditorState& editor, LibraryHost& host) {
    if (canvas_needs_preview(editor)) host.show_on_canvas(editor);
  });
}

void apply_preview_render(EditorState& editor, LibraryHost& host, std::int64_t photo_id,
                          std::optional<PreviewRender> result) {
  if (!editor.loaded_photo || editor.loaded_photo->photo_id != photo_id) return;
  LoadedPhoto& photo = *editor.loaded_photo;
  photo.render_in_flight = false;
  if (result) {
    photo.preview = std::move(result->preview);
    photo.histogram = std::move(result->histogram);
    ++photo.preview_revision;
    host.show_on_canvas(editor);
    if (editor.loaded_photo && editor.loaded_photo->rerender) host.refresh_preview(editor);
  } else if (photo.rerender) {
    host.refresh_preview(editor);
  }
  host.notify();
}

}  // namespace photo_app::library
