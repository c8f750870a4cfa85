// The pixel buffer that readers produce and writers consume, and turning it upright for an
// EXIF orientation. A PixelBuffer owns its samples (move-only, like Samples).
#pragma once

#include <cstddef>
#include <cstdint>

#include "imageio/samples.h"

namespace imageio {

// The tag values are stored; keep them.
enum class ColourModel : std::uint8_t { Gray = 0, Rgb = 1, Cmyk = 2, Lab = 3 };

constexpr std::uint32_t colour_channels(ColourModel colour) {
  switch (colour) {
    case ColourModel::Gray:
      return 1;
    case ColourModel::Rgb:
      return 3;
    case ColourModel::Cmyk:
      return 4;
    case ColourModel::Lab:
      return 3;
  }
  return 0;
}

// Samples interleaved pixel by pixel, rows top to bottom without padding; each pixel holds its
// colour channels in model order (gray; R G B; C M Y K; L a b), then alpha when has_alpha.
// Integer samples are fractions of full scale, floats are taken as they are. Cmyk samples hold
// the complement of the ink (full scale is no ink), as PSD stores them. Alpha is straight.
struct PixelBuffer {
  Samples samples;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool has_alpha = false;
  ColourModel colour = ColourModel::Rgb;

  std::uint32_t channels() const { return colour_channels(colour) + (has_alpha ? 1 : 0); }
  // width × height × channels: the length samples must have.
  std::uint64_t sample_count() const { return std::uint64_t{width} * height * channels(); }

  friend bool operator==(const PixelBuffer&, const PixelBuffer&) = default;
};

// Turns and mirrors the picture as EXIF orientation 2 to 8 asks (5 to 8 swap width and height);
// every other value returns the buffer unchanged. Moves whole pixels in their own sample kind.
PixelBuffer apply_orientation(PixelBuffer buffer, std::uint16_t orientation);

}  // namespace imageio
