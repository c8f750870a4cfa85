/*
 * Turns encoded image bytes into premultiplied 8-bit RGBA and keeps pixmaps by key behind a mutex.
 * Decoding recognises the format, decodes under the size limits, rejects pictures it cannot
 * express as RGB, and then converts the samples according to their type, with floats going through
 * a buffer of one row. The cache never calls the decoder, so two threads that miss on the same key
 * can both decode it, and the later insertion stays.
 */
#include "document/renderer/image_cache.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "imageio/decoder.h"
#include "imageio/image_format.h"

namespace document {
namespace {

using imageio::ColourModel;
using imageio::PixelBuffer;
using imageio::SampleKind;

EmbeddedImageError codec_error(const imageio::ImageError& e) {
  return {EmbeddedImageError::Kind::Codec, e.message()};
}

inline std::uint8_t to_u8(std::uint8_t v) {
  return v;
}
// Adding half of 65535 before dividing rounds to the nearest value: 32768 gives 8388607 / 65535 =
// 128. The largest product, for 65535, still fits 32 bits.
inline std::uint8_t to_u8(std::uint16_t v) {
  return static_cast<std::uint8_t>((v * 255u + 32767u) / 65535u);
}
inline std::uint8_t to_u8(float v) {
  if (!(v > 0.0f)) return 0;  // NaN too
  if (v >= 1.0f) return 255;
  // Adding 0.5 before truncating rounds to nearest, so 0.5 becomes 128.
  return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

// Writes premultiplied RGBA for every pixel of a buffer whose samples have type T.
template <class T>
void convert(std::span<const T> samples, const PixelBuffer& px, std::uint8_t* out) {
  // The loop reads width × height × channels samples without checking the span, so the caller must
  // have compared the sample count first.
  const std::size_t channels = px.channels();
  const std::size_t count = std::size_t{px.width} * px.height;
  for (std::size_t i = 0; i < count; ++i) {
    const T* s = samples.data() + i * channels;
    // Alpha starts at 255, which makes pictures without an alpha channel opaque.
    unsigned r = 0, g = 0, b = 0, a = 255;
    switch (px.colour) {
      case ColourModel::Gray:
        r = g = b = to_u8(s[0]);
        if (px.has_alpha) a = to_u8(s[1]);
        break;
      case ColourModel::Rgb:
        r = to_u8(s[0]);
        g = to_u8(s[1]);
        b = to_u8(s[2]);
        if (px.has_alpha) a = to_u8(s[3]);
        break;
      case ColourModel::Cmyk: {
        // The samples hold the complement of the ink: full scale is no ink.
        const unsigned k = to_u8(s[3]);
        // Each colour is scaled by the black channel with rounding: a sample of 200 with k = 128
        // gives (25600 + 127) / 255 = 100.
        r = (to_u8(s[0]) * k + 127) / 255;
        g = (to_u8(s[1]) * k + 127) / 255;
        b = (to_u8(s[2]) * k + 127) / 255;
        if (px.has_alpha) a = to_u8(s[4]);
        break;
      }
      // Would come out black; decode_embedded_image turns Lab pictures away before it converts
      // anything.
      case ColourModel::Lab:
        break;
    }
    std::uint8_t* o = out + i * 4;
    o[0] = premultiply(r, a);
    o[1] = premultiply(g, a);
    o[2] = premultiply(b, a);
    o[3] = static_cast<std::uint8_t>(a);
  }
}

void convert_floats(const PixelBuffer& px, std::uint8_t* out) {
  // Half floats are widened a row at a time.
  const std::size_t row = std::size_t{px.width} * px.channels();
  std::vector<float> floats(row);
  // Carries only the shape and colour model for convert; its own samples stay empty, since convert
  // reads them from the span it is given.
  PixelBuffer one_row;
  one_row.width = px.width;
  one_row.height = 1;
  one_row.has_alpha = px.has_alpha;
  one_row.colour = px.colour;
  for (std::uint32_t y = 0; y < px.height; ++y) {
    imageio::samples_to_f32(px.samples, y * row, floats);
    convert<float>(floats, one_row, out + std::size_t{y} * px.width * 4);
  }
}

}  // namespace

std::optional<std::shared_ptr<const Pixmap>> ImageCache::lookup(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const auto it = entries_.find(key);
  // The pointer is copied while the lock is held, so the caller's pixmap outlives a later
  // replacement of the entry.
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

void ImageCache::insert(std::string key, std::shared_ptr<const Pixmap> image) {
  std::lock_guard lock(mutex_);
  entries_.insert_or_assign(std::move(key), std::move(image));
}

std::size_t ImageCache::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

base::Result<Pixmap, EmbeddedImageError> decode_embedded_image(
    std::span<const std::uint8_t> bytes) {
  const std::optional<imageio::ImageFormat> format = imageio::sniff_image_format(bytes);
  if (!format) return base::fail(codec_error(imageio::ImageError::unsupported()));
  // The decoder checks the header's size against these before it allocates anything, and the
  // decoded size against 4 bytes a pixel, which bounds the pixmap made below.
  imageio::DecodeLimits limits;
  limits.max_bytes = kEmbeddedImageBytes;
  limits.max_pixels = kEmbeddedImagePixels;
  limits.max_width = kEmbeddedImageSide;
  limits.max_height = kEmbeddedImageSide;
  auto decoded = imageio::decode_image(bytes, *format, limits);
  if (!decoded) return base::fail(codec_error(decoded.error()));
  const PixelBuffer& px = decoded->pixels;
  // Both sides must fit the 16-bit fields of the pixmap, or the casts below would wrap.
  if (px.width > kEmbeddedImageSide || px.height > kEmbeddedImageSide)
    return base::fail(codec_error(
        imageio::ImageError::too_large("the picture is wider or taller than 65535 pixels")));
  if (px.width == 0 || px.height == 0)
    return base::fail(EmbeddedImageError{EmbeddedImageError::Kind::Empty, {}});
  // The exact sample count is what lets convert index the buffer without bounds checks.
  if (px.colour == ColourModel::Lab || px.samples.size() != px.sample_count())
    return base::fail(codec_error(imageio::ImageError::unsupported()));

  Pixmap out{static_cast<std::uint16_t>(px.width), static_cast<std::uint16_t>(px.height), {}};
  try {
    out.pixels.resize(std::size_t{px.width} * px.height * 4);
  } catch (const std::bad_alloc&) {
    return base::fail(
        codec_error(imageio::ImageError::too_large("decoded pixels exceed the memory limit")));
  }
  switch (px.samples.kind()) {
    case SampleKind::U8:
      convert(px.samples.u8(), px, out.pixels.data());
      break;
    case SampleKind::U16:
      convert(px.samples.u16(), px, out.pixels.data());
      break;
    case SampleKind::F16:
    case SampleKind::F32:
      convert_floats(px, out.pixels.data());
      break;
  }
  return out;
}

}  // namespace document
