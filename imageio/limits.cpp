/*
 * Judges a picture by its dimensions and sample size alone, returning the error of the first limit
 * broken.
 */
#include "imageio/limits.h"

namespace imageio {

base::Result<void, ImageError> check_picture_size(std::uint32_t width, std::uint32_t height,
                                                  std::uint64_t bytes_per_pixel,
                                                  const DecodeLimits& limits) {
  if (width == 0 || height == 0) return base::fail(ImageError::damaged("the image has no pixels"));
  if (width > limits.max_width || height > limits.max_height)
    return base::fail(ImageError::too_large("one side is longer than allowed"));
  // Two u32 factors always fit in 64 bits.
  const std::uint64_t pixels = std::uint64_t{width} * height;
  // Two sides of 300'000 pass the default side limits yet give 90'000'000'000 pixels, refused
  // here.
  if (pixels > limits.max_pixels)
    return base::fail(ImageError::too_large("more pixels than allowed"));
  // By default, 2'000'000'000 pixels at 8 bytes pass (16'000'000'000 is under 2^34 =
  // 17'179'869'184); at 16 bytes they fail.
  if (saturating_mul(pixels, bytes_per_pixel) > limits.max_bytes)
    return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
  return {};
}

}  // namespace imageio
