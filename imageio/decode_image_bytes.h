// Small display pictures from encoded bytes of untrusted origin (preview files, card pictures):
// bounded in input, in decoded size and in output, so that a broken or hostile file can neither
// stall nor exhaust the program. Pure: no state, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace imageio {

// Longer inputs are refused unread; exactly this many bytes are accepted.
inline constexpr std::size_t kDisplayInputLimit = std::size_t{16} << 20;
inline constexpr std::uint32_t kDisplaySourceSide = 8192;
inline constexpr std::uint64_t kDisplayDecodeBytes = std::uint64_t{256} << 20;
inline constexpr std::uint32_t kDisplaySide = 480;

// Straight 8-bit R, G, B, A per pixel, rows from the top without padding.
struct Rgba8Picture {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The picture the bytes hold (format by its signature only), upright, reduced by an area
// average to fit kDisplaySide × kDisplaySide (each side rounded, at least 1), or none for
// anything that does not decode within the limits above. Grey is spread to R, G and B, 16-bit
// samples are scaled, float samples clamped to 0..1, CMYK taken through its inks; Lab is none.
std::optional<Rgba8Picture> decode_image_bytes(std::span<const std::uint8_t> bytes);

}  // namespace imageio
