// The photo the canvas benchmarks work on: a 6000 x 4000 photo whose working source is a
// 2560-wide picture of smooth gradients, optionally with a little texture so that clarity and
// grain have detail to work on.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "render/image.h"

namespace photo_app::bench {

inline constexpr std::uint32_t kFullWidth = 6000;
inline constexpr std::uint32_t kFullHeight = 4000;
inline constexpr std::uint32_t kSourceWidth = 2560;
inline constexpr std::uint32_t kSourceHeight = 1707;

inline render::SourcePixels working_source(bool textured) {
  render::RenderedImage image = render::make_image(kSourceWidth, kSourceHeight);
  for (std::uint32_t y = 0; y < kSourceHeight; ++y) {
    for (std::uint32_t x = 0; x < kSourceWidth; ++x) {
      float* p = image.samples.data() + (std::size_t{y} * kSourceWidth + x) * 3;
      const float t = float(x) / kSourceWidth;
      const float u = float(y) / kSourceHeight;
      const float grain = textured ? 0.02f * float((x * 7 + y * 13) % 5) : 0.0f;
      p[0] = 0.2f + 0.6f * t + grain;
      p[1] = 0.3f + 0.4f * u + grain;
      p[2] = 0.5f + 0.3f * std::sin(6.0f * t) * u;
    }
  }
  render::SourcePixels source = render::source_of(std::move(image));
  source.width = kFullWidth;
  source.height = kFullHeight;
  return source;
}

}  // namespace photo_app::bench
