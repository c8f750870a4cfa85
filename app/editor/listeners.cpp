/*
 * Lets the wheel pan the loupe. The layout callback writes the element's size into a shared cell
 * and the wheel callback reads it, so the pan follows the latest layout.
 */
#include "app/editor/listeners.h"

#include <memory>
#include <optional>

#include "gui/scroll.h"
#include "gui/window.h"
#include "library/photo_list.h"

namespace photo_app::editor {

// Both axes scale alike: at 20 pixels a line, a delta of (0, -3) lines becomes (0, -60) pixels.
gui::Point<> wheel_pixels(const gui::ScrollDelta& delta) {
  if (delta.kind != gui::ScrollDelta::Kind::Lines) return delta.value;
  return {delta.value.x * gui::scroll_line_height, delta.value.y * gui::scroll_line_height};
}

gui::Div on_loupe_scroll_wheel(gui::Div loupe, gui::WeakEntity<Editor> editor) {
  // The size of the last layout, shared by the two callbacks of this element.
  auto laid_out = std::make_shared<std::optional<gui::Size<>>>();
  return std::move(loupe)
      .on_layout([laid_out](gui::Bounds<gui::Pixels> bounds, gui::Window&, gui::App&) {
        *laid_out = bounds.size;
      })
      .on_scroll_wheel([laid_out, editor = std::move(editor)](const gui::ScrollWheelEvent& event,
                                                              gui::Window& window, gui::App& app) {
        if (!*laid_out) return;
        const gui::Point<> d = wheel_pixels(event.delta);
        const gui::Size<> size = **laid_out;
        with_editor_library(editor, app, window,
                            [&](library::EditorState& s, library::LibraryHost& h) {
                              // Arguments go axis by axis, each delta followed by its own side; a
                              // swapped pair could compile unnoticed.
                              library::pan_compare_zoom(s, h, d.x, size.width, d.y, size.height);
                            });
      });
}

}  // namespace photo_app::editor
