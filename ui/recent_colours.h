// The kit's memory of recently used colours: six slots, newest first, each empty or one RGB
// colour. The kit does not keep them itself; the application installs a RecentColourStore as
// an app global whose two functions read and replace them wherever the application keeps its
// preferences.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace gui {
class App;
}

namespace ui {

struct RecentColour {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const RecentColour&) const = default;
};

using RecentColours = std::array<std::optional<RecentColour>, 6>;

struct RecentColourStore {
  RecentColours (*load_recent_colours)(const gui::App& app) = nullptr;
  void (*save_recent_colours)(const RecentColours& colours, gui::App& app) = nullptr;
};

}  // namespace ui
