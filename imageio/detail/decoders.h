// One sniff / read_header / decode triple per format. sniff looks at the first bytes only;
// read_header reads no pixels; decode checks the header against the limits before it allocates.
// None of them sniffs again: decode reads the bytes as its own format whatever they hold.
#pragma once

#include <cstdint>
#include <span>

#include "base/result.h"
#include "imageio/detail/codec.h"
#include "imageio/image_error.h"

struct heif_error;  // libheif's

namespace imageio::detail {

using ByteSpan = std::span<const std::uint8_t>;
using HeaderResult = base::Result<CodecHeader, ImageError>;
using PictureResult = base::Result<CodecPicture, ImageError>;

namespace png_decoder {
bool sniff(ByteSpan bytes);
HeaderResult read_header(ByteSpan bytes);
PictureResult decode(ByteSpan bytes, const CodecRequest& request);
}  // namespace png_decoder

namespace jpeg_decoder {
bool sniff(ByteSpan bytes);
HeaderResult read_header(ByteSpan bytes);
PictureResult decode(ByteSpan bytes, const CodecRequest& request);
}  // namespace jpeg_decoder

namespace tiff_decoder {
bool sniff(ByteSpan bytes);
HeaderResult read_header(ByteSpan bytes);
PictureResult decode(ByteSpan bytes, const CodecRequest& request);
}  // namespace tiff_decoder

namespace webp_decoder {
bool sniff(ByteSpan bytes);
HeaderResult read_header(ByteSpan bytes);
PictureResult decode(ByteSpan bytes, const CodecRequest& request);
}  // namespace webp_decoder

namespace gif_decoder {
bool sniff(ByteSpan bytes);
HeaderResult read_header(ByteSpan bytes);
PictureResult decode(ByteSpan bytes, const CodecRequest& request);
}  // namespace gif_decoder

namespace bmp_decoder {
bool sniff(ByteSpan bytes);
HeaderResult read_header(ByteSpan bytes);
PictureResult decode(ByteSpan bytes, const CodecRequest& request);
}  // namespace bmp_decoder

namespace tga_decoder {
bool sniff(ByteSpan bytes);
HeaderResult read_header(ByteSpan bytes);
PictureResult decode(ByteSpan bytes, const CodecRequest& request);
}  // namespace tga_decoder

namespace exr_decoder {
bool sniff(ByteSpan bytes);
HeaderResult read_header(ByteSpan bytes);
PictureResult decode(ByteSpan bytes, const CodecRequest& request);
}  // namespace exr_decoder

namespace hdr_decoder {
bool sniff(ByteSpan bytes);
HeaderResult read_header(ByteSpan bytes);
PictureResult decode(ByteSpan bytes, const CodecRequest& request);
}  // namespace hdr_decoder

namespace heif_decoder {
// How a libheif failure reads: TooLarge for its memory limits, Damaged for data it cannot parse
// or decode, NoCodec "HEIF" for file types, codecs and features it does not have.
ImageError heif_failure(const heif_error& error);
bool sniff(ByteSpan bytes);
HeaderResult read_header(ByteSpan bytes);
PictureResult decode(ByteSpan bytes, const CodecRequest& request);
}  // namespace heif_decoder

}  // namespace imageio::detail
