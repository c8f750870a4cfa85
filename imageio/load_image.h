// The one road from a picture file's bytes to linear-light sRGB floats for the render pipeline:
// format by sniffing (else by extension), decode, optional reduction to a long-side bound,
// colour conversion through the embedded profile, transparency over white. OpenEXR and
// Radiance samples are linear light already and are taken as they are; every other format's
// go through the sRGB decoding curve.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/result.h"
#include "imageio/colour_profiles.h"
#include "imageio/float_picture.h"
#include "imageio/image_format.h"
#include "imageio/image_load_error.h"
#include "imageio/metadata.h"

namespace imageio {

// What an infinite sample loads as: the largest finite half-float (an OpenEXR half's +inf is
// "more than this"), far above any white, and small enough that a render's gains, window sums
// and squares of it stay finite.
inline constexpr float kInfiniteSample = 65504.0f;

struct LoadedImage {
  ImageMetadata metadata;  // as decoded (EXIF reset to orientation 1 when the picture turned)
  // Linear R, G, B after the reduction, rows from the top; never negative, never NaN or
  // infinite. Handed to a render as it is (into_shared_pixels).
  FloatPicture pixels;
  std::uint32_t source_width = 0;  // the decoded, upright picture before the reduction
  std::uint32_t source_height = 0;
  ImageFormat format = ImageFormat::Png;
};

// The format a lower-case extension names when the bytes name none.
std::optional<ImageFormat> format_for_extension(std::string_view lowercase);

// Decodes and converts, with `profiles` for every embedded and built-in profile (the program's
// is render::colour::icc_colour_profiles()). The extension (any case, possibly empty) is used
// only when sniffing finds no format. With a bound b, the result is the plain average of f × f
// blocks, f = ⌈long side ÷ b⌉ (at least 1; a bound of 0 counts as 1). The whole cost of the load
// (decode buffers and the result's floats) is reserved from the memory budget that every load
// of the process shares before the first of them is made, and released when the load returns.
// Fails with DecodeFailed (Unsupported when neither bytes nor extension name a format) or
// ColourFailed.
base::Result<LoadedImage, ImageLoadError> load_image(std::span<const std::uint8_t> bytes,
                                                     std::string_view extension,
                                                     std::optional<std::uint32_t> bound,
                                                     const ColourProfiles& profiles);

// The pixels behind a shared reference, moved, not copied, with the source size: what a render
// takes. The metadata blocks are released.
SourcePixels into_shared_pixels(LoadedImage image);

}  // namespace imageio
