// Turning a picture held in memory into the complete bytes of a picture file: PNG, JPEG, TIFF,
// WebP, GIF, BMP, TGA and OpenEXR through their codecs, HEIF through imageio/heif_encode.h.
//
// Rules every encode follows: no state is kept and no file is touched; on failure the caller
// gets no bytes at all; an EXIF block is always embedded with its main-directory orientation
// reset to 1 (the pixels handed in are upright already) and without the "Exif" 00 00 prefix
// except in JPEG's APP1 segment, whose header the prefix is; empty blocks are left out.
// Where each format keeps its metadata:
//   PNG   ICC in "iCCP" (profile name "_"), EXIF in "eXIf", both between IHDR and IDAT
//   JPEG  EXIF in APP1 (a block too long for one segment, above 65,527 bytes, is left out),
//         ICC in APP2 chunks of at most 65,519 bytes
//   TIFF  ICC in tag 34675; never EXIF
//   WebP  extended container: "VP8X", "ICCP", "VP8L", "EXIF"
//   GIF, BMP, TGA, OpenEXR and HEIF carry neither.
// An XMP packet is no part of this: the library adds it to exported JPEG files afterwards.
// Any number of encodes may run at once on any threads.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/result.h"
#include "imageio/detail/codec.h"
#include "imageio/image_error.h"
#include "imageio/image_format.h"
#include "imageio/metadata.h"
#include "imageio/pixel_buffer.h"

namespace imageio {

struct EncodeOptions {
  std::optional<Bytes> icc_profile;  // PNG, JPEG, TIFF and WebP; ignored elsewhere
  // A TIFF-structured block, with or without the "Exif" 00 00 prefix; PNG, JPEG and WebP.
  std::optional<Bytes> exif;
  std::uint8_t quality = 90;  // JPEG only: 0 counts as 1, above 100 as 100; callers set it
};

// The file's bytes. Fails with Unsupported for Radiance HDR and PSD (no writer) and for a
// layout the format cannot hold (TIFF grey with alpha); WriteFailed "convert the image to RGB
// or grayscale first" for CMYK and Lab pictures; for a size the format cannot hold WriteFailed
// (JPEG, TGA, WebP) or Damaged (GIF, BMP) with the codec's text; Damaged "ICC profile too
// large" for a JPEG profile above 255 APP2 chunks; as encode_heif for HEIF. The codecs' own
// limits also apply: libjpeg takes sides up to 65,500, libwebp up to 16,383, and libpng refuses
// a profile that is damaged or of another colour space than the pixels (each WriteFailed with
// the codec's text).
base::Result<Bytes, ImageError> encode_image(const PixelBuffer& pixels, ImageFormat format,
                                             const EncodeOptions& options);

// Samples laid out for a codec: interleaved, rows without gaps, 16-bit samples little-endian.
struct PixelBytes {
  Bytes bytes;
  detail::ColourType layout = detail::ColourType::Rgb8;
};

// The picture as 8- or 16-bit grey or RGB samples. Each sample is read as a normalised float
// and stored as v × 255 + 0.5 (or × 65535), clamped (NaN gives 0) and truncated. keep_alpha
// writes an alpha sample for every pixel (fully opaque when the picture has none); without it
// alpha is dropped, or with flatten composited onto white (1 − a + v × a). CMYK and Lab
// pictures are a program error here (encode_image refuses them first). Fails only with
// TooLarge when the memory is not there.
base::Result<PixelBytes, ImageError> pixels_to_bytes(const PixelBuffer& pixels, bool sixteen_bit,
                                                     bool keep_alpha, bool flatten);

// A grey picture as RGB of the same sample kind and size, each colour sample the grey value
// (alpha kept); any other picture as an unchanged copy. Fails only with TooLarge when the
// memory is not there.
base::Result<PixelBuffer, ImageError> gray_to_rgb(const PixelBuffer& pixels);

}  // namespace imageio
