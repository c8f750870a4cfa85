/*
 * Turns pointer events on the library views into library commands and builds the grid's rows. The
 * listeners own what they capture, since they run after the function that made them has returned.
 * The lambdas they pass on for the update capture by reference instead, so they must not be kept
 * beyond that call.
 */
#include "app/editor/library_listeners.h"

#include <utility>

#include "app/editor/browser_controls.h"
#include "app/views/library/grid.h"
#include "app/views/library/grid_tile.h"
#include "library/edits.h"

namespace photo_app::editor {

library::Click click_of(const gui::MouseDownEvent& event) {
  library::Click click;
  // Buttons are matched by name, so the two enums need not share numeric values. A value that
  // matches no case leaves the button as library::Click initialises it.
  switch (event.button) {
    case gui::MouseButton::Left:
      click.button = library::MouseButton::Left;
      break;
    case gui::MouseButton::Right:
      click.button = library::MouseButton::Right;
      break;
    case gui::MouseButton::Middle:
      click.button = library::MouseButton::Middle;
      break;
    case gui::MouseButton::Back:
      click.button = library::MouseButton::Back;
      break;
    case gui::MouseButton::Forward:
      click.button = library::MouseButton::Forward;
      break;
  }
  // A count of 0 or below becomes 1, while 2 stays 2. The test comes before the cast, which would
  // turn -1 into 4294967295.
  click.count = event.click_count > 0 ? static_cast<std::uint32_t>(event.click_count) : 1;
  click.control = event.modifiers.control;
  click.alt = event.modifiers.alt;
  click.shift = event.modifiers.shift;
  click.platform = event.modifiers.platform;
  return click;
}

gui::Div::MouseDownFn on_select_photo_click(gui::WeakEntity<Editor> editor, std::int64_t photo) {
  return [editor = std::move(editor), photo](const gui::MouseDownEvent& event, gui::Window& window,
                                             gui::App& app) {
    const library::Click click = click_of(event);
    with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
      library::click_photo(s, h, photo, click);
    });
  };
}

gui::Div::MouseDownFn on_filmstrip_item_click(gui::WeakEntity<Editor> editor, std::int64_t photo,
                                              bool compare, ui::SharedBoundsCell bounds) {
  return [editor = std::move(editor), photo, compare, bounds = std::move(bounds)](
             const gui::MouseDownEvent& event, gui::Window& window, gui::App& app) {
    std::optional<PressPlace> place;
    // The cell is read at the press, not at the render. A null or still empty cell leaves `place`
    // unset, and the press goes ahead without it.
    if (bounds && bounds->bounds) {
      const gui::Bounds<gui::Pixels>& b = *bounds->bounds;
      // A press at (130, 90) on an element with its origin at (100, 50) gives the place (30, 40).
      place = PressPlace{b.size, {event.position.x - b.origin.x, event.position.y - b.origin.y}};
    }
    const auto clicks = static_cast<std::uint32_t>(event.click_count > 0 ? event.click_count : 1);
    with_editor_update(editor, app, window, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
      press_library_photo(e, photo, compare, clicks, place, cx);
    });
  };
}

gui::Div::MouseDownFn stop_press_propagation() {
  return
      [](const gui::MouseDownEvent&, gui::Window& window, gui::App&) { window.stop_propagation(); };
}

gui::Div::ClickFn on_tile_star_click(gui::WeakEntity<Editor> editor, std::int64_t photo,
                                     std::uint8_t shown, std::uint8_t star) {
  return [editor = std::move(editor), photo, shown, star](const gui::ClickEvent&,
                                                          gui::Window& window, gui::App& app) {
    // Keeps the click from also reaching handlers further out.
    window.stop_propagation();
    // With `shown` at 3, star 3 gives 0 and star 4 gives 4. The comparison uses the rating
    // captured at render time, not the photo's current one.
    const std::uint8_t rating = star == shown ? 0 : star;
    with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
      (void)library::rate_tile(s, h, photo, rating);
    });
  };
}

gui::Div::ClickFn on_keywords_edit(gui::WeakEntity<Editor> editor, std::string keyword) {
  return [editor = std::move(editor), keyword = std::move(keyword)](
             const gui::ClickEvent&, gui::Window& window, gui::App& app) {
    // A local copy stays valid through the update even if that releases this listener and its
    // captures.
    const std::string text = keyword;
    with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
      (void)library::edit_keywords(s, h, text);
    });
  };
}

GridRows on_grid_tile_render(const GridState& grid, gui::Range range, gui::Window& window,
                             gui::App& app) {
  GridRows rows;
  // The strong handle keeps the Editor alive until the rows are built.
  std::optional<gui::Entity<Editor>> strong = grid.editor.upgrade();
  if (!strong) return rows;
  // The thumbnail read may start a background load, which needs the Editor's host: the rows
  // are built inside an update of the Editor, which the list's layout is not part of.
  strong->update(app, [&](Editor& editor, gui::Context<Editor>& cx) {
    for (gui::AnyElement& row : grid_tile(grid, editor, range.start, range.end, window, cx))
      rows.push_back(std::move(row));
  });
  return rows;
}

}  // namespace photo_app::editor
