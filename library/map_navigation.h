// The map's arithmetic and its commands. The projections turn a photo's latitude and longitude
// (or an outline point's longitude and latitude) into the unit world square; the camera maps
// that square onto the map area (`map_center` in the middle, `map_scale` pixels per world
// unit); fitting, zooming and panning move the camera within its limits. The commands are what
// the map view's pointer listeners and buttons run (map_state.h has the state); each notifies.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "library/editor_state.h"
#include "library/host.h"
#include "library/map_state.h"

namespace photo_app::library {

// Scales: the least everywhere, the most a fit may choose, the most zooming may reach (four
// doublings closer than any fit).
inline constexpr double kMapMinScale = 128.0;
inline constexpr double kMapMaxFitScale = 524'288.0;
inline constexpr double kMapMaxScale = 2'097'152.0;
// Latitudes beyond these are drawn on the edge of the square (Web-Mercator runs to infinity at
// the poles). The outline's limit is the exact one, given in radians too.
inline constexpr double kPinLatitudeLimit = 85.05112878;
inline constexpr double kOutlineLatitudeLimit = 85.0511287798066;
inline constexpr double kOutlineLatitudeLimitRadians = 1.484422229748708;
inline constexpr double kDegreesToRadians = 0.017453292519943295;
// A fit leaves this many pixels of each view dimension free (half on each side).
inline constexpr double kMapFitMargin = 96.0;
// A group click zooms only when the group's fit is more than this much closer.
inline constexpr double kMapGroupZoomThreshold = 1.01;
// The wheel zooms by e^(pixels / 200); a delta in lines counts 16 pixels a line.
inline constexpr double kMapWheelDivisor = 200.0;
inline constexpr double kMapWheelPixelsPerLine = 16.0;

struct MapPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

struct MapCamera {
  MapPoint center{0.5, 0.5};
  double scale = kMapMinScale;
  friend bool operator==(const MapCamera&, const MapCamera&) = default;
};

// A photo's position: longitude clamped to ±180, latitude to ±kPinLatitudeLimit.
MapPoint pin_projection(double lat, double lon);
// An outline point's position: the same with the outline's latitude limit.
MapPoint outline_projection(double lon, double lat);

// The camera that shows `points` in a view of `view` pixels (none or an empty size while the
// area is not laid out): the middle of their bounding box (NaN coordinates skipped) at the
// scale that leaves kMapFitMargin free, within kMapMinScale..kMapMaxFitScale; (0.5, 0.5) at
// max(view width, kMapMinScale) with no points or no view.
MapCamera fit_camera(std::span<const MapPoint> points, std::optional<std::array<float, 2>> view);

// The camera zoomed by `factor` about `at` (relative to the area's top-left corner) in a view
// of `view` pixels (0 × 0 while unknown): the scale within kMapMinScale..kMapMaxScale, the
// world point under `at` kept there unless a limit was hit, the centre within 0..1.
MapCamera zoom_camera(MapCamera camera, double factor, MapPoint at, std::array<float, 2> view);

// The centre of a pan: the start centre moved against the pointer's travel since the press
// (window pixels) at `scale`, each axis within 0..1.
MapPoint pan_center(MapPoint start_center, std::array<float, 2> start_pointer,
                    std::array<float, 2> pointer, double scale);

// The map area's size when it has been laid out.
std::optional<std::array<float, 2>> map_view_size(const EditorState& editor);

// Recomputes the pins from the library's catalogue when the library is open and the pins are
// not valid or were computed for another revision (`view_revision`) or list length: the
// listed photos with a finite position within ±90 latitude and ±180 longitude, in ascending
// id. A failing query gives no pins, kept like a result. The camera is unset only when the
// pins differ from the last ones (equal pins would fit to the same camera, and a refresh that
// moved no pin keeps the user's pan and zoom). True when the pins were recomputed.
bool recompute_map_points(EditorState& editor);

// The camera fitted to all pins ("map-fit", and the render while no camera is set).
void fit_map_to_points(EditorState& editor);

// Left press over the map area at `pointer` (window pixels): with a camera, a pan starts, and
// a second press (`clicks` ≥ 2) on a laid-out area zooms in ×2 about the pointer. Notifies.
void map_press(EditorState& editor, LibraryHost& host, std::array<float, 2> pointer,
               std::uint32_t clicks);
// Pointer move over the area: while the left button is held and a pan runs, the world point
// under the pointer at the press stays under it. Notifies only then.
void map_drag(EditorState& editor, LibraryHost& host, std::array<float, 2> pointer, bool left_held);
// Left release over the area: the pan ends. Notifies.
void map_release(EditorState& editor, LibraryHost& host);
// The wheel over the area (`dy` in pixels, positive zooms in): nothing before the first
// layout; with a camera, zooms by e^(dy / 200) about the pointer. Notifies once laid out.
void map_wheel(EditorState& editor, LibraryHost& host, std::array<float, 2> pointer, double dy);
// "map-zoom-in" and "map-zoom-out": ×2 or ÷2 about the view's middle with a camera. Notifies.
void map_zoom_in(EditorState& editor, LibraryHost& host);
void map_zoom_out(EditorState& editor, LibraryHost& host);
// "map-fit": the camera fitted to all pins. Notifies.
void map_fit(EditorState& editor, LibraryHost& host);

// A click on a pin group holding `ids` (in pin order). One photo: it alone is selected and
// current, and a double click opens it in Edit. More: the camera moves onto them when their
// fit is more than kMapGroupZoomThreshold closer; otherwise they become the selection, the
// first one current. Nothing but a notify without a library.
void map_pin_click(EditorState& editor, LibraryHost& host, std::span<const std::int64_t> ids,
                   std::uint32_t clicks);

}  // namespace photo_app::library
