// Reading the merged picture of a layered PSD (version 1) or PSB (version 2) document, with its
// resolution and metadata blocks. Layer records are parsed and checked against the limits, but
// their pixels are never decoded. Reads the caller's bytes in place; shares nothing.
#pragma once

#include <cstdint>
#include <span>

#include "base/result.h"
#include "imageio/decoder.h"
#include "imageio/image_error.h"
#include "imageio/limits.h"

namespace imageio {

// The merged picture of the document in `data` (the whole file): samples as stored (U8, U16 or
// F32 for depth 8, 16 or 32; CMYK not inverted, Lab not re-centred), colour from the colour mode,
// alpha when the document keeps a merged alpha channel, format Psd. Fails with Damaged for a
// broken document, Unsupported for other colour modes and depths, TooLarge for a limit broken.
base::Result<DecodedImage, ImageError> read_psd(std::span<const std::uint8_t> data,
                                                const DecodeLimits& limits);

}  // namespace imageio
