// The map view's state kept in the Editor: the photos' positions (pins) with the list they were
// computed for, and the drag under way. World units run 0..1 across (longitude −180..180) and
// down (north to south, Web-Mercator spacing); the camera's scale is logical pixels per world
// unit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace photo_app::library {

// A photo's position on the map.
struct MapPin {
  std::int64_t id = 0;
  double x = 0;
  double y = 0;
  friend bool operator==(const MapPin&, const MapPin&) = default;
};

using MapPins = std::shared_ptr<const std::vector<MapPin>>;

enum class MapDrag : std::uint8_t { Pressed = 0, Dragging = 1, None = 2 };

}  // namespace photo_app::library
