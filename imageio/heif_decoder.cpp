// HEIF and HEIC (and other brands libheif reads) through libheif: the primary picture with its
// rotation, mirroring and crop applied, as 16-bit RGBA. Nothing else is kept: no ICC profile
// and no EXIF block, so the EXIF orientation inside a HEIF never turns it a second time.
#include <libheif/heif.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "imageio/detail/decoders.h"
#include "imageio/image_format.h"

namespace imageio::detail::heif_decoder {

namespace {

struct ContextFree {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleRelease {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageRelease {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleRelease>;
using Image = std::unique_ptr<heif_image, ImageRelease>;

}  // namespace

// The library's memory refusals are limits; a file it cannot parse or whose coded picture its
// decoder refuses is damaged; a file type, codec or feature it lacks means this computer cannot
// read the picture.
ImageError heif_failure(const heif_error& e) {
  if (e.code == heif_error_Memory_allocation_error ||
      e.subcode == heif_suberror_Security_limit_exceeded)
    return ImageError::too_large("decoder limits");
  switch (e.code) {
    case heif_error_Invalid_input:
    case heif_error_Input_does_not_exist:
    case heif_error_Decoder_plugin_error:
      if (e.subcode == heif_suberror_Unsupported_codec ||
          e.subcode == heif_suberror_Unsupported_image_type ||
          e.subcode == heif_suberror_Plugin_loading_error)
        break;
      return image_error_from_codec(
          {CodecFailure::Kind::Decoding,
           e.message != nullptr && *e.message != 0 ? e.message : "HEIF data is unreadable"});
    default:
      break;
  }
  return ImageError::no_codec("HEIF");
}

namespace {

ImageError failure_of(const heif_error& e) {
  return heif_failure(e);
}

struct Opened {
  Context context;
  Handle handle;
  CodecHeader header;
};

base::Result<Opened, ImageError> open(ByteSpan bytes, const DecodeLimits& limits) {
  Opened o;
  o.context.reset(heif_context_alloc());
  if (!o.context) return base::fail(ImageError::no_codec("HEIF"));
  const std::uint64_t side = std::max(limits.max_width, limits.max_height);
  // The library refuses sides of this length and more; ours are checked after it.
  heif_context_set_maximum_image_size_limit(
      o.context.get(), static_cast<int>(std::min<std::uint64_t>(side + 1, INT_MAX)));
  heif_error e = heif_context_read_from_memory_without_copy(o.context.get(), bytes.data(),
                                                            bytes.size(), nullptr);
  if (e.code != heif_error_Ok) return base::fail(failure_of(e));
  heif_image_handle* handle = nullptr;
  e = heif_context_get_primary_image_handle(o.context.get(), &handle);
  if (e.code != heif_error_Ok || !handle) return base::fail(failure_of(e));
  o.handle.reset(handle);
  const int w = heif_image_handle_get_width(handle);
  const int h = heif_image_handle_get_height(handle);
  o.header = {static_cast<std::uint32_t>(std::max(w, 0)),
              static_cast<std::uint32_t>(std::max(h, 0)), ColourType::Rgba16};
  return o;
}

}  // namespace

bool sniff(ByteSpan bytes) {
  return bytes.size() >= 8 && std::memcmp(bytes.data() + 4, "ftyp", 4) == 0 && is_heif_brand(bytes);
}

HeaderResult read_header(ByteSpan bytes) {
  auto opened = open(bytes, DecodeLimits{});
  if (!opened) return base::fail(opened.error());
  return opened->header;
}

PictureResult decode(ByteSpan bytes, const CodecRequest& request) {
  const DecodeLimits& limits = request.limits;
  auto opened = open(bytes, limits);
  if (!opened) return base::fail(opened.error());
  const CodecHeader& header = opened->header;
  if (auto ok = check_picture_size(header.width, header.height, 8, limits); !ok)
    return base::fail(ok.error());
  // The stored picture before rotation and crop, which the library decodes whole.
  const int stored_w = heif_image_handle_get_ispe_width(opened->handle.get());
  const int stored_h = heif_image_handle_get_ispe_height(opened->handle.get());
  if (stored_w > 0 && stored_h > 0) {
    if (auto ok = check_picture_size(std::uint32_t(stored_w), std::uint32_t(stored_h), 8, limits);
        !ok)
      return base::fail(ok.error());
  }
  // The library holds the coded planes and its own RGBA copy besides our buffer.
  const std::uint64_t pixels =
      std::uint64_t(std::max(stored_w, 1)) * std::uint64_t(std::max(stored_h, 1));
  if (auto ok = admit(
          header, request, 1,
          saturating_mul(
              std::max<std::uint64_t>(pixels, std::uint64_t{header.width} * header.height), 8 + 6));
      !ok)
    return base::fail(ok.error());

  const int depth = heif_image_handle_get_luma_bits_per_pixel(opened->handle.get());
  const bool wide = depth > 8;
  heif_image* decoded = nullptr;
  const heif_error e = heif_decode_image(
      opened->handle.get(), &decoded, heif_colorspace_RGB,
      wide ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RGBA, nullptr);
  if (e.code != heif_error_Ok || !decoded) return base::fail(failure_of(e));
  const Image image(decoded);
  int stride = 0;
  const std::uint8_t* plane =
      heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
  const int iw = heif_image_get_width(decoded, heif_channel_interleaved);
  const int ih = heif_image_get_height(decoded, heif_channel_interleaved);
  if (!plane || iw <= 0 || ih <= 0 || stride <= 0) return base::fail(ImageError::no_codec("HEIF"));
  const std::uint32_t w = std::uint32_t(iw), h = std::uint32_t(ih);
  if (auto ok = check_picture_size(w, h, 8, limits); !ok) return base::fail(ok.error());
  if (std::uint64_t(stride) < std::uint64_t{w} * (wide ? 8 : 4))
    return base::fail(ImageError::no_codec("HEIF"));

  auto buffer = alloc_pixels(ColourType::Rgba16, w, h, request);
  if (!buffer) return base::fail(buffer.error());
  std::uint16_t* out = buffer->samples.u16().data();
  if (wide) {
    // Samples of 9 to 16 bits sit in the low bits of little-endian words; stretch to 16 bits.
    const int bits =
        std::clamp(heif_image_get_bits_per_pixel_range(decoded, heif_channel_interleaved), 9, 16);
    const std::uint32_t full = (1u << bits) - 1;
    for (std::uint32_t y = 0; y < h; ++y) {
      const std::uint8_t* row = plane + std::size_t(y) * std::size_t(stride);
      std::uint16_t* dst = out + std::size_t{y} * w * 4;
      for (std::uint32_t i = 0; i < w * 4; ++i) {
        const std::uint32_t v = std::min<std::uint32_t>(le16(row + i * 2), full);
        dst[i] = static_cast<std::uint16_t>((v * 65535u + full / 2) / full);
      }
    }
  } else {
    for (std::uint32_t y = 0; y < h; ++y) {
      const std::uint8_t* row = plane + std::size_t(y) * std::size_t(stride);
      std::uint16_t* dst = out + std::size_t{y} * w * 4;
      for (std::uint32_t i = 0; i < w * 4; ++i) dst[i] = static_cast<std::uint16_t>(row[i] * 257u);
    }
  }

  CodecPicture picture;
  picture.pixels = std::move(*buffer);
  picture.full_width = w;
  picture.full_height = h;
  return picture;
}

}  // namespace imageio::detail::heif_decoder
