// The photo-like source the render benchmarks share: smooth gradients with fine hashed
// texture, all in 0..1, so that every pass has detail to work on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "render/image.h"
#include "render/pass.h"
#include "render/pipeline.h"

namespace render::bench {

inline SourcePixels make_photo_source(std::uint32_t w, std::uint32_t h) {
  RenderedImage img = make_image(w, h);
  parallel_chunks(h, 16, [&](std::size_t begin, std::size_t end) {
    for (std::size_t y = begin; y < end; ++y) {
      float* row = img.samples.data() + y * w * 3;
      for (std::uint32_t x = 0; x < w; ++x) {
        const std::uint32_t k = (x * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u);
        const float grain = static_cast<float>(k % 1024) / 1024.0f * 0.05f;
        row[x * 3 + 0] = static_cast<float>(x) / w * 0.9f + grain;
        row[x * 3 + 1] = static_cast<float>(y) / h * 0.9f + grain;
        row[x * 3 + 2] = 0.5f * (1.0f - static_cast<float>(x) / w) + grain;
      }
    }
  });
  SourcePixels s;
  s.width = w;
  s.height = h;
  s.image = std::make_shared<const FloatPicture>(into_picture(std::move(img)));
  return s;
}

}  // namespace render::bench
