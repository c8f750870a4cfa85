/*
 * Places geotagged photos on a unit square and moves a camera over it in answer to presses, drags,
 * wheel turns and clicks on pins. The arithmetic works on plain values; the commands read the
 * camera from EditorState with camera_of, compute a new one and store it through set_camera, which
 * also marks the map as positioned. recompute_map_points takes that mark away when the pins
 * change, and until a camera is set again, presses, the wheel and the zoom buttons leave it alone.
 * A pan needs map_press first, because map_drag works from the centre and pointer stored there.
 */
#include "library/map_navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_set>
#include <vector>

#include "catalog/lists.h"
#include "library/navigation.h"

namespace photo_app::library {

namespace {

// Keeps the divisions in fit_camera finite: one pin in a view 800 pixels wide gives 704 / 1e-9,
// which the clamp there brings down to kMapMaxFitScale.
constexpr double kMinExtent = 1e-9;  // of points that all lie at one place

double clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}

// Takes radians. The logarithm is 0 at the equator, which gives 0.5, and grows northwards;
// dividing by -pi turns that into a smaller y, so the northern limit lands at about 0 and the
// southern one at about 1. Callers must limit phi first.
double mercator_y(double phi) {
  return (std::log(std::tan(phi) + 1.0 / std::cos(phi)) / -std::numbers::pi + 1.0) * 0.5;
}

MapCamera camera_of(const EditorState& editor) {
  return {{editor.map_center[0], editor.map_center[1]}, editor.map_scale};
}

void set_camera(EditorState& editor, MapCamera camera) {
  editor.map_center = {camera.center.x, camera.center.y};
  editor.map_scale = camera.scale;
  editor.map_positioned = true;
}

MapPoint relative(const EditorState& editor, std::array<float, 2> pointer) {
  return {double(pointer[0]) - editor.map_origin[0], double(pointer[1]) - editor.map_origin[1]};
}

// The listed ids go into a hash set, so each geotag row costs one lookup instead of a walk over
// the list. The pins keep the order in which the query yields its rows.
std::vector<MapPin> query_pins(Library& library) {
  std::vector<MapPin> pins;
  if (library.photos.empty()) return pins;
  std::unordered_set<std::int64_t> listed;
  listed.reserve(library.photos.size());
  for (const catalog::PhotoRow& row : library.photos) listed.insert(row.id);
  auto query = library.catalog.connection().prepare(catalog::geotag_query);
  if (!query) return pins;
  for (;;) {
    auto row = catalog::next_geotag_row(*query);
    if (!row) return {};  // a failed step gives no pins at all, not the ones read so far
    if (!*row) break;
    const catalog::GeotagRow& g = **row;
    // The finite test is needed beside the range tests: NaN compares false with both limits and
    // would pass them.
    if (!std::isfinite(g.lat) || !std::isfinite(g.lon) || std::abs(g.lat) > 90 ||
        std::abs(g.lon) > 180 || !listed.contains(g.id)) {
      continue;
    }
    const MapPoint p = pin_projection(g.lat, g.lon);
    pins.push_back({g.id, p.x, p.y});
  }
  return pins;
}

}  // namespace

// Latitude 0 and longitude 90 give x = 270 / 360 = 0.75 and y = 0.5.
MapPoint pin_projection(double lat, double lon) {
  const double lambda = std::clamp(lon, -180.0, 180.0);
  const double phi = std::clamp(lat, -kPinLatitudeLimit, kPinLatitudeLimit) * kDegreesToRadians;
  return {(lambda + 180.0) / 360.0, mercator_y(phi)};
}

// Longitude comes first here, the reverse of pin_projection. A NaN input stays NaN in the result,
// because the comparisons are false and std::max then returns its first argument; fit_camera skips
// such coordinates.
MapPoint outline_projection(double lon, double lat) {
  const double phi = lat > kOutlineLatitudeLimit
                         ? kOutlineLatitudeLimitRadians
                         : std::max(lat, -kOutlineLatitudeLimit) * kDegreesToRadians;
  const double x = lon > 180.0 ? 1.0 : (std::max(lon, -180.0) + 180.0) / 360.0;
  return {x, mercator_y(phi)};
}

MapCamera fit_camera(std::span<const MapPoint> points, std::optional<std::array<float, 2>> view) {
  const std::array<float, 2> v = view.value_or(std::array<float, 2>{0, 0});
  // `!(v > 0)` also takes a size that is no number as unknown.
  if (points.empty() || !(v[0] > 0) || !(v[1] > 0)) {
    // At a scale equal to the view's width the whole square spans the view exactly once. Without a
    // view the width is 0, so kMapMinScale results.
    return {{0.5, 0.5}, std::max(double(v[0]), kMapMinScale)};
  }
  constexpr double inf = std::numeric_limits<double>::infinity();
  double x0 = inf, y0 = inf, x1 = -inf, y1 = -inf;
  for (const MapPoint& p : points) {
    // The axes are tested apart, so a point with one NaN coordinate still widens the box on its
    // other axis.
    if (!std::isnan(p.x)) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    if (!std::isnan(p.y)) y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  // An axis without a single usable value keeps its starting bounds, infinity above minus
  // infinity.
  if (x0 > x1 || y0 > y1) return {{0.5, 0.5}, std::max(double(v[0]), kMapMinScale)};
  // The smaller of the two scales wins so that both axes fit: a box 0.5 wide and 0.2 high in a
  // view of 896 × 496 gives 800 / 0.5 = 1600 and 400 / 0.2 = 2000, hence 1600. A view smaller than
  // the margin counts as 1 pixel, which keeps the scale positive.
  const double sx = std::max(v[0] - kMapFitMargin, 1.0) / std::max(x1 - x0, kMinExtent);
  const double sy = std::max(v[1] - kMapFitMargin, 1.0) / std::max(y1 - y0, kMinExtent);
  return {{(x0 + x1) / 2, (y0 + y1) / 2},
          std::clamp(std::min(sx, sy), kMapMinScale, kMapMaxFitScale)};
}

MapCamera zoom_camera(MapCamera camera, double factor, MapPoint at, std::array<float, 2> view) {
  const double scale = std::clamp(camera.scale * factor, kMapMinScale, kMapMaxScale);
  // The world point under `at` is centre + d / old scale, and the new centre is that point minus d
  // / new scale. With centre 0.5, scale 1000, factor 2 and a pointer 100 pixels right of the
  // middle, the centre becomes 0.5 + 0.1 - 0.05 = 0.55, and the point 0.6 is still 100 pixels
  // away.
  const double dx = at.x - view[0] / 2.0, dy = at.y - view[1] / 2.0;
  return {{clamp01(camera.center.x + dx / camera.scale - dx / scale),
           clamp01(camera.center.y + dy / camera.scale - dy / scale)},
          scale};
}

MapPoint pan_center(MapPoint start_center, std::array<float, 2> start_pointer,
                    std::array<float, 2> pointer, double scale) {
  return {clamp01(start_center.x - (double(pointer[0]) - start_pointer[0]) / scale),
          clamp01(start_center.y - (double(pointer[1]) - start_pointer[1]) / scale)};
}

std::optional<std::array<float, 2>> map_view_size(const EditorState& editor) {
  if (!editor.map_laid_out) return std::nullopt;
  return editor.map_size;
}

bool recompute_map_points(EditorState& editor) {
  if (!editor.library) return false;
  Library& library = *editor.library;
  if (editor.map_points_valid && editor.map_points_revision == library.view_revision &&
      editor.map_points_list_len == library.photos.size()) {
    return false;
  }
  std::vector<MapPin> pins = query_pins(library);
  // Changed pins go into a new vector, so a holder of the old pointer keeps an unchanged list. The
  // first run finds no vector and stores its result even when it is empty.
  if (!editor.map_points || pins != *editor.map_points) {
    editor.map_points = std::make_shared<const std::vector<MapPin>>(std::move(pins));
    editor.map_positioned = false;
  }
  editor.map_points_valid = true;
  editor.map_points_revision = library.view_revision;
  editor.map_points_list_len = library.photos.size();
  return true;
}

void fit_map_to_points(EditorState& editor) {
  std::vector<MapPoint> points;
  if (editor.map_points) {
    points.reserve(editor.map_points->size());
    for (const MapPin& pin : *editor.map_points) points.push_back({pin.x, pin.y});
  }
  set_camera(editor, fit_camera(points, map_view_size(editor)));
}

void map_press(EditorState& editor, LibraryHost& host, std::array<float, 2> pointer,
               std::uint32_t clicks) {
  if (editor.map_positioned) {
    if (clicks >= 2 && editor.map_laid_out) {
      set_camera(editor,
                 zoom_camera(camera_of(editor), 2.0, relative(editor, pointer), editor.map_size));
    }
    // The drag starts from the camera after the zoom: an origin taken before it would pan the
    // old centre at the new scale, so the first move after a double click would undo the zoom.
    editor.map_drag_origin = editor.map_center;
    editor.map_drag_start = pointer;
    editor.map_drag = MapDrag::Pressed;
  }
  host.notify();
}

void map_drag(EditorState& editor, LibraryHost& host, std::array<float, 2> pointer,
              bool left_held) {
  if (!left_held || editor.map_drag == MapDrag::None) return;
  const MapPoint c = pan_center({editor.map_drag_origin[0], editor.map_drag_origin[1]},
                                editor.map_drag_start, pointer, editor.map_scale);
  editor.map_center = {c.x, c.y};
  // A first move after the press, however small, turns Pressed into Dragging.
  editor.map_drag = MapDrag::Dragging;
  editor.map_positioned = true;
  host.notify();
}

void map_release(EditorState& editor, LibraryHost& host) {
  editor.map_drag = MapDrag::None;
  host.notify();
}

void map_wheel(EditorState& editor, LibraryHost& host, std::array<float, 2> pointer, double dy) {
  if (!editor.map_laid_out) return;
  // The exponential of NaN is NaN, which would pass the clamp in zoom_camera and stay in the
  // camera.
  if (editor.map_positioned && std::isfinite(dy)) {
    set_camera(editor, zoom_camera(camera_of(editor), std::exp(dy / kMapWheelDivisor),
                                   relative(editor, pointer), editor.map_size));
  }
  host.notify();
}

void map_zoom_in(EditorState& editor, LibraryHost& host) {
  if (editor.map_positioned) {
    // A zero point in a zero view makes both offsets in zoom_camera 0, so the centre stays and
    // only the scale changes.
    set_camera(editor, zoom_camera(camera_of(editor), 2.0, {}, {0, 0}));
  }
  host.notify();
}

void map_zoom_out(EditorState& editor, LibraryHost& host) {
  if (editor.map_positioned) {
    set_camera(editor, zoom_camera(camera_of(editor), 0.5, {}, {0, 0}));
  }
  host.notify();
}

void map_fit(EditorState& editor, LibraryHost& host) {
  fit_map_to_points(editor);
  host.notify();
}

void map_pin_click(EditorState& editor, LibraryHost& host, std::span<const std::int64_t> ids,
                   std::uint32_t clicks) {
  if (!editor.library) {
    host.notify();
    return;
  }
  Library& library = *editor.library;
  if (ids.size() == 1) {
    // Stored before set_mode, because entering Edit loads library.current.
    library.selection = {ids[0]};
    library.current = ids[0];
    library.anchor = ids[0];
    if (clicks >= 2) set_mode(editor, host, Mode::Edit);
    host.notify();
    return;
  }
  const std::unordered_set<std::int64_t> members(ids.begin(), ids.end());
  std::vector<MapPoint> points;
  if (editor.map_points) {
    for (const MapPin& pin : *editor.map_points) {
      if (members.contains(pin.id)) points.push_back({pin.x, pin.y});
    }
  }
  const MapCamera candidate = fit_camera(points, map_view_size(editor));
  // At map_scale 1000 the group's fit must exceed 1010. Pins that share one place fit at
  // kMapMaxFitScale in a laid-out view, so the first click zooms there and the next one, finding
  // no closer fit, selects them.
  if (candidate.scale > kMapGroupZoomThreshold * editor.map_scale) {
    set_camera(editor, candidate);
  } else {
    library.selection.assign(ids.begin(), ids.end());
    library.current = ids.empty() ? std::nullopt : std::optional<std::int64_t>(ids.front());
  }
  host.notify();
}

}  // namespace photo_app::library
