#include "settings/histogram.h"

namespace settings {

Histogram compute_histogram(std::span<const std::uint8_t> rgba) noexcept {
  Histogram h;
  const std::size_t count = rgba.size() / 4;
  const std::uint8_t* p = rgba.data();
  for (std::size_t i = 0; i < count; ++i, p += 4) {
    const unsigned r = p[0];
    const unsigned g = p[1];
    const unsigned b = p[2];
    ++h.red[r];
    ++h.green[g];
    ++h.blue[b];
    // The weights sum to 256, so the index never exceeds 255 and a grey v lands in bin v.
    ++h.luma[(54u * r + 183u * g + 19u * b) >> 8];
  }
  // Previews stay far below 2^32 pixels; the count is kept in 32 bits like the bins.
  h.pixels = static_cast<std::uint32_t>(count);
  return h;
}

void add_histogram(Histogram& into, const Histogram& more) noexcept {
  for (std::size_t i = 0; i < 256; ++i) {
    into.red[i] += more.red[i];
    into.green[i] += more.green[i];
    into.blue[i] += more.blue[i];
    into.luma[i] += more.luma[i];
  }
  into.pixels += more.pixels;
}

}  // namespace settings
