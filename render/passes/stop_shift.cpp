#include "render/passes/stop_shift.h"

#include "render/pass.h"

namespace render::passes {

Plane log_luminance_plane(ConstImageView image) {
  const std::uint32_t w = image.width;
  Plane plane(std::size_t{w} * image.height);
  parallel_chunks(image.height, row_grain(w), [&](std::size_t begin, std::size_t end) {
    for (std::size_t y = begin; y < end; ++y) {
      const float* px = image.row(static_cast<std::uint32_t>(y));
      float* out = plane.data() + y * w;
      for (std::uint32_t x = 0; x < w; ++x, px += 3) out[x] = log_luminance(px);
    }
  });
  return plane;
}

void apply_stop_shift(ImageView image, const Plane& shift) {
  const std::uint32_t w = image.width;
  parallel_chunks(image.height, row_grain(w), [&](std::size_t begin, std::size_t end) {
    for (std::size_t y = begin; y < end; ++y) {
      float* px = image.row(static_cast<std::uint32_t>(y));
      const float* s = shift.data() + y * w;
      for (std::uint32_t x = 0; x < w; ++x, px += 3) shift_stops(px, s[x]);
    }
  });
}

}  // namespace render::passes
