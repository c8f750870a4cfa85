/*
 * Lays out the main area as a row of columns chosen by the Editor's mode and by its panel and help
 * flags. library_view first separates the map and the slideshow, which take the whole centre, from
 * the modes with side columns; for those, library_centre or edit_centre builds the middle, both
 * starting from centre_column and photos_area. Children are appended from left to right, so the
 * order of the calls is the order on screen.
 */
#include "app/views/library/library_view.h"

#include <optional>
#include <utility>

#include "app/editor/guide_panels.h"
#include "app/editor/photo_canvas.h"
#include "app/panels/history_panel.h"
#include "app/panels/inspector_panel.h"
#include "app/panels/tool_panels.h"
#include "app/preferences.h"
#include "app/views/library/edit_bar.h"
#include "app/views/library/filter_bar.h"
#include "app/views/library/grid.h"
#include "app/views/library/large_photos.h"
#include "app/views/library/slideshow.h"
#include "app/views/library/status_bar.h"
#include "app/views/map/map_view.h"
#include "app/views/sources/sources_sidebar.h"
#include "gui/div.h"
#include "gui/window.h"

namespace photo_app::editor {

namespace {

using gui::px;

// Used by both centre columns, so the focus handle and the key context sit on the same kind of
// element in Library and Edit mode. The zero minimum height lets the area shrink when the bars
// around it need the room.
gui::Div photos_area(Editor& editor) {
  return gui::div()
      .id("photos-area")
      .key_context("Photos")
      .track_focus(editor.photos_focus)
      .flex_1()
      .min_h(px(0))
      .flex();
}

// The zero minimum width lets the column become narrower than its content when the side columns
// take their share.
gui::Div centre_column() {
  return gui::div().id("centre").relative().flex_1().min_w(px(0)).h_full().flex().flex_col();
}

gui::AnyElement library_centre(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  const bool open = editor.state.library.has_value();
  // The loupe is the photo canvas of the loaded photo; compare and survey are the large
  // photos' cells.
  gui::AnyElement content;
  switch (editor.state.view) {
    case library::LibraryView::Grid:
      content = grid_view(editor, window, cx);
      break;
    case library::LibraryView::Loupe:
      content = photo_canvas(editor, window, cx);
      break;
    case library::LibraryView::Compare:
    case library::LibraryView::Survey:
      content = large_photos_view(editor, window, cx);
      break;
  }
  // The conditional operators evaluate one branch only, so toolbar_row, library_view_switch and
  // status_bar are not called without a library. Empty elements take their places, which keeps the
  // photos area the second child.
  auto column =
      centre_column()
          .child(open ? toolbar_row(editor, window, cx,
                                    library_view_switch(editor, cx.weak_entity()).into_element())
                      : gui::AnyElement(gui::div()))
          .child(photos_area(editor).child(std::move(content)))
          .child(open ? status_bar(editor, window, cx) : gui::AnyElement(gui::div()));
  // Here the overlay belongs to the whole centre column; in edit_centre it belongs to the photos
  // area alone, below the edit bar.
  if (std::optional<gui::AnyElement> overlay = guide_overlay(cx)) {
    column = std::move(column).child(std::move(*overlay));
  }
  return column;
}

gui::AnyElement edit_centre(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  auto area = photos_area(editor).relative().child(photo_canvas(editor, window, cx));
  if (std::optional<gui::AnyElement> overlay = guide_overlay(cx)) {
    area = std::move(area).child(std::move(*overlay));
  }
  // `area` is moved into the column here, so the overlay has to be added to it before this line.
  auto column = centre_column().child(edit_bar(editor, window, cx)).child(std::move(area));
  if (current_preferences(cx).filmstrip) {
    column = std::move(column).child(filmstrip(editor, window, cx));
  }
  return column;
}

}  // namespace

gui::AnyElement library_view(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  auto row = gui::div().id("library-frame").size_full().flex().flex_row();
  const library::Mode mode = editor.state.mode;
  // These two modes do not look at panels_visible: no side panel is built for them, whatever the
  // flag says.
  if (mode == library::Mode::Map || mode == library::Mode::Slideshow) {
    gui::AnyElement whole = mode == library::Mode::Map ? map_view(editor, window, cx)
                                                       : slideshow_view(editor, window, cx);
    // The wrapper takes the width that is left and may shrink, which leaves room for the help
    // panel appended after it.
    row = std::move(row).child(
        gui::div().flex_1().min_w(px(0)).h_full().flex().child(std::move(whole)));
  } else {
    const bool edit = mode == library::Mode::Edit;
    if (editor.panels_visible) {
      row = std::move(row).child(edit ? panels::history_panel(editor, window, cx)
                                      : sources_sidebar(editor, window, cx));
    }
    row = std::move(row).child(edit ? edit_centre(editor, window, cx)
                                    : library_centre(editor, window, cx));
    // The help panel takes the right column's place: with both flags set, the row is the left
    // column, the centre and the help panel.
    if (editor.panels_visible && !editor.help_open) {
      row = std::move(row).child(edit ? panels::tool_panels(editor, window, cx)
                                      : panels::inspector_panel(editor, window, cx));
    }
  }
  if (editor.help_open) row = std::move(row).child(help_panel(editor, window, cx));
  return row;
}

}  // namespace photo_app::editor
