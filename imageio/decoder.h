// Turning the bytes of one picture file into upright pixels and the metadata later steps need.
//
// Rules every decode follows: the header's size is checked against the DecodeLimits before
// any pixel buffer is allocated, and a failed allocation is a TooLarge error, never a crash;
// pixels stay in the file's sample kind (U8, U16 or F32); the EXIF orientation (or the format's
// own) is applied, and a kept EXIF block then says orientation 1; metadata blocks longer than
// max_metadata_bytes are dropped; a failed decode leaves nothing behind. Decodes share no state,
// so any number may run at once on any threads.
#pragma once

#include <cstdint>
#include <span>

#include "base/result.h"
#include "imageio/image_error.h"
#include "imageio/image_format.h"
#include "imageio/limits.h"
#include "imageio/metadata.h"
#include "imageio/pixel_buffer.h"

namespace imageio {

struct DecodedImage {
  ImageMetadata metadata;
  PixelBuffer pixels;  // upright
  ImageFormat format = ImageFormat::Png;
};

// Decodes the whole picture as `format` (no sniffing here, so a caller may force one).
// Fails with the ImageError of the first limit broken, Damaged with the codec's text,
// Unsupported for formats or features no decoder reads, NoCodec "HEIF" when HEIF cannot be read.
base::Result<DecodedImage, ImageError> decode_image(std::span<const std::uint8_t> bytes,
                                                    ImageFormat format, const DecodeLimits& limits);

}  // namespace imageio
