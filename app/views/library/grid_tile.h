// The grid's tiles: one row element per requested row, each tile the photo's thumbnail in a
// rounded square with its badges, and below it the colour label, the caption and the stars.
// Tiles keep nothing: they are read from the Editor at each render. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor/editor.h"
#include "app/views/library/grid.h"
#include "catalog/photos.h"
#include "gui/element.h"
#include "ui/theme/palette.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// The colour a star of the tiles is filled with.
inline constexpr std::string_view kStarColour = "#e0a800";

// "name (copy)" for a virtual copy, else the file name.
std::string tile_caption(const catalog::PhotoRow& row);

// The rows `first_row` up to (not including) `end_row` of the grid: one element per index, in
// order; a row past the list's end or without a library has no tiles. May start background
// thumbnail reads (inside this update of the Editor).
std::vector<gui::AnyElement> grid_tile(const GridState& grid, Editor& editor, std::size_t first_row,
                                       std::size_t end_row, gui::Window& window,
                                       gui::Context<Editor>& cx);

// The inspector's star row, one star at a time: star 1 to 5, then none. Each is filled up to
// the rating, stops a left press at itself and, as "info-stars-<n>", rates the inspector's
// targets. (A grid tile's row is one element: see grid_tile.cpp.)
class NextRatingStar {
 public:
  NextRatingStar(gui::WeakEntity<Editor> editor, std::uint8_t rating, float size,
                 const ui::theme::AccentPalette& palette)
      : editor_(std::move(editor)), rating_(rating), size_(size), palette_(palette) {}
  std::optional<gui::AnyElement> operator()();

 private:
  gui::WeakEntity<Editor> editor_;
  std::uint8_t rating_;
  float size_;
  const ui::theme::AccentPalette& palette_;
  std::uint8_t next_ = 1;
};

}  // namespace photo_app::editor
