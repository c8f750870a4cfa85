// Tiles: their keys, what a tile job asks of the application's tile source, the source's
// contract, the display images made from its pixels, and one tile job's work on the pool.
// The source and the image factory are shared and called from several threads at once.
#pragma once

#include <array>
#include <atomic>
#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gui/channel.h"
#include "gui/image.h"

namespace canvas::view {

// Tile edge in level pixels.
inline constexpr std::uint32_t default_tile_size = 256;

// One tile: level L, the bits of the view rotation it was made for, column and row.
// Ordered by level, then rotation bits (unsigned), then column, then row.
struct TileKey {
  std::int32_t level = 0;
  std::uint64_t rotation = 0;
  std::int32_t column = 0;
  std::int32_t row = 0;
  friend auto operator<=>(const TileKey&, const TileKey&) = default;
};

// The bit pattern of a rotation, as keys hold it.
std::uint64_t rotation_bits(double rotation);

// (a, b, c, d, e, f): image (x, y) maps to tile pixel (a x + c y + e, b x + d y + f).
using TileMatrix = std::array<double, 6>;

// The map from image coordinates to the pixels of tile `key`.
TileMatrix image_to_tile(const TileKey& key, std::uint32_t tile_size = default_tile_size);

struct TileRequest {
  TileMatrix image_to_tile{};
  TileKey key;
  std::uint64_t generation = 0;
  std::uint32_t tile_size = default_tile_size;
};

// Pixels of one tile: 4 bytes per pixel in the order blue, green, red, alpha (straight
// alpha), rows top to bottom.
struct TileBuffer {
  std::vector<std::uint8_t> bytes;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool opaque = false;  // every alpha byte is 255, as the source knows
};

// Where tile pixels come from. Thread-safe: jobs on several pool threads call it at once.
class TileSource {
 public:
  virtual ~TileSource() = default;
  // tile_size x tile_size pixels; pixel (i, j) (row i, column j) shows the image at the
  // inverse of `image_to_tile` applied to (j + 0.5, i + 0.5). May stop early and return
  // nothing once `cancelled()` is true, or when it cannot render.
  virtual std::optional<TileBuffer> render_tile(const TileRequest& request,
                                                const std::function<bool()>& cancelled) const = 0;
};

// Turns pixels of the given width and height into a display image with a fresh identity;
// `opaque`: every alpha byte is 255.
using ImageFactoryFn = std::function<std::shared_ptr<const gui::RenderImage>(
    std::vector<std::uint8_t> bytes, std::uint32_t width, std::uint32_t height, bool opaque)>;
using ImageFactory = std::shared_ptr<const ImageFactoryFn>;

// The canvas's own factory: takes the pixels into the image; a buffer shorter than
// width x height x 4 bytes gives a zeroed image of max(width, 1) x max(height, 1), never opaque.
std::shared_ptr<const gui::RenderImage> make_tile_image(std::vector<std::uint8_t> bytes,
                                                        std::uint32_t width, std::uint32_t height,
                                                        bool opaque);
ImageFactory default_image_factory();

// A finished tile job on its way to the UI thread.
struct TileResult {
  TileKey key;
  std::uint64_t job_id = 0;
  std::uint64_t generation = 0;
  std::uint64_t byte_size = 0;                    // length of the source's pixel buffer
  std::shared_ptr<const gui::RenderImage> image;  // none: cancelled, failed or wrong size
};

using CancelToken = std::shared_ptr<std::atomic<bool>>;

// Everything one job needs, held by the job itself so that it may outlive its canvas.
struct TileJob {
  CancelToken token;
  std::shared_ptr<const TileSource> source;
  ImageFactory image_factory;
  gui::Sender<TileResult> results;
  TileRequest request;
  std::uint64_t job_id = 0;
};

// Renders the job's tile (unless cancelled first) and makes its image when it has the
// tile's size: the result the job sends.
TileResult render_tile_result(const TileJob& job);
// render_tile_result, then sends the result. Runs on a pool thread, or inline without a pool.
void render_tile_job(TileJob job);

}  // namespace canvas::view
