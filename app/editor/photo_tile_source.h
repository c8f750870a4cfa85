// The photo canvas's tile source: the rendered preview scaled into the photo's full-size
// output space (image units), with the before picture of the split and side-by-side compare
// modes, and the canvas colour wherever no picture lies. Immutable once built; the canvas's
// tile workers call it from several threads at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "canvas/tiles.h"
#include "library/editor_state.h"

namespace photo_app::editor {

class PhotoTileSource final : public canvas::view::TileSource {
 public:
  bool split = false;
  double split_x = 0;  // 0.5 × width: left of it the second picture, right of it the primary
  bool side_by_side = false;
  double before_offset = 0;  // 1.04 × width: the second picture lies over [-offset, width - offset)
  std::shared_ptr<const library::DisplayImage> primary;  // over [0, width) × [0, height)
  std::shared_ptr<const library::DisplayImage> second;   // the before picture, or none
  double width = 1;                                      // image units
  double height = 1;
  std::uint32_t background = 0xFF000000;  // 0xFFRRGGBB

  std::optional<canvas::view::TileBuffer> render_tile(
      const canvas::view::TileRequest& request,
      const std::function<bool()>& cancelled) const override;
};

// The inverse of a tile map, or the identity when the map is singular (|determinant| below
// 1e-300 or not finite).
canvas::view::TileMatrix invert_tile_matrix(const canvas::view::TileMatrix& m);

}  // namespace photo_app::editor
