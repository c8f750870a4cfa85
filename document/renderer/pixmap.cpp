/*
 * Converts whole pixels between straight and premultiplied alpha, rounding to nearest in both
 * directions. Buffers of unequal size are handled up to the shorter one, and a trailing partial
 * pixel is ignored.
 */
#include "document/renderer/pixmap.h"

#include <algorithm>
#include <cstddef>

namespace document {

Pixmap premultiplied_pixmap(std::uint16_t width, std::uint16_t height,
                            std::span<const std::uint8_t> straight_rgba) {
  Pixmap out{width, height, {}};
  const std::size_t bytes = std::size_t{width} * height * 4;
  out.pixels.resize(bytes);
  // The output is already zero-filled, so when the input is short the remaining pixels stay
  // transparent.
  const std::size_t n = std::min(bytes, straight_rgba.size());
  for (std::size_t i = 0; i + 3 < n; i += 4) {
    const unsigned a = straight_rgba[i + 3];
    for (int k = 0; k < 3; ++k) out.pixels[i + k] = premultiply(straight_rgba[i + k], a);
    out.pixels[i + 3] = static_cast<std::uint8_t>(a);
  }
  return out;
}

void to_straight_bgra(const Pixmap& pixmap, std::span<std::uint8_t> out) {
  to_straight_bgra(std::span<const std::uint8_t>(pixmap.pixels), out);
}

void to_straight_bgra(std::span<const std::uint8_t> premultiplied, std::span<std::uint8_t> out) {
  const std::size_t n = std::min(premultiplied.size(), out.size());
  const std::uint8_t* in = premultiplied.data();
  for (std::size_t i = 0; i + 3 < n; i += 4) {
    const unsigned r = in[i], g = in[i + 1], b = in[i + 2], a = in[i + 3];
    if (a == 255) {
      out[i] = static_cast<std::uint8_t>(b);
      out[i + 1] = static_cast<std::uint8_t>(g);
      out[i + 2] = static_cast<std::uint8_t>(r);
    } else if (a == 0) {
      out[i] = out[i + 1] = out[i + 2] = 0;
    } else {
      // Half the alpha rounds the division: 50 at alpha 100 gives 12800 / 100 = 128. The cap
      // matters when a channel exceeds its alpha: 101 at alpha 100 would give 258, which does not
      // fit a byte.
      const unsigned half = a / 2;
      out[i] = static_cast<std::uint8_t>(std::min((b * 255 + half) / a, 255u));
      out[i + 1] = static_cast<std::uint8_t>(std::min((g * 255 + half) / a, 255u));
      out[i + 2] = static_cast<std::uint8_t>(std::min((r * 255 + half) / a, 255u));
    }
    out[i + 3] = static_cast<std::uint8_t>(a);
  }
}

}  // namespace document
