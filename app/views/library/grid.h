// The grid view of the library: as many columns of square tiles as the grid's width from the
// last layout allows, drawn as a virtualised list of rows, and the view switch of the toolbar
// row. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>

#include "app/editor/editor.h"
#include "app/views/library/tile_menu.h"
#include "gui/element.h"
#include "ui/component.h"
#include "ui/components/segmented.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// The tile side's range, the gap around tiles and the caption row's room below the square.
inline constexpr float kTileSideMin = 120;
inline constexpr float kTileSideMax = 320;
inline constexpr float kGridGap = 12;
inline constexpr float kTileCaptionRoom = 44;  // 12 px of row padding and the 32 px caption
// The width a grid is given before its first layout.
inline constexpr float kGridFirstWidth = 888;

// The grid's shape of one render, shared by the row renderer.
struct GridState {
  gui::WeakEntity<Editor> editor;
  std::uint32_t columns = 1;
  float tile_side = 180;
  float row_height = 224;
  // The selection as a set, built once per render for the tiles' selected test.
  std::shared_ptr<const std::unordered_set<std::int64_t>> selected;
  // The photo list shows an album (not a smart album) of the library's list.
  bool in_plain_album = false;
  // The tiles' menu, shared by this render's tiles.
  std::shared_ptr<TileMenuRows> menu;
};

// Columns, tile side and row height for the `thumb_size` preference and the grid's width of
// the last layout (none before it).
GridState grid_shape(std::uint32_t thumb_size, std::optional<float> laid_out_width);
// Rows needed for `count` photos in `columns` (at least 1) columns.
std::size_t grid_row_count(std::size_t count, std::uint32_t columns);

// Where the grid element was last laid out, shared by this thread's renders.
const ui::SharedBoundsCell& grid_width_cell();

// The photos area's grid: "grid" with the rows "grid-rows", or the empty library state when
// no library is open or the list is empty.
gui::AnyElement grid_view(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

// The view switch "library-view": grid, loupe, compare and survey, with their tooltips.
ui::components::segmented::SegmentedControl library_view_switch(const Editor& editor,
                                                                gui::WeakEntity<Editor> self);
// A segment chosen in the view switch: `set_library_view` with it (above 3 the grid).
void on_library_view_choice(const gui::WeakEntity<Editor>& editor, std::size_t index,
                            gui::Window& window, gui::App& app);

}  // namespace photo_app::editor
