// The dispatch from a format to its decoder, and the finishing every codec path shares:
// metadata within its limit, the EXIF (or the format's own) orientation applied.
#include <cstring>
#include <new>
#include <utility>

#include "imageio/decoder.h"
#include "imageio/detail/decoders.h"
#include "imageio/detail/reduced_decode.h"
#include "imageio/exif.h"
#include "imageio/psd_reader.h"

namespace imageio {

namespace detail {

namespace {

// The data colour space of an ICC profile's header (bytes 16 to 19) is CMYK.
bool declares_cmyk(const Bytes& icc) {
  return icc.size() >= 128 && std::memcmp(icc.data() + 16, "CMYK", 4) == 0;
}

PictureResult run_decoder(ByteSpan bytes, ImageFormat format, const CodecRequest& request) {
  switch (format) {
    case ImageFormat::Png:
      return png_decoder::decode(bytes, request);
    case ImageFormat::Jpeg:
      return jpeg_decoder::decode(bytes, request);
    case ImageFormat::Tiff:
      return tiff_decoder::decode(bytes, request);
    case ImageFormat::WebP:
      return webp_decoder::decode(bytes, request);
    case ImageFormat::Gif:
      return gif_decoder::decode(bytes, request);
    case ImageFormat::Bmp:
      return bmp_decoder::decode(bytes, request);
    case ImageFormat::Tga:
      return tga_decoder::decode(bytes, request);
    case ImageFormat::Exr:
      return exr_decoder::decode(bytes, request);
    case ImageFormat::Hdr:
      return hdr_decoder::decode(bytes, request);
    case ImageFormat::Heif:
      return heif_decoder::decode(bytes, request);
    case ImageFormat::Psd:
      break;  // read whole by read_psd, before any codec path
  }
  return base::fail(ImageError::unsupported());
}

// The orientation to apply: the EXIF block's when it reads 1 to 8, else the format's own.
std::uint16_t orientation_of(const ImageMetadata& metadata, std::uint16_t format_orientation,
                             bool& from_exif) {
  from_exif = false;
  if (metadata.exif) {
    if (const auto exif = parse_exif(*metadata.exif)) {
      if (exif->orientation && *exif->orientation >= 1 && *exif->orientation <= 8) {
        from_exif = true;
        return *exif->orientation;
      }
    }
  }
  return format_orientation >= 1 && format_orientation <= 8 ? format_orientation : 1;
}

}  // namespace

base::Result<ReducedDecode, ImageError> decode_image_reduced(ByteSpan bytes, ImageFormat format,
                                                             const DecodeLimits& limits,
                                                             std::optional<std::uint32_t> bound,
                                                             LoadReservation& reservation,
                                                             bool floats_follow) {
  const CodecRequest request{limits, bound, reservation, floats_follow};
  // The PSD reader's answer is passed on as it stands: no orientation, no finishing.
  if (format == ImageFormat::Psd) {
    auto psd = read_psd_within(bytes, request);
    if (!psd) return base::fail(std::move(psd.error()));
    ReducedDecode result;
    result.full_width = psd->pixels.width;
    result.full_height = psd->pixels.height;
    result.image = std::move(*psd);
    return result;
  }
  auto decoded = run_decoder(bytes, format, request);
  if (!decoded) return base::fail(std::move(decoded.error()));
  CodecPicture& picture = *decoded;

  // The decoded buffer is checked once more, as the codec path's bytes per pixel allow.
  if (auto ok = check_picture_size(picture.full_width, picture.full_height, 4, limits); !ok)
    return base::fail(ok.error());

  ImageMetadata metadata = keep_metadata_within(std::move(picture.metadata), limits);
  // A CMYK profile says nothing about pixels handed on in another model.
  if (picture.pixels.colour != ColourModel::Cmyk && metadata.icc_profile &&
      declares_cmyk(*metadata.icc_profile))
    metadata.icc_profile.reset();
  bool from_exif = false;
  const std::uint16_t orientation = orientation_of(metadata, picture.orientation, from_exif);

  ReducedDecode result;
  result.full_width = picture.full_width;
  result.full_height = picture.full_height;
  result.shrink = picture.shrink;
  if (orientation != 1) {
    // Turning makes a second buffer of the same size.
    if (auto ok = reservation.reserve(picture.pixels.samples.bytes().size()); !ok)
      return base::fail(ok.error());
    try {
      picture.pixels = apply_orientation(std::move(picture.pixels), orientation);
    } catch (const std::bad_alloc&) {
      return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
    }
    if (orientation >= 5) std::swap(result.full_width, result.full_height);
    if (from_exif) metadata.exif = reset_exif_orientation(*metadata.exif);
  }
  result.image.metadata = std::move(metadata);
  result.image.pixels = std::move(picture.pixels);
  result.image.format = format;
  return result;
}

}  // namespace detail

base::Result<DecodedImage, ImageError> decode_image(std::span<const std::uint8_t> bytes,
                                                    ImageFormat format,
                                                    const DecodeLimits& limits) {
  detail::LoadReservation reservation;
  auto decoded = detail::decode_image_reduced(bytes, format, limits, std::nullopt, reservation);
  if (!decoded) return base::fail(std::move(decoded.error()));
  return std::move(decoded->image);
}

}  // namespace imageio
