/*
 * Turns a view into tiles and tiles back into canvas rectangles. A device zoom picks the level,
 * the viewport's edges are carried into that level's pixels and cut into columns and rows, and a
 * tile is placed by the same zoom and offset. Nothing is kept between calls. Rotation matters only
 * where image bounds are involved, because level space is already turned and the viewport stays
 * upright in it.
 */
#include "canvas/pyramid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace canvas::view {

namespace {

// Tile indices stay well inside 32 bits, so that widening a range by one never overflows.
constexpr double kMinIndex = -1073741824.0;
constexpr double kMaxIndex = 1073741823.0;

std::int32_t to_index(double v) {
  // Converting NaN to an integer is undefined and the clamp would pass it on; infinities end at
  // the limits.
  if (std::isnan(v)) return 0;
  return static_cast<std::int32_t>(std::clamp(v, kMinIndex, kMaxIndex));
}

// Starts inside out, so the first usable corner sets every side. With no usable corner min stays
// above max, which visible_tile_range takes as nothing visible.
struct LevelBox {
  double min_x = std::numeric_limits<double>::infinity(), min_y = min_x;
  double max_x = -min_x, max_y = -min_x;
};

// The bounding box of `rect` in level space; NaN corners are passed over.
LevelBox level_box(const ImageRect& rect, double rotation, std::int32_t level) {
  const double scale = std::ldexp(1.0, level);
  const double c = std::cos(rotation) * scale, s = std::sin(rotation) * scale;
  LevelBox box;
  for (auto [x, y] : {std::pair{rect.x0, rect.y0}, std::pair{rect.x1, rect.y0},
                      std::pair{rect.x0, rect.y1}, std::pair{rect.x1, rect.y1}}) {
    const double lx = c * x - s * y, ly = s * x + c * y;
    // Given one NaN, fmin and fmax return the other operand, which is what skips a bad corner.
    box.min_x = std::fmin(box.min_x, lx), box.max_x = std::fmax(box.max_x, lx);
    box.min_y = std::fmin(box.min_y, ly), box.max_y = std::fmax(box.max_y, ly);
  }
  return box;
}

}  // namespace

std::int32_t tile_level(double device_zoom) {
  // The 0.01 keeps a zoom barely above a power of two on the lower level: 1.005 gives ceil(-0.003)
  // = 0, while 1.5 gives ceil(0.575) = 1. Zero gives minus infinity, which the clamp turns into
  // min_level.
  const double level = std::ceil(std::log2(device_zoom) - 0.01);
  if (std::isnan(level)) return 0;
  return static_cast<std::int32_t>(std::clamp<double>(level, min_level, max_level));
}

std::optional<TileRange> visible_tile_range(const ViewState& view,
                                            const std::optional<ImageRect>& image_bounds,
                                            std::int32_t level, std::uint32_t tile_size) {
  const ViewTransform& t = view.transform;
  // Canvas units per level pixel: zoom 0.75 is 0.75 at level 0 and 1.5 at level -1.
  const double s = std::ldexp(t.zoom, -level);
  const double ax = -t.offset_x / s, bx = (view.viewport.width - t.offset_x) / s;
  const double ay = -t.offset_y / s, by = (view.viewport.height - t.offset_y) / s;
  double min_x = std::min(ax, bx), max_x = std::max(ax, bx);
  double min_y = std::min(ay, by), max_y = std::max(ay, by);
  if (image_bounds) {
    const LevelBox box = level_box(*image_bounds, t.rotation, level);
    min_x = std::fmax(min_x, box.min_x), max_x = std::fmin(max_x, box.max_x);
    min_y = std::fmax(min_y, box.min_y), max_y = std::fmin(max_y, box.max_y);
  }
  // The negated comparisons also catch NaN.
  if (!(max_x > min_x) || !(max_y > min_y) || !std::isfinite(min_x) || !std::isfinite(min_y)) {
    return std::nullopt;
  }
  const double edge = tile_size;
  // Ceil minus one leaves out a tile the view merely touches: 0 to 512 with 256-pixel tiles gives
  // columns 0 and 1.
  TileRange r{level, to_index(std::floor(min_x / edge)), to_index(std::ceil(max_x / edge) - 1),
              to_index(std::floor(min_y / edge)), to_index(std::ceil(max_y / edge) - 1)};
  // For a sliver so thin that both quotients round to the same whole number, the range would end
  // before it starts; it gets one tile.
  r.last_column = std::max(r.last_column, r.first_column);
  r.last_row = std::max(r.last_row, r.first_row);
  if (r.count() > max_range_tiles) return std::nullopt;
  return r;
}

TileRange bounds_tile_range(const ImageRect& image_bounds, double rotation, std::int32_t level,
                            std::uint32_t tile_size) {
  // A box of no width on a tile edge, 0 to 0, gives columns 0 to -1, which count as none.
  const LevelBox box = level_box(image_bounds, rotation, level);
  const double edge = tile_size;
  return TileRange{
      level, to_index(std::floor(box.min_x / edge)), to_index(std::ceil(box.max_x / edge) - 1),
      to_index(std::floor(box.min_y / edge)), to_index(std::ceil(box.max_y / edge) - 1)};
}

TileRect tile_rect(const ViewTransform& t, double scale_factor, std::int32_t level,
                   std::int32_t column, std::int32_t row, std::uint32_t tile_size) {
  const double edge = std::ldexp(t.zoom, -level) * tile_size;
  auto snap = [&](double v) { return std::round(v * scale_factor) / scale_factor; };
  const double x = snap(edge * column + t.offset_x);
  // The far edge uses the next tile's near-edge formula, so both round alike: at zoom 0.3, scale 1
  // and no offset, 256-pixel tiles meet at 77, 154 and 230. Widening first keeps column + 1 from
  // overflowing.
  const double x2 = snap(edge * (std::int64_t{column} + 1) + t.offset_x);
  const double y = snap(edge * row + t.offset_y);
  const double y2 = snap(edge * (std::int64_t{row} + 1) + t.offset_y);
  return {std::min(x, x2), std::min(y, y2), std::max(x, x2), std::max(y, y2)};
}

}  // namespace canvas::view
