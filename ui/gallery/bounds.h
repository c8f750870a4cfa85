// Where each element with an id lay in a gallery window's last frame, for the screenshot
// checks (ui/tests, shell/ui/tests) to find what they look at in the PNG. Header only: every
// gallery program includes it.
#pragma once

#include <string>
#include <utility>

#include "base/atomic_file.h"
#include "base/json/value.h"
#include "base/json/write.h"
#include "gui/window.h"

namespace ui_gallery {

// Writes a JSON array of {"id", "x", "y", "w", "h"} in logical pixels.
inline bool write_element_bounds(const gui::Window& window, const std::string& path) {
  base::json::Array elements;
  for (const gui::ElementSnapshot& s : window.records()) {
    elements.emplace_back(base::json::Object{{"id", s.id.to_string()},
                                             {"x", s.bounds.origin.x},
                                             {"y", s.bounds.origin.y},
                                             {"w", s.bounds.size.width},
                                             {"h", s.bounds.size.height}});
  }
  return base::write_file_atomically(path, base::json::write_pretty(std::move(elements)))
      .has_value();
}

}  // namespace ui_gallery
