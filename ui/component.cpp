#include "ui/component.h"

#include <algorithm>
#include <cmath>

#include "gui/app.h"
#include "gui/text_system.h"
#include "gui/window.h"
#include "ui/theme/palette.h"

namespace ui {

gui::StyleRefinement FocusRing::operator()(gui::StyleRefinement s) const {
  return std::move(s).shadow(
      {{palette.background, {0, 0}, 0, 2}, {palette.focus_ring, {0, 0}, 0, 4}});
}

gui::FocusHandle element_focus_handle(const gui::ElementId& id, gui::Window& window,
                                      gui::App& app) {
  // Kept as the element's own state, not in an entity: nothing ever changes the handle, so
  // nothing needs to observe it, and a frame reads it with one lookup.
  return window.with_id(id, [&] {
    return window.with_element_state<gui::FocusHandle>(
        [&](std::optional<gui::FocusHandle> kept, gui::Window&) {
          gui::FocusHandle handle = kept ? std::move(*kept) : app.focus_handle().tab_stop(true);
          return std::pair<gui::FocusHandle, gui::FocusHandle>{handle, std::move(handle)};
        });
  });
}

std::optional<std::size_t> step_index_for_key(std::string_view key, std::size_t index,
                                              std::size_t count) {
  if (count == 0) return std::nullopt;
  const std::size_t last = count - 1;
  std::size_t next;
  if (key == "up" || key == "left") {
    // An index beyond the list comes back to its end, never to an item it does not have.
    next = index == 0 ? 0 : std::min(index - 1, last);
  } else if (key == "down" || key == "right") {
    next = index >= last ? last : index + 1;
  } else if (key == "home") {
    next = 0;
  } else if (key == "end") {
    next = last;
  } else {
    return std::nullopt;
  }
  if (next == index) return std::nullopt;
  return next;
}

float measure_text_width(std::string_view text, float font_size, float weight, float padding,
                         gui::Window& window) {
  const gui::TextStyle& style = window.text_style();
  const gui::Font font{style.family, weight};
  const gui::LineMetrics line = window.text_system().shape_line(text, font, font_size);
  return std::ceil(line.width) + 1 + 2 * padding;
}

gui::Canvas<std::monostate> bounds_probe(SharedBoundsCell cell) {
  return gui::canvas([cell = std::move(cell)](gui::Bounds<gui::Pixels> bounds, gui::Window&,
                                              gui::App&) { cell->bounds = bounds; },
                     [](gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) {});
}

}  // namespace ui
