// Test support: an 8-bit picture painted by a test (red discs and boxes on grey), decoded to
// the linear source a photo's file gives, or written as the JPEG file of a library's photo.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/tests/temp_folder.h"
#include "imageio/export_encoder.h"
#include "render/transfer.h"

namespace photo_app::editor::testing {

constexpr std::array<std::uint8_t, 3> kGrey = {128, 128, 128};
constexpr std::array<std::uint8_t, 3> kRed = {220, 30, 30};

// A picture painted by the test, grey until painted.
struct Painting {
  std::uint32_t w, h;
  std::vector<std::uint8_t> rgb;
  Painting(std::uint32_t width, std::uint32_t height)
      : w(width), h(height), rgb(width * height * 3) {
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = kGrey[i % 3];
  }
  void set(std::uint32_t x, std::uint32_t y, std::array<std::uint8_t, 3> c) {
    if (x < w && y < h) std::copy(c.begin(), c.end(), rgb.begin() + (std::size_t{y} * w + x) * 3);
  }
  // The pixels whose centres lie within `r` of (cx, cy).
  void disc(float cx, float cy, float r) {
    const auto from = [](float v) { return static_cast<std::uint32_t>(std::max(0.0f, v)); };
    for (std::uint32_t y = from(cy - r - 1); y < std::min<float>(h, cy + r + 1); ++y)
      for (std::uint32_t x = from(cx - r - 1); x < std::min<float>(w, cx + r + 1); ++x)
        if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= r) set(x, y, kRed);
  }
  void box(std::uint32_t x0, std::uint32_t y0, std::uint32_t bw, std::uint32_t bh) {
    for (std::uint32_t y = y0; y < y0 + bh; ++y)
      for (std::uint32_t x = x0; x < x0 + bw; ++x) set(x, y, kRed);
  }
  render::SourcePixels source() const {
    imageio::FloatSamples samples(rgb.size());
    for (std::size_t i = 0; i < rgb.size(); ++i) samples[i] = render::srgb_decode(rgb[i] / 255.0f);
    return {std::make_shared<const imageio::FloatPicture>(imageio::PictureSize{w, h},
                                                          std::move(samples)),
            w, h};
  }
  // The picture as a JPEG file at `path` (its folder made); false when it cannot be encoded.
  bool write_jpeg(const std::filesystem::path& path) const {
    imageio::PixelBuffer pixels{imageio::Samples(std::vector<std::uint8_t>(rgb)), w, h, false,
                                imageio::ColourModel::Rgb};
    auto jpeg = imageio::encode_image(pixels, imageio::ImageFormat::Jpeg, {});
    if (!jpeg) return false;
    std::filesystem::create_directories(path.parent_path());
    base::testing::write_text(path, std::string(jpeg->begin(), jpeg->end()));
    return true;
  }
};

}  // namespace photo_app::editor::testing
