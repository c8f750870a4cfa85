// The picture formats the decoder knows, and telling them from a file's first bytes.
// Pure functions over borrowed bytes; sniffing never reads past the bytes it is given.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace imageio {

// The codes are stored (255 where a byte must say "none"); keep them.
enum class ImageFormat : std::uint8_t {
  Png = 0,
  Jpeg = 1,
  Tiff = 2,
  WebP = 3,
  Gif = 4,
  Bmp = 5,
  Tga = 6,  // has no signature: only the file extension names it
  Exr = 7,
  Hdr = 8,
  Heif = 9,
  Psd = 10,
};

inline constexpr std::uint8_t kNoImageFormat = 255;

// The format the first bytes announce, or none. The rules are tried in a fixed order and the
// first that holds wins; fewer than 3 bytes never name a format. Never fails.
std::optional<ImageFormat> sniff_image_format(std::span<const std::uint8_t> bytes);

// True when the "ftyp" box at the start names a HEIF brand, as its major brand or as one of the
// compatible brands inside the box. False for fewer than 12 bytes.
bool is_heif_brand(std::span<const std::uint8_t> bytes);

}  // namespace imageio
