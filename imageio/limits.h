// What one decode may cost, and the size check every decode path runs before it allocates.
// Plain values; the check never allocates.
#pragma once

#include <cstdint>

#include "base/result.h"
#include "imageio/image_error.h"

namespace imageio {

// The defaults are the limits the library's picture loading uses; tests lower them.
struct DecodeLimits {
  std::uint64_t max_pixels = 2'000'000'000;             // largest width × height
  std::uint64_t max_bytes = std::uint64_t{1} << 34;     // decoded samples; UINT64_MAX: no limit
  std::uint64_t max_layers = 10'000;                    // PSD layers
  std::uint64_t max_metadata_bytes = 64 * 1024 * 1024;  // each ICC, EXIF, XMP, IPTC block
  std::uint32_t max_width = 300'000;
  std::uint32_t max_height = 300'000;

  friend bool operator==(const DecodeLimits&, const DecodeLimits&) = default;
};

// Checks a picture's size against the limits, in this order: no pixels (Damaged "the image has
// no pixels"), a side too long, too many pixels, too many decoded bytes (each TooLarge).
// The byte product saturates, so an overflow passes only when max_bytes is UINT64_MAX.
base::Result<void, ImageError> check_picture_size(std::uint32_t width, std::uint32_t height,
                                                  std::uint64_t bytes_per_pixel,
                                                  const DecodeLimits& limits);

// a × b, or UINT64_MAX when the product does not fit.
constexpr std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

}  // namespace imageio
