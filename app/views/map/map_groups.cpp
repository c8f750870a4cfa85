#include "app/views/map/map_groups.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace photo_app::editor {

namespace {

// A hair wider than the radius, so that two points within the radius never lie more than one
// cell apart, whatever the rounding of the division.
constexpr double kCell = kGroupRadius * (1 + 1e-9);

std::int64_t cell_of(double v) {
  const double c = std::floor(v / kCell);
  // Far-off or broken coordinates share the edge cells; the distance test still decides.
  return static_cast<std::int64_t>(std::clamp(c, -1e15, 1e15));
}

std::uint64_t key_of(std::int64_t cx, std::int64_t cy) {
  return static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(cy);
}

struct Building {
  double sum_x = 0, sum_y = 0;
  double px = 0, py = 0;  // pixel centre
  std::int64_t cx = 0, cy = 0;
};

}  // namespace

std::vector<PinGroup> group_pins(std::span<const library::MapPin> pins, double scale) {
  std::vector<PinGroup> groups;
  std::vector<Building> state;
  // Cell → the groups whose pixel centre lies in it; the oldest match is picked by index.
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells;
  cells.reserve(pins.size());
  for (const library::MapPin& pin : pins) {
    const double px = pin.x * scale, py = pin.y * scale;
    const std::int64_t cx = cell_of(px), cy = cell_of(py);
    std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
    for (std::int64_t dy = -1; dy <= 1; ++dy) {
      for (std::int64_t dx = -1; dx <= 1; ++dx) {
        auto at = cells.find(key_of(cx + dx, cy + dy));
        if (at == cells.end()) continue;
        for (std::uint32_t g : at->second) {
          if (g >= best || state[g].cx != cx + dx || state[g].cy != cy + dy) continue;
          const double ex = state[g].px - px, ey = state[g].py - py;
          if (std::sqrt(ex * ex + ey * ey) <= kGroupRadius) best = g;
        }
      }
    }
    if (best == std::numeric_limits<std::uint32_t>::max()) {
      const auto index = static_cast<std::uint32_t>(groups.size());
      groups.push_back({{pin.id}, {}});
      state.push_back({pin.x, pin.y, px, py, cx, cy});
      cells[key_of(cx, cy)].push_back(index);
      continue;
    }
    PinGroup& group = groups[best];
    Building& b = state[best];
    group.ids.push_back(pin.id);
    b.sum_x += pin.x;
    b.sum_y += pin.y;
    const double n = static_cast<double>(group.ids.size());
    b.px = b.sum_x / n * scale;
    b.py = b.sum_y / n * scale;
    const std::int64_t ncx = cell_of(b.px), ncy = cell_of(b.py);
    if (ncx != b.cx || ncy != b.cy) {
      std::vector<std::uint32_t>& old = cells[key_of(b.cx, b.cy)];
      std::erase(old, best);
      b.cx = ncx, b.cy = ncy;
      cells[key_of(ncx, ncy)].push_back(best);
    }
  }
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const double n = static_cast<double>(groups[i].ids.size());
    groups[i].centre = {state[i].sum_x / n, state[i].sum_y / n};
  }
  return groups;
}

}  // namespace photo_app::editor
