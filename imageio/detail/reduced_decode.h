// decode_image for a caller that will shrink the picture to a long-side bound afterwards, by the
// whole factor reduction_factor gives: the decoder may already shrink by a divisor of that
// factor, which costs far less than decoding every pixel. Internal to imageio (picture loading).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/result.h"
#include "imageio/colour_profiles.h"
#include "imageio/decoder.h"
#include "imageio/image_load_error.h"
#include "imageio/load_image.h"

namespace imageio::detail {

struct ReducedDecode {
  DecodedImage image;            // upright, shrunk by `shrink`
  std::uint32_t full_width = 0;  // the upright picture's size before shrinking
  std::uint32_t full_height = 0;
  std::uint32_t shrink = 1;  // divides reduction_factor(full_width, full_height, bound)
};

// Without a bound every pixel is decoded, exactly as decode_image.
base::Result<ReducedDecode, ImageError> decode_image_reduced(std::span<const std::uint8_t> bytes,
                                                             ImageFormat format,
                                                             const DecodeLimits& limits,
                                                             std::optional<std::uint32_t> bound);

// The conversion half of load_image: the decoded picture to linear sRGB, reduced by
// reduction_factor(full size, bound) (the decoder's shrink already done). Fails with
// ColourFailed when a needed transform cannot be made, DecodeFailed TooLarge without memory.
base::Result<LoadedImage, ImageLoadError> linearise(ReducedDecode decoded,
                                                    std::optional<std::uint32_t> bound,
                                                    const ColourProfiles& profiles);

}  // namespace imageio::detail
