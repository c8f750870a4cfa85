// libFuzzer target for decode_image as a whole: the first byte picks the format (or sniffing),
// the second a long-side bound for the shrinking route, the rest is the file. Limits are low so
// the search is not spent on large allocations. Beyond memory safety: a decoded buffer holds
// exactly its samples, stays within the limits, and a shrunk one matches its reduction.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "imageio/decoder.h"
#include "imageio/detail/codec.h"
#include "imageio/detail/reduced_decode.h"

namespace {

imageio::DecodeLimits fuzz_limits() {
  imageio::DecodeLimits limits;
  limits.max_width = 4096;
  limits.max_height = 4096;
  limits.max_pixels = 1 << 20;
  limits.max_bytes = 16u << 20;
  limits.max_metadata_bytes = 1 << 20;
  return limits;
}

void check(const imageio::PixelBuffer& px, const imageio::DecodeLimits& limits) {
  if (px.samples.size() != px.sample_count()) std::abort();
  if (px.width == 0 || px.height == 0 || px.width > 4096 || px.height > 4096) std::abort();
  if (std::uint64_t{px.width} * px.height > limits.max_pixels) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::span<const std::uint8_t> bytes(data + 2, size - 2);
  std::optional<imageio::ImageFormat> format;
  if (data[0] <= static_cast<std::uint8_t>(imageio::ImageFormat::Psd))
    format = static_cast<imageio::ImageFormat>(data[0]);
  else
    format = imageio::sniff_image_format(bytes);
  if (!format) return 0;
  const imageio::DecodeLimits limits = fuzz_limits();

  if (auto decoded = imageio::decode_image(bytes, *format, limits)) {
    check(decoded->pixels, limits);
    if (decoded->format != *format) std::abort();
  }
  if (data[1] & 0x80) {
    const std::uint32_t bound = 1 + (data[1] & 0x7F);
    imageio::detail::LoadReservation reservation;
    if (auto reduced =
            imageio::detail::decode_image_reduced(bytes, *format, limits, bound, reservation)) {
      check(reduced->image.pixels, limits);
      const std::uint32_t f =
          imageio::detail::reduction_factor(reduced->full_width, reduced->full_height, bound);
      if (f % reduced->shrink != 0) std::abort();
      const auto& px = reduced->image.pixels;
      if (imageio::detail::ceil_div(reduced->full_width, reduced->shrink) != px.width ||
          imageio::detail::ceil_div(reduced->full_height, reduced->shrink) != px.height)
        std::abort();
    }
  }
  return 0;
}
