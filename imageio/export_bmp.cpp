// BMP output: RGB as 24 bits a pixel with the 40-byte information header, RGBA as 32 bits a
// pixel with bit-field masks in the 108-byte version 4 header; grey widened to RGB. Rows are
// stored bottom-up, each padded to 4 bytes, blue first.
#include <cstring>

#include "imageio/detail/export_codecs.h"

namespace imageio::detail {

namespace {

constexpr std::uint32_t kBandRows = 64;
constexpr std::uint32_t kFileHeader = 14;
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kV4Header = 108;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kSrgbSpace = 0x73524742;  // "sRGB"

void put16(std::uint8_t*& p, std::uint16_t v) {
  p[0] = std::uint8_t(v), p[1] = std::uint8_t(v >> 8);
  p += 2;
}

void put32(std::uint8_t*& p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
  p += 4;
}

}  // namespace

EncodeResult encode_bmp(const PixelBuffer& pixels) {
  const auto refused = [](const char* text) {
    return base::fail(image_error_from_codec({CodecFailure::Kind::Parameter, text}));
  };
  if (pixels.width == 0 || pixels.height == 0) return refused("the image has no pixels");
  const bool alpha = pixels.has_alpha;
  const std::uint32_t header = kFileHeader + (alpha ? kV4Header : kInfoHeader);
  const std::uint64_t row = (std::uint64_t{pixels.width} * (alpha ? 4 : 3) + 3) / 4 * 4;
  const std::uint64_t image = row * pixels.height;
  // Sizes and sides are stored as 32-bit numbers, the sides signed.
  if (pixels.width > INT32_MAX || pixels.height > INT32_MAX || image > UINT32_MAX - header)
    return refused("the pixels do not fit in a BMP file");

  const Conversion conversion{false, alpha, false, true};
  auto bands = RowBands::make(pixels, conversion, kBandRows);
  if (!bands) return base::fail(bands.error());
  auto file = alloc_zeroed<std::uint8_t>(header + image);
  if (!file) return base::fail(file.error());
  Bytes& out = *file;

  std::uint8_t* p = out.data();
  *p++ = 'B', *p++ = 'M';
  put32(p, static_cast<std::uint32_t>(header + image));
  put32(p, 0);
  put32(p, header);
  put32(p, alpha ? kV4Header : kInfoHeader);
  put32(p, pixels.width);
  put32(p, pixels.height);  // positive: bottom-up
  put16(p, 1);
  put16(p, alpha ? 32 : 24);
  put32(p, alpha ? kBitFields : 0);
  put32(p, static_cast<std::uint32_t>(image));
  put32(p, 0);  // no resolution
  put32(p, 0);
  put32(p, 0);  // no palette
  put32(p, 0);
  if (alpha) {
    put32(p, 0x00FF0000);
    put32(p, 0x0000FF00);
    put32(p, 0x000000FF);
    put32(p, 0xFF000000);
    put32(p, kSrgbSpace);
    // The end points and gamma values (48 bytes) stay zero: unused with an sRGB space.
  }

  const std::size_t in_step = alpha ? 4 : 3;
  for (std::uint32_t first = 0; first < pixels.height; first += kBandRows) {
    const std::uint32_t count = std::min(kBandRows, pixels.height - first);
    const std::uint8_t* rows = bands->rows(first, count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* in = rows + std::size_t{i} * bands->row_bytes();
      const std::uint32_t y = first + i;
      std::uint8_t* dst = out.data() + header + std::size_t(pixels.height - 1 - y) * row;
      for (std::uint32_t x = 0; x < pixels.width; ++x, in += in_step) {
        dst[0] = in[2], dst[1] = in[1], dst[2] = in[0];
        if (alpha) dst[3] = in[3];
        dst += in_step;
      }
    }
  }
  return std::move(out);
}

}  // namespace imageio::detail
