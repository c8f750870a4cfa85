// What every format decoder shares: the colour types a codec reports, the header and result
// records, and the checked allocation of pixel buffers. Internal to imageio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "imageio/detail/budget.h"
#include "imageio/image_error.h"
#include "imageio/limits.h"
#include "imageio/metadata.h"
#include "imageio/pixel_buffer.h"

namespace imageio::detail {

// The layouts a codec hands back, interleaved, alpha last.
enum class ColourType : std::uint8_t {
  L8,
  La8,
  Rgb8,
  Rgba8,
  L16,
  La16,
  Rgb16,
  Rgba16,
  Rgb32F,
  Rgba32F,
  Cmyk8,  // the complement of the ink, as ColourModel::Cmyk holds it
  Cmyka8,
  Cmyk16,
  Cmyka16,
};

struct ColourLayout {
  SampleKind kind;
  ColourModel colour;
  bool has_alpha;
  std::uint32_t channels;
};

constexpr ColourLayout layout_of(ColourType type) {
  switch (type) {
    case ColourType::L8:
      return {SampleKind::U8, ColourModel::Gray, false, 1};
    case ColourType::La8:
      return {SampleKind::U8, ColourModel::Gray, true, 2};
    case ColourType::Rgb8:
      return {SampleKind::U8, ColourModel::Rgb, false, 3};
    case ColourType::Rgba8:
      return {SampleKind::U8, ColourModel::Rgb, true, 4};
    case ColourType::L16:
      return {SampleKind::U16, ColourModel::Gray, false, 1};
    case ColourType::La16:
      return {SampleKind::U16, ColourModel::Gray, true, 2};
    case ColourType::Rgb16:
      return {SampleKind::U16, ColourModel::Rgb, false, 3};
    case ColourType::Rgba16:
      return {SampleKind::U16, ColourModel::Rgb, true, 4};
    case ColourType::Rgb32F:
      return {SampleKind::F32, ColourModel::Rgb, false, 3};
    case ColourType::Rgba32F:
      return {SampleKind::F32, ColourModel::Rgb, true, 4};
    case ColourType::Cmyk8:
      return {SampleKind::U8, ColourModel::Cmyk, false, 4};
    case ColourType::Cmyka8:
      return {SampleKind::U8, ColourModel::Cmyk, true, 5};
    case ColourType::Cmyk16:
      return {SampleKind::U16, ColourModel::Cmyk, false, 4};
    case ColourType::Cmyka16:
      return {SampleKind::U16, ColourModel::Cmyk, true, 5};
  }
  return {SampleKind::U8, ColourModel::Rgb, false, 3};
}

constexpr std::uint64_t bytes_per_pixel(ColourType type) {
  const ColourLayout l = layout_of(type);
  return l.channels * bytes_per_sample(l.kind);
}

// What a header says before any pixel is decoded.
struct CodecHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  ColourType colour = ColourType::Rgb8;
};

// How one decode is asked for. With a bound, the caller will shrink the picture afterwards by
// reduction_factor of its size: a decoder that can shrink cheaply while decoding (JPEG's scaled
// transform, WebP's scaler) may return the picture shrunk by any divisor of that factor, and
// says which. Every decode buffer is drawn from `reservation`; with `floats_follow` the load
// converts the picture to floats afterwards, and admit() reserves those too.
struct CodecRequest {
  const DecodeLimits& limits;
  std::optional<std::uint32_t> bound;
  LoadReservation& reservation;
  bool floats_follow = false;
};

// ⌈max(width, height) ÷ bound⌉ and at least 1; 1 without a bound. A bound of 0 counts as 1.
constexpr std::uint32_t reduction_factor(std::uint32_t width, std::uint32_t height,
                                         std::optional<std::uint32_t> bound) {
  if (!bound) return 1;
  const std::uint64_t b = *bound == 0 ? 1 : *bound;
  const std::uint64_t side = width > height ? width : height;
  const std::uint64_t f = (side + b - 1) / b;
  return f < 1 ? 1 : static_cast<std::uint32_t>(f);
}

struct CodecPicture {
  PixelBuffer pixels;  // as stored, possibly shrunk by `shrink`
  ImageMetadata metadata;
  std::uint32_t full_width = 0;  // the picture's size before any shrinking
  std::uint32_t full_height = 0;
  std::uint32_t shrink = 1;  // pixels holds ⌈full_width ÷ shrink⌉ × ⌈full_height ÷ shrink⌉
  // An orientation the format stores outside an EXIF block (TIFF's own tag); 1 when none.
  std::uint16_t orientation = 1;
};

// check_picture_size with the colour type's bytes per pixel.
base::Result<void, ImageError> check_header(const CodecHeader& header, const DecodeLimits& limits);

// Pictures whose decoded samples stay below this are never refused for what their file holds:
// the allocation is harmless, and the decode reports a cut file as damage.
inline constexpr std::uint64_t kUnclaimedBytes = std::uint64_t{64} << 20;

// A header's claim against the file's bytes: refuses (Damaged "the file is too short for the
// picture it describes") a picture of `decoded_bytes` of samples, above kUnclaimedBytes, whose
// format needs at least `needed` bytes to describe it when the file has fewer `available`.
// `needed` is a proven least (the format's largest expansion), so no file that holds its
// picture is refused.
base::Result<void, ImageError> check_claim(std::uint64_t decoded_bytes, std::uint64_t needed,
                                           std::uint64_t available);

// The header's checks and the load's whole cost, before the first buffer: the limits
// (check_header), then a reservation of the decode buffer of width × height of the colour
// type (at `shrink`, as the decoder will deliver it), `codec_bytes` that the codec library
// takes for itself, and the result's floats when they follow. Fails with the limit broken, or
// TooLarge "decoded pixels exceed the memory limit" when the budget cannot give it all.
base::Result<void, ImageError> admit(const CodecHeader& header, const CodecRequest& request,
                                     std::uint32_t shrink = 1, std::uint64_t codec_bytes = 0);

// The floats a load makes of a picture of this full size: the reduced result, 3 a pixel.
std::uint64_t result_float_bytes(std::uint32_t width, std::uint32_t height,
                                 std::optional<std::uint32_t> bound);

// A zero-filled pixel buffer of width × height in the colour type's layout, drawn from the
// request's reservation. Fails with TooLarge "decoded pixels exceed the memory limit" when the
// samples exceed limits.max_bytes, exceed what the budget or the machine can still give, or the
// allocation fails.
base::Result<PixelBuffer, ImageError> alloc_pixels(ColourType colour, std::uint32_t width,
                                                   std::uint32_t height,
                                                   const CodecRequest& request);

// Refuses (TooLarge "decoded pixels exceed the memory limit") a scratch or result buffer of
// `bytes` that the machine cannot give. Every buffer that grows with the picture passes here.
base::Result<void, ImageError> check_memory(std::uint64_t bytes);

// Asks the kernel to back a large buffer with huge pages: a fresh 24-megapixel buffer otherwise
// costs tens of thousands of page faults, which on a virtual machine take longer than decoding.
// Only advice: nothing changes for the caller, and a kernel that declines changes nothing.
void advise_huge_pages(void* data, std::size_t bytes);

// A zero-filled vector of `count` values, refused (TooLarge "decoded pixels exceed the memory
// limit") when the machine cannot give it or the allocation fails.
template <class T>
base::Result<std::vector<T>, ImageError> alloc_zeroed(std::uint64_t count) {
  const auto refused = [] {
    return base::fail(ImageError::too_large("decoded pixels exceed the memory limit"));
  };
  if (count > SIZE_MAX / sizeof(T)) return refused();
  if (!check_memory(count * sizeof(T))) return refused();
  try {
    std::vector<T> v;
    // Reserved, advised, then filled: the advice must come before the first touch.
    v.reserve(static_cast<std::size_t>(count));
    advise_huge_pages(v.data(), static_cast<std::size_t>(count) * sizeof(T));
    v.resize(static_cast<std::size_t>(count));
    return v;
  } catch (const std::bad_alloc&) {
    return refused();
  } catch (const std::length_error&) {
    return refused();
  }
}

// The memory the machine can still give (available memory plus free swap), or none when it
// cannot be told. Tests set a figure of their own for the calling thread.
std::optional<std::uint64_t> available_memory();
void set_available_memory_for_testing(std::optional<std::uint64_t> bytes);

// ⌈a ÷ b⌉ for b ≥ 1.
constexpr std::uint32_t ceil_div(std::uint32_t a, std::uint32_t b) {
  return static_cast<std::uint32_t>((std::uint64_t{a} + b - 1) / b);
}

inline bool starts_with(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

// Little- and big-endian reads; the caller has checked the bounds.
inline std::uint16_t le16(const std::uint8_t* p) {
  return std::uint16_t(p[0] | p[1] << 8);
}
inline std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
inline std::uint16_t be16(const std::uint8_t* p) {
  return std::uint16_t(p[0] << 8 | p[1]);
}
inline std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
         std::uint32_t(p[3]);
}

}  // namespace imageio::detail
