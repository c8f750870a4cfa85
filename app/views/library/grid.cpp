/*
 * Turns the open library's photo list into a scrolling grid of square tiles and ties the view
 * switch to the library's view. A render reads the width that the bounds probe stored at an
 * earlier layout, derives columns and row height from it and the thumbnail preference, and packs
 * them with the selection and the menu into one GridState. The virtual list keeps a copy of that
 * state and hands it on when it asks for a range of rows. The width cell and the selection cache
 * are thread-local, so they outlive a render and belong to the thread, not to an editor.
 */
#include "app/views/library/grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "app/editor/access.h"
#include "app/editor/library_listeners.h"
#include "app/preferences.h"
#include "app/views/library/edit_bar.h"
#include "gui/div.h"
#include "gui/uniform_list.h"
#include "gui/window.h"
#include "library/navigation.h"
#include "ui/texts/texts.h"

namespace photo_app::editor {

GridState grid_shape(std::uint32_t thumb_size, std::optional<float> laid_out_width) {
  GridState shape;
  // A preference outside 120 to 320 is pulled to the nearer end: 500 gives a side of 320 and a row
  // height of 364.
  shape.tile_side = std::clamp(static_cast<float>(thumb_size), kTileSideMin, kTileSideMax);
  // Each column takes its tile and one gap, and the row needs one gap more at its end, which is
  // taken off here. A 900 px grid with 180 px tiles leaves 888, and 888 / 192 = 4.6 gives 4
  // columns. The first width is used as it stands, with no gap taken off.
  const float width = laid_out_width ? *laid_out_width - kGridGap : kGridFirstWidth;
  const float fit = std::floor(width / (shape.tile_side + kGridGap));
  // A negative or undefined fit (no width yet, a collapsed grid) still shows one column.
  shape.columns = std::isfinite(fit) && fit >= 1 ? static_cast<std::uint32_t>(fit) : 1;
  shape.row_height = shape.tile_side + kTileCaptionRoom;
  return shape;
}

// Rounds up, so a partly filled last row counts: 10 photos in 4 columns give (10 + 3) / 4 = 3
// rows, and no photos give 0. Zero columns are treated as 1, which avoids a division by zero.
std::size_t grid_row_count(std::size_t count, std::uint32_t columns) {
  const std::size_t c = std::max<std::uint32_t>(columns, 1);
  return (count + c - 1) / c;
}

const ui::SharedBoundsCell& grid_width_cell() {
  thread_local const ui::SharedBoundsCell cell = std::make_shared<ui::BoundsCell>();
  return cell;
}

namespace {

// The selection as a set, made again only when the selection differs from the last one asked
// for on this thread: comparing the list costs far less than hashing it at every frame.
std::shared_ptr<const std::unordered_set<std::int64_t>> selection_set(
    const std::vector<std::int64_t>& selection) {
  thread_local std::vector<std::int64_t> last;
  thread_local std::shared_ptr<const std::unordered_set<std::int64_t>> set;
  // The null test matters on the first call: an empty selection equals the empty `last`, and
  // without it a null set would be returned. The comparison is by order too, so the same ids
  // rearranged build a new set.
  if (!set || last != selection) {
    // A new set replaces the old one instead of changing it, so a GridState from an earlier render
    // keeps the selection it was built with.
    set = std::make_shared<const std::unordered_set<std::int64_t>>(selection.begin(),
                                                                   selection.end());
    last = selection;
  }
  return set;
}

// False for a source that is not a collection, for a smart album, and for an album id absent from
// the library's list.
bool shows_plain_album(const library::Library& library) {
  const auto* album = std::get_if<catalog::scope::Collection>(&library.source);
  if (!album) return false;
  return std::any_of(library.albums.begin(), library.albums.end(),
                     [&](const catalog::Collection& c) { return c.id == album->id && !c.smart; });
}

}  // namespace

gui::AnyElement grid_view(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  const std::optional<library::Library>& library = editor.state.library;
  // Must come first: the code below dereferences `library` without another test.
  if (!library || library->photos.empty()) return empty_library(editor, window, cx);

  const ui::SharedBoundsCell& cell = grid_width_cell();
  std::optional<float> width;
  // Still empty before the first layout, when grid_shape falls back to its first width.
  if (cell->bounds) width = cell->bounds->size.width;
  GridState grid = grid_shape(current_preferences(cx).thumb_size, width);
  grid.editor = cx.weak_entity();
  grid.selected = selection_set(library->selection);
  grid.in_plain_album = shows_plain_album(*library);
  // A tile's right press selects its photo before the menu opens.
  grid.menu = tile_menu_rows(
      window.with_id("grid", [&] { return use_tile_menu(window, cx); }), grid.in_plain_album,
      [editor = grid.editor](const std::int64_t& photo, const gui::MouseDownEvent& e,
                             gui::Window& w,
                             gui::App& a) { on_select_photo_click(editor, photo)(e, w, a); });
  const std::size_t rows = grid_row_count(library->photos.size(), grid.columns);

  // The row callback runs after this function has returned, so it captures `grid` by value; a
  // reference would dangle.
  auto list = gui::uniform_list("grid-rows", rows,
                                [grid](gui::Range range, gui::Window& w, gui::App& app) {
                                  GridRows built = on_grid_tile_render(grid, range, w, app);
                                  std::vector<gui::AnyElement> out;
                                  out.reserve(built.size());
                                  for (gui::AnyElement& row : built) out.push_back(std::move(row));
                                  return out;
                                })
                  .track_scroll(editor.grid_scroll)
                  .row_height(grid.row_height)
                  .size_full();
  // No least size from the content: the rows fit the grid's width, not the other way round,
  // and the layout need not build a row to learn one.
  return gui::div()
      .id("grid")
      .relative()
      .flex_1()
      .size_full()
      .min_w(gui::px(0))
      .min_h(gui::px(0))
      .child(gui::AnyElement(ui::bounds_probe(cell).absolute().inset_0()))
      .child(std::move(list));
}

ui::components::segmented::SegmentedControl library_view_switch(const Editor& editor,
                                                                gui::WeakEntity<Editor> self) {
  using ui::components::segmented::Segment;
  using ui::components::tooltip::Tip;
  const ui::texts::Texts& t = ui::texts::texts();
  const auto segment = [&](std::string_view icon, std::string_view title, std::string_view tip,
                           std::string_view key, std::optional<std::string_view> alias) {
    Tip card{.title = gui::SharedString(std::string(title)),
             .description = gui::SharedString(std::string(tip)),
             .key_binding = gui::SharedString(std::string(key))};
    if (alias) card.alias = gui::SharedString(std::string(*alias));
    return Segment{.tip = std::move(card), .icon_path = gui::SharedString(std::string(icon))};
  };
  return ui::components::segmented::SegmentedControl{
      .id = "library-view",
      .segments =
          {segment("icons/layout-grid.svg", t.view_grid, t.view_grid_tip, "g", std::nullopt),
           segment("icons/maximize-2.svg", t.view_loupe, t.view_loupe_tip, "e", t.loupe_name),
           segment("icons/columns-2.svg", t.view_compare, t.view_compare_tip, "c", std::nullopt),
           segment("icons/images.svg", t.view_survey, t.view_survey_tip, "n", t.survey_name)},
      .selected = static_cast<std::size_t>(editor.state.view),
      .on_change = ui::components::segmented::change_handler(
          [self](std::size_t index, gui::Window& window, gui::App& app) {
            // The segment's position is the only thing passed on, so the order of the segments
            // above has to match the values of LibraryView, both here and for `.selected`.
            on_library_view_choice(self, index, window, app);
          }),
      .compact = true,
  };
}

void on_library_view_choice(const gui::WeakEntity<Editor>& editor, std::size_t index,
                            gui::Window& window, gui::App& app) {
  // The bound is the last of the four segments; it has to move with them if a view is added, or
  // the new one would open the grid.
  const auto view = static_cast<library::LibraryView>(index > 3 ? 0 : index);
  with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
    library::set_library_view(s, h, view);
  });
}

}  // namespace photo_app::editor
