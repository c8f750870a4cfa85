// The map's pin groups: nearby pins shown as one marker. The walk is greedy in pin order: a
// pin joins the oldest group whose pixel centre lies within kGroupRadius of it (the centre
// then moves to the members' mean), else it starts a group of its own. Groups depend on the
// scale only, so panning never regroups.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "library/map_navigation.h"
#include "library/map_state.h"

namespace photo_app::editor {

// Pixels within which a pin joins a group.
inline constexpr double kGroupRadius = 22.0;

struct PinGroup {
  std::vector<std::int64_t> ids;  // in pin order
  library::MapPoint centre;       // the members' mean, world units
};

// The groups of `pins` at `scale`. Groups are looked up in cells of kGroupRadius pixels, so
// each pin is tested against the groups of nine cells, not all groups; the result is the one
// of testing every group in order.
std::vector<PinGroup> group_pins(std::span<const library::MapPin> pins, double scale);

// The groups last made, kept by the map view for the pins and scale they were made for.
struct PinGroupsCache {
  library::MapPins pins;
  double scale = 0;
  std::shared_ptr<const std::vector<PinGroup>> groups;
};

}  // namespace photo_app::editor
