// Coverage bitmaps of detected masks and their text form: the bitmap's bytes as one raw LZ4
// block (no frame, no stored size), in standard Base64 with padding, on one line.
//
// A bitmap is `width` x `height` bytes, rows top to bottom, each left to right (byte x + width
// * y), each byte the coverage v / 255. Both sides are 1..1024, so a bitmap holds at most 1 MiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

inline constexpr std::uint32_t max_mask_side = 1024;
// A longer coverage text is unusable whatever it holds.
inline constexpr std::size_t max_coverage_text = 2097152;

// The text of a bitmap's bytes (any length, 0 included). It neither knows nor tests the sides:
// the caller stores them beside the text. A single byte 0 gives "EAA=".
std::string encode_mask_bitmap(std::span<const std::uint8_t> bytes);

// The width x height bitmap the text holds, or nothing when a side lies outside 1..1024, the
// text is longer than 2 MiB, is not canonical standard Base64, decodes to no bytes, or is not
// one valid LZ4 block that fills exactly width x height bytes.
std::optional<std::vector<std::uint8_t>> decode_mask_bitmap(std::uint32_t width,
                                                            std::uint32_t height,
                                                            std::string_view text);

// Decompresses one raw LZ4 block into `out`, true only when the block fills it exactly.
// Stricter than liblz4 where the text form needs it: a match offset of 0 fails, as does any
// offset reaching before the start, any read past the block, any write past `out`, and a block
// whose last sequence carries a match instead of ending with literals.
bool decode_lz4_block(std::span<const std::uint8_t> block, std::span<std::uint8_t> out) noexcept;

}  // namespace settings
