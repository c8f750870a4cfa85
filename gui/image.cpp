/*
 * Hands out image ids, checks and reads BGRA pixel buffers, and computes where a picture lands in
 * a box.
 */
#include "gui/image.h"

#include <algorithm>
#include <atomic>

namespace gui {

ImageId ImageId::next() {
  static std::atomic<std::uint64_t> counter{0};
  // Pre-increment makes 1 the first id, so 0 stays free for a default ImageId.
  return ImageId{++counter};
}

bool RenderImage::is_valid() const {
  if (width <= 0 || height <= 0 || width > max_side || height > max_side) return false;
  // Widening before multiplying keeps large sides from overflowing int.
  return bgra.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

Rgba8 RenderImage::pixel(int x, int y) const {
  if (!is_valid() || x < 0 || y < 0 || x >= width || y >= height) return {};
  const std::uint8_t* p =
      bgra.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
  return {p[2], p[1], p[0], p[3]};
}

Bounds<Pixels> fit_image(ObjectFit fit, Bounds<Pixels> dest, Size<Pixels> image) {
  if (fit == ObjectFit::Fill || !(image.width > 0) || !(image.height > 0)) return dest;
  float sx = dest.size.width / image.width, sy = dest.size.height / image.height;
  // For 200x100 into 100x100, sx is 0.5 and sy 1: Contain gives 100x50, Cover 200x100.
  float s = fit == ObjectFit::Contain ? std::min(sx, sy) : std::max(sx, sy);
  Size<Pixels> size{image.width * s, image.height * s};
  return {{dest.origin.x + (dest.size.width - size.width) / 2,
           dest.origin.y + (dest.size.height - size.height) / 2},
          size};
}

}  // namespace gui
