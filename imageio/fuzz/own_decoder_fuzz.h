// One body for the fuzz targets of the decoders written here: on any bytes, read_header and
// decode never read outside them; a decode that succeeds agrees with the header, holds exactly
// its samples and stays within the (low) limits.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>

#include "imageio/detail/decoders.h"

namespace imageio::fuzzing {

template <class Header, class Decode>
int run_own_decoder(const std::uint8_t* data, std::size_t size, Header read_header, Decode decode) {
  const std::span<const std::uint8_t> bytes(data, size);
  DecodeLimits limits;
  limits.max_width = 4096;
  limits.max_height = 4096;
  limits.max_pixels = 1 << 20;
  limits.max_bytes = 16u << 20;
  const auto header = read_header(bytes);
  detail::LoadReservation reservation;
  const auto picture = decode(bytes, detail::CodecRequest{limits, std::nullopt, reservation});
  if (!picture) return 0;
  if (!header) std::abort();
  const PixelBuffer& px = picture->pixels;
  if (px.width != header->width || px.height != header->height) std::abort();
  const detail::ColourLayout layout = detail::layout_of(header->colour);
  if (px.colour != layout.colour || px.has_alpha != layout.has_alpha ||
      px.samples.kind() != layout.kind)
    std::abort();
  if (px.samples.size() != px.sample_count()) std::abort();
  if (std::uint64_t{px.width} * px.height > limits.max_pixels) std::abort();
  return 0;
}

}  // namespace imageio::fuzzing
