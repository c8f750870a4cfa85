// The tile pyramid's arithmetic: which level a zoom draws from, which tiles of a level
// cover the viewport, and where a tile lands on the canvas (corners on device pixels).
// Level space: a level-L pixel is the image scaled by 2^L and turned by the view rotation.
#pragma once

#include <cstdint>
#include <optional>

#include "canvas/tiles.h"
#include "canvas/view.h"

namespace canvas::view {

inline constexpr std::int32_t min_level = -20;
inline constexpr std::int32_t max_level = 12;
// A range of more tiles than this is skipped rather than enumerated.
inline constexpr std::int64_t max_range_tiles = 16384;

// The level for `device_zoom` (zoom x scale factor): ceil(log2(z) - 0.01), NaN as 0,
// within [min_level, max_level].
std::int32_t tile_level(double device_zoom);

// Columns [first_column, last_column] and rows [first_row, last_row] at one level.
struct TileRange {
  std::int32_t level = 0;
  std::int32_t first_column = 0, last_column = -1;
  std::int32_t first_row = 0, last_row = -1;
  std::int64_t columns() const { return std::int64_t{last_column} - first_column + 1; }
  std::int64_t rows() const { return std::int64_t{last_row} - first_row + 1; }
  std::int64_t count() const { return columns() * rows(); }
  bool contains(std::int32_t column, std::int32_t row) const {
    return column >= first_column && column <= last_column && row >= first_row && row <= last_row;
  }
  friend bool operator==(const TileRange&, const TileRange&) = default;
};

// The tiles of `level` that cover the viewport, within `image_bounds` when given; none when
// nothing is visible or more than max_range_tiles would be needed.
std::optional<TileRange> visible_tile_range(const ViewState& view,
                                            const std::optional<ImageRect>& image_bounds,
                                            std::int32_t level,
                                            std::uint32_t tile_size = default_tile_size);

// The columns and rows that `image_bounds` covers at `level` (turned by `rotation`); the
// range may be empty.
TileRange bounds_tile_range(const ImageRect& image_bounds, double rotation, std::int32_t level,
                            std::uint32_t tile_size = default_tile_size);

// A tile's rectangle on the canvas.
struct TileRect {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const TileRect&, const TileRect&) = default;
};

// Where tile (column, row) of `level` lands; corners rounded to device pixels (half away
// from zero) so neighbouring tiles meet without gaps.
TileRect tile_rect(const ViewTransform& transform, double scale_factor, std::int32_t level,
                   std::int32_t column, std::int32_t row,
                   std::uint32_t tile_size = default_tile_size);

}  // namespace canvas::view
