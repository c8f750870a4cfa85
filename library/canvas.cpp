#include "library/canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

// Four neighbouring reads' corner pixels, packed as the picture holds them.
struct Corners {
  __m128i top_left, top_right, bottom_left, bottom_right;
};

struct Weights {
  __m128 wx, vx, wy, vy;
};

// One colour of four reads, in the single read's order of operations, truncated and left at
// bit kShift. The colour is not shifted down: it is read as its byte times 2^kShift, and every
// product and sum (and the rounding half) then carries that power of two exactly, so the
// truncated value shifted down is the single read's. Bytes and weights in 0..1 keep the colour
// between 0.5 and a rounding step above 255.5, so the mask stands for the single read's
// saturating packs.
template <int kShift>
__m128i blend_channel(const Corners& c, const Weights& w) {
  const __m128i mask = _mm_set1_epi32(0xff << kShift);
  const auto colour = [mask](__m128i pixels) {
    return _mm_cvtepi32_ps(_mm_and_si128(pixels, mask));
  };
  const __m128 bottom =
      _mm_add_ps(_mm_mul_ps(colour(c.bottom_right), w.wx), _mm_mul_ps(colour(c.bottom_left), w.vx));
  const __m128 top =
      _mm_add_ps(_mm_mul_ps(colour(c.top_right), w.wx), _mm_mul_ps(colour(c.top_left), w.vx));
  const __m128 half = _mm_set1_ps(0.5f * static_cast<float>(1 << kShift));
  return _mm_and_si128(_mm_cvttps_epi32(_mm_add_ps(
                           _mm_add_ps(_mm_mul_ps(bottom, w.wy), _mm_mul_ps(top, w.vy)), half)),
                       mask);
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

namespace {

bool readable(const Rgba8View& image) {
  return image.width != 0 && image.height != 0 &&
         std::uint64_t{image.width} * image.height <= image.bytes.size() / 4;
}

// The vector path reads each pixel pair (x0, x0 + 1) with one 8-byte load and keeps column
// numbers in signed 32-bit lanes: a picture one pixel wide, or wider than those lanes hold,
// takes the single reads.
bool pairs_readable(std::uint32_t width) {
  return width >= 2 && width <= std::uint32_t{std::numeric_limits<std::int32_t>::max()};
}

}  // namespace

BilinearColumns::BilinearColumns(const Rgba8View& image, double x, double step, std::size_t count)
    : x_(x), step_(step), width_(image.width) {
  if (!readable(image) || !pairs_readable(image.width)) return;
  const std::size_t groups = count / 4;
  columns_.resize(groups * 4);
  weights_.resize(groups * 4);
  const __m128d start = _mm_set1_pd(x);
  const __m128d stride = _mm_set1_pd(step);
  const __m128d half = _mm_set1_pd(0.5);
  const __m128d zero = _mm_setzero_pd();
  const __m128d last_column = _mm_set1_pd(static_cast<double>(image.width - 1));
  // The pair read starts at most one column before the last. On the last column itself (fx 0
  // there) it reads p(w-2)·0 + p(w-1)·1 in place of p(w-1)·0 + p(w-1)·1: both are exactly
  // p(w-1), since every term is a byte times a weight in 0..1.
  const __m128d last_pair = _mm_set1_pd(static_cast<double>(image.width - 2));
  const __m128d two = _mm_set1_pd(2.0);
  __m128d index = _mm_set_pd(1.0, 0.0);
  for (std::size_t i = 0; i + 2 <= groups * 4; i += 2) {
    // The single read's order: the position, minus 0.5, clamped (max first, so that a NaN
    // lands on 0), truncated.
    const __m128d position = _mm_add_pd(start, _mm_mul_pd(index, stride));
    const __m128d xs = _mm_min_pd(_mm_max_pd(_mm_sub_pd(position, half), zero), last_column);
    const __m128d base = _mm_min_pd(_mm_cvtepi32_pd(_mm_cvttpd_epi32(xs)), last_pair);
    index = _mm_add_pd(index, two);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(columns_.data() + i), _mm_cvttpd_epi32(base));
    _mm_storel_pi(reinterpret_cast<__m64*>(weights_.data() + i),
                  _mm_cvtpd_ps(_mm_sub_pd(xs, base)));
  }
}

void sample_bilinear_row(const Rgba8View& image, const BilinearColumns& columns, double y,
                         std::span<std::uint32_t> out) noexcept {
  if (!readable(image)) {
    std::fill(out.begin(), out.end(), 0U);
    return;
  }
  std::size_t i = 0;
  // Columns worked out for a picture of another width do not fit this one.
  if (columns.width_ == image.width && pairs_readable(image.width)) {
    // The y half of the single read, once for the row.
    const double last_row = static_cast<double>(image.height - 1);
    const double v = y - 0.5;
    const double ys = v > 0 ? (v < last_row ? v : last_row) : 0.0;
    const auto y0 = static_cast<std::uint32_t>(ys);
    const std::uint32_t y1 = y0 + 1 < image.height ? y0 + 1 : image.height - 1;
    const auto fy = static_cast<float>(ys - y0);
    const std::uint8_t* row0 = image.bytes.data() + std::size_t{4} * image.width * y0;
    const std::uint8_t* row1 = image.bytes.data() + std::size_t{4} * image.width * y1;

    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 wy = _mm_set1_ps(fy);
    const __m128 vy = _mm_sub_ps(one, wy);
    const __m128i opaque = _mm_set1_epi32(static_cast<std::int32_t>(0xff000000u));

    // Four pixels' pairs from one row: the left pixels and the right ones, each packed.
    const auto pairs = [](const std::uint8_t* row, const std::int32_t* at, __m128i& left,
                          __m128i& right) {
      const auto pair = [row](std::int32_t column) {
        return _mm_loadl_epi64(
            reinterpret_cast<const __m128i*>(row + 4 * static_cast<std::size_t>(column)));
      };
      const __m128 a = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(at[0]), pair(at[1])));
      const __m128 b = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(at[2]), pair(at[3])));
      left = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
      right = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    };

    const std::size_t vectored = std::min(out.size(), columns.columns_.size());
    for (; i + 4 <= vectored; i += 4) {
      const __m128 wx = _mm_loadu_ps(columns.weights_.data() + i);
      const __m128 vx = _mm_sub_ps(one, wx);
      Corners corners;
      pairs(row0, columns.columns_.data() + i, corners.top_left, corners.top_right);
      pairs(row1, columns.columns_.data() + i, corners.bottom_left, corners.bottom_right);
      const Weights weights{wx, vx, wy, vy};
      const __m128i pixels = _mm_or_si128(
          _mm_or_si128(blend_channel<0>(corners, weights), blend_channel<8>(corners, weights)),
          _mm_or_si128(blend_channel<16>(corners, weights), opaque));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data() + i), pixels);
    }
  }
  for (; i < out.size(); ++i) {
    out[i] = sample_bilinear(image, columns.x_ + static_cast<double>(i) * columns.step_, y);
  }
}

void sample_bilinear_row(const Rgba8View& image, double x, double step, double y,
                         std::span<std::uint32_t> out) noexcept {
  sample_bilinear_row(image, BilinearColumns(image, x, step, out.size()), y, out);
}

}  // namespace photo_app::library
