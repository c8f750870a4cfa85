/*
 * Turns a tile key into pixels: the key's level, angle and cell give the matrix from image to
 * tile, and a job's source renders the bytes that an image factory wraps. A job ends in one result
 * sent over its channel, with a null image when it was cancelled or gave no usable tile. Nothing
 * here touches the canvas or its cache.
 */
#include "canvas/tiles.h"

#include <bit>
#include <cmath>
#include <utility>

namespace canvas::view {

std::uint64_t rotation_bits(double rotation) {
  return std::bit_cast<std::uint64_t>(rotation);
}

// The angle comes back exactly from the key's bits. With level -1, no rotation, tile size 256,
// column 2 and row 1, image point (1024, 512) is halved to (512, 256), then shifted by (-512,
// -256) to the tile's corner (0, 0).
TileMatrix image_to_tile(const TileKey& key, std::uint32_t tile_size) {
  const double scale = std::ldexp(1.0, key.level);
  const double theta = std::bit_cast<double>(key.rotation);
  const double cos_t = std::cos(theta), sin_t = std::sin(theta);
  const double edge = static_cast<double>(tile_size);
  return {scale * cos_t, scale * sin_t,      -(scale * sin_t),
          scale * cos_t, -edge * key.column, -edge * key.row};
}

std::shared_ptr<const gui::RenderImage> make_tile_image(std::vector<std::uint8_t> bytes,
                                                        std::uint32_t width, std::uint32_t height,
                                                        bool opaque) {
  // Widened before multiplying, since 65536 by 65536 would wrap to 0 in 32 bits.
  const std::uint64_t needed = std::uint64_t{width} * height * 4;
  // A side of 0 would make an image the painter refuses: it gets the one-pixel form too.
  if (bytes.size() < needed || needed == 0) {
    width = std::max<std::uint32_t>(width, 1);
    height = std::max<std::uint32_t>(height, 1);
    bytes.assign(std::uint64_t{width} * height * 4, 0);
    // The zeroed pixels are transparent, so the caller's opaque flag no longer holds.
    opaque = false;
  } else {
    // A longer buffer keeps its first rows; the image holds exactly its own pixels.
    bytes.resize(needed);
  }
  auto image = std::make_shared<gui::RenderImage>(static_cast<int>(width), static_cast<int>(height),
                                                  std::move(bytes));
  image->opaque = opaque;
  return image;
}

ImageFactory default_image_factory() {
  static const ImageFactory factory = std::make_shared<const ImageFactoryFn>(make_tile_image);
  return factory;
}

TileResult render_tile_result(const TileJob& job) {
  TileResult result{job.request.key, job.job_id, job.request.generation, 0, nullptr};
  if (job.source && !job.token->load(std::memory_order_acquire)) {
    const CancelToken& token = job.token;
    std::function<bool()> cancelled = [&token] { return token->load(std::memory_order_acquire); };
    std::optional<TileBuffer> buffer = job.source->render_tile(job.request, cancelled);
    if (buffer) {
      // Read before the move below empties the buffer; it stays set even when a wrong-sized tile
      // leaves the image null.
      result.byte_size = buffer->bytes.size();
      if (buffer->width == job.request.tile_size && buffer->height == job.request.tile_size) {
        result.image = (*job.image_factory)(std::move(buffer->bytes), buffer->width, buffer->height,
                                            buffer->opaque);
      }
    }
  }
  return result;
}

// Sends even a cancelled job's result, so the receiver can clear its pending entry.
void render_tile_job(TileJob job) {
  job.results.send(render_tile_result(job));
}

}  // namespace canvas::view
