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
#include "imageio/detail/budget.h"
#include "imageio/detail/codec.h"
#include "imageio/image_load_error.h"
#include "imageio/load_image.h"

namespace imageio::detail {

struct ReducedDecode {
  DecodedImage image;            // upright, shrunk by `shrink`
  std::uint32_t full_width = 0;  // the upright picture's size before shrinking
  std::uint32_t full_height = 0;
  std::uint32_t shrink = 1;  // divides reduction_factor(full_width, full_height, bound)
};

// Without a bound every pixel is decoded, exactly as decode_image. Every buffer is drawn from
// `reservation`; with `floats_follow` the header's check reserves the load's floats as well.
base::Result<ReducedDecode, ImageError> decode_image_reduced(
    std::span<const std::uint8_t> bytes, ImageFormat format, const DecodeLimits& limits,
    std::optional<std::uint32_t> bound, LoadReservation& reservation, bool floats_follow = false);

// read_psd for a decode request: its merged buffer drawn from the request's reservation.
base::Result<DecodedImage, ImageError> read_psd_within(std::span<const std::uint8_t> bytes,
                                                       const CodecRequest& request);

// The conversion half of load_image: the decoded picture to linear sRGB, reduced by
// reduction_factor(full size, bound) (the decoder's shrink already done), the result drawn from
// `reservation`. Fails with ColourFailed when a needed transform cannot be made, DecodeFailed
// TooLarge without memory.
base::Result<LoadedImage, ImageLoadError> linearise(ReducedDecode decoded,
                                                    std::optional<std::uint32_t> bound,
                                                    const ColourProfiles& profiles,
                                                    LoadReservation& reservation);
// The pixels alone, the decoded picture left as it is.
base::Result<FloatPicture, ImageLoadError> convert_to_linear(const ReducedDecode& decoded,
                                                             std::optional<std::uint32_t> bound,
                                                             const ColourProfiles& profiles,
                                                             LoadReservation& reservation);

}  // namespace imageio::detail
