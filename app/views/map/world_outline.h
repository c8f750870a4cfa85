// The built-in world outline: land areas, lake areas and country borders in world units,
// decoded once per process from the data block the program carries (world_outline.bin).
//
// The block holds three layers one after the other (land, lakes, borders). A layer is an
// unsigned count of lines, then per line an unsigned count of points and per point two signed
// deltas (longitude, then latitude) in 1/200 degree, added to running totals that start at 0
// for each line. Unsigned numbers are LEB128 (7 bits a byte, low group first, at most 10
// bytes, nothing past bit 63); signed ones zigzag-coded. Over all three layers at most
// kMaxOutlineLines lines and kMaxOutlinePoints points. Nothing here touches the UI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "geometry/path.h"
#include "geometry/rect.h"

namespace photo_app::editor {

inline constexpr std::uint64_t kMaxOutlineLines = 100'000;
inline constexpr std::uint64_t kMaxOutlinePoints = 4'000'000;

// One line of a layer: a move to its first point and lines to the others, closed in the
// closed layers, with its bounding box for culling.
struct OutlinePath {
  geometry::Path path;
  geometry::Rect box;
};

struct WorldOutline {
  std::vector<OutlinePath> land;     // closed
  std::vector<OutlinePath> lakes;    // closed
  std::vector<OutlinePath> borders;  // open
};

// Lines and points read so far over all layers of one block.
struct OutlineTotals {
  std::uint64_t lines = 0;
  std::uint64_t points = 0;
};

// One layer read from `data` at `at` (moved past it), its points projected with the outline
// projection and each line closed when `closed` is set. Nothing on a truncated or over-long
// number, an overflowing total or a layer that takes the totals past their limits.
std::optional<std::vector<OutlinePath>> decode_world_outline(std::span<const std::uint8_t> data,
                                                             std::size_t& at, OutlineTotals& totals,
                                                             bool closed);

// The three layers of a block read from its start with one cursor and one pair of totals:
// all three, or all three empty when any of them fails. Bytes after the third are ignored.
WorldOutline decode_world_outline_block(std::span<const std::uint8_t> data);

// A line's points in 1/200 degree: (longitude, latitude).
using OutlineLine = std::vector<std::pair<std::int64_t, std::int64_t>>;

// The block of `layers` (land, lakes, borders) in the format above. Fails (nothing) when the
// lines or points exceed the limits or a delta does not fit 64 bits.
std::optional<std::vector<std::uint8_t>> encode_world_outline(
    std::span<const std::vector<OutlineLine>> layers);

// The carried block, as built into the program.
std::span<const std::uint8_t> world_outline_data();

}  // namespace photo_app::editor
