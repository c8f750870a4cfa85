// The 24-megapixel JPEG the decode and load benchmarks read: made here with libjpeg (quality 90,
// 4:2:0), smooth shading with fine noise, about the cost per pixel of a photograph. With
// ZV_BENCH_JPEG_OUT set it is also written there, so that outside decoders can be timed on the
// same file.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "imageio/tests/jpeg_builder.h"

namespace imageio::bench {

inline constexpr std::uint32_t kJpegWidth = 6000;
inline constexpr std::uint32_t kJpegHeight = 4000;

inline std::vector<std::uint8_t> make_photo_jpeg() {
  testing::JpegRecipe recipe;
  recipe.width = kJpegWidth;
  recipe.height = kJpegHeight;
  recipe.quality = 90;
  std::uint32_t seed = 12345;
  int noise = 0;
  // Samples are asked for pixel by pixel, channel by channel: one noise value a pixel.
  std::vector<std::uint8_t> bytes =
      testing::make_jpeg(recipe, [&](std::uint32_t x, std::uint32_t y, int k) {
        if (k == 0) {
          seed = seed * 1664525u + 1013904223u;
          noise = int(seed >> 28) - 8;
        }
        int v = 0;
        if (k == 0) v = 128 + int(100 * std::sin(x * 0.003) * std::cos(y * 0.004));
        if (k == 1) v = int(x * 255 / kJpegWidth);
        if (k == 2) v = int(y * 255 / kJpegHeight);
        return std::uint8_t(std::clamp(v + noise, 0, 255));
      });
  if (const char* path = std::getenv("ZV_BENCH_JPEG_OUT")) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  return bytes;
}

inline const std::vector<std::uint8_t>& photo_jpeg() {
  static const std::vector<std::uint8_t> bytes = make_photo_jpeg();
  return bytes;
}

}  // namespace imageio::bench
