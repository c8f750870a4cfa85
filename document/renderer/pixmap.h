// The renderer's raster: premultiplied RGBA bytes, and the conversions at its edges (straight
// RGBA in, the map view's straight BGRA out). Plain values; nothing here fails.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace document {

struct Pixmap {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  // width × height pixels of premultiplied red, green, blue, alpha; rows from the top.
  std::vector<std::uint8_t> pixels;

  friend bool operator==(const Pixmap&, const Pixmap&) = default;
};

// round(c × a / 255) without a division: one colour channel premultiplied by its alpha.
inline std::uint8_t premultiply(unsigned c, unsigned a) {
  const unsigned t = c * a + 128;
  return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

// A pixmap from straight-alpha RGBA bytes (width × height × 4 of them), premultiplied with
// exact rounding of c × a / 255.
Pixmap premultiplied_pixmap(std::uint16_t width, std::uint16_t height,
                            std::span<const std::uint8_t> straight_rgba);

// The pixmap as straight-alpha blue, green, red, alpha bytes for display: each colour channel
// becomes (c × 255 + a / 2) / a, at most 255, when 0 < a < 255, and 0 when a is 0.
// `out` holds width × height × 4 bytes.
void to_straight_bgra(const Pixmap& pixmap, std::span<std::uint8_t> out);
// The same over a run of premultiplied RGBA pixels (a band of a pixmap's rows, say); `out` may
// be the same bytes as `premultiplied`, each pixel being read whole before it is written.
void to_straight_bgra(std::span<const std::uint8_t> premultiplied, std::span<std::uint8_t> out);

}  // namespace document
