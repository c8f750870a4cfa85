// The one road from a picture file's bytes to linear-light sRGB floats for the render pipeline:
// format by sniffing (else by extension), decode, optional reduction to a long-side bound,
// colour conversion through the embedded profile, transparency over white.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "imageio/colour_profiles.h"
#include "imageio/image_format.h"
#include "imageio/image_load_error.h"
#include "imageio/metadata.h"

namespace imageio {

struct LoadedImage {
  ImageMetadata metadata;     // as decoded (EXIF reset to orientation 1 when the picture turned)
  std::vector<float> pixels;  // width × height × 3: linear R, G, B, rows from the top; ≥ 0
  std::uint32_t width = 0;    // after the reduction
  std::uint32_t height = 0;
  std::uint32_t source_width = 0;  // the decoded, upright picture before the reduction
  std::uint32_t source_height = 0;
  ImageFormat format = ImageFormat::Png;
};

// The pixels alone, shared read-only by any number of renders at once.
struct LinearImage {
  std::vector<float> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct SharedPixels {
  std::shared_ptr<const LinearImage> image;
  std::uint32_t source_width = 0;
  std::uint32_t source_height = 0;
};

// The format a lower-case extension names when the bytes name none.
std::optional<ImageFormat> format_for_extension(std::string_view lowercase);

// Decodes and converts. The extension (any case, possibly empty) is used only when sniffing
// finds no format. With a bound b, the result is the plain average of f × f blocks, f =
// ⌈long side ÷ b⌉ (at least 1; a bound of 0 counts as 1). Fails with DecodeFailed (Unsupported
// when neither bytes nor extension name a format) or ColourFailed.
base::Result<LoadedImage, ImageLoadError> load_image(std::span<const std::uint8_t> bytes,
                                                     std::string_view extension,
                                                     std::optional<std::uint32_t> bound);
// The same with the given colour management in place of the installed one.
base::Result<LoadedImage, ImageLoadError> load_image(std::span<const std::uint8_t> bytes,
                                                     std::string_view extension,
                                                     std::optional<std::uint32_t> bound,
                                                     const ColourProfiles& profiles);

// Moves the pixels behind a shared reference; the metadata blocks are released.
SharedPixels into_shared_pixels(LoadedImage image);

}  // namespace imageio
