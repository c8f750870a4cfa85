// The photo the canvas benchmarks work on: a 6000 x 4000 photo whose working source is a
// 2560-wide picture of smooth gradients, optionally with a little texture so that clarity and
// grain have detail to work on; and a JPEG file of the same kind of picture at full size.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "imageio/export_encoder.h"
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

// A 6000 x 4000 JPEG "photo.jpg" of the same kind of picture in `folder`; aborts when it
// cannot be written.
inline std::filesystem::path write_photo_jpeg(const std::filesystem::path& folder) {
  std::vector<std::uint8_t> rgb(std::size_t{kFullWidth} * kFullHeight * 3);
  for (std::uint32_t y = 0; y < kFullHeight; ++y) {
    for (std::uint32_t x = 0; x < kFullWidth; ++x) {
      std::uint8_t* p = rgb.data() + (std::size_t{y} * kFullWidth + x) * 3;
      const float t = float(x) / kFullWidth;
      const float u = float(y) / kFullHeight;
      const float grain = 0.02f * float((x * 7 + y * 13) % 5);
      p[0] = std::uint8_t(255 * std::min(1.0f, 0.2f + 0.6f * t + grain));
      p[1] = std::uint8_t(255 * std::min(1.0f, 0.3f + 0.4f * u + grain));
      p[2] = std::uint8_t(255 * std::min(1.0f, 0.5f + 0.3f * std::sin(6.0f * t) * u));
    }
  }
  imageio::PixelBuffer pixels{imageio::Samples(std::move(rgb)), kFullWidth, kFullHeight, false,
                              imageio::ColourModel::Rgb};
  auto bytes = imageio::encode_image(pixels, imageio::ImageFormat::Jpeg, {});
  if (!bytes) std::abort();
  const std::filesystem::path path = folder / "photo.jpg";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes->data(), 1, bytes->size(), f) != bytes->size()) std::abort();
  std::fclose(f);
  return path;
}

}  // namespace photo_app::bench
