// TGA output: a run-length coded true-colour picture (type 10), 24 or 32 bits a pixel in blue,
// green, red (, alpha) order, rows from the top; grey widened to RGB. Packets never cross a row.
#include "imageio/detail/export_codecs.h"

namespace imageio::detail {

namespace {

constexpr std::uint32_t kBandRows = 64;
constexpr std::uint32_t kMaxSide = 65535;
constexpr std::size_t kHeader = 18;
constexpr std::size_t kMaxPacket = 128;

// One row of pixels (`n` bytes each, already in file order) as run and raw packets: a run of
// two or more equal pixels becomes one run packet, everything between runs raw packets.
void encode_row(const std::uint8_t* row, std::uint32_t width, std::size_t n, Bytes& out) {
  const auto same = [&](std::uint32_t a, std::uint32_t b) {
    for (std::size_t i = 0; i < n; ++i)
      if (row[a * n + i] != row[b * n + i]) return false;
    return true;
  };
  std::uint32_t x = 0;
  while (x < width) {
    std::uint32_t run = 1;
    while (x + run < width && run < kMaxPacket && same(x, x + run)) ++run;
    if (run >= 2) {
      out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
      out.insert(out.end(), row + std::size_t{x} * n, row + std::size_t{x} * n + n);
      x += run;
      continue;
    }
    // Raw pixels up to the next pair of equal ones.
    std::uint32_t raw = 1;
    while (x + raw < width && raw < kMaxPacket &&
           !(x + raw + 1 < width && same(x + raw, x + raw + 1)))
      ++raw;
    out.push_back(static_cast<std::uint8_t>(raw - 1));
    out.insert(out.end(), row + std::size_t{x} * n, row + std::size_t(x + raw) * n);
    x += raw;
  }
}

}  // namespace

EncodeResult encode_tga(const PixelBuffer& pixels) {
  if (pixels.width == 0 || pixels.height == 0 || pixels.width > kMaxSide ||
      pixels.height > kMaxSide)
    return base::fail(ImageError::write_failed("TGA sides must be 1 to 65535 pixels"));
  const bool alpha = pixels.has_alpha;
  const std::size_t n = alpha ? 4 : 3;
  const Conversion conversion{false, alpha, false, true};
  auto bands = RowBands::make(pixels, conversion, kBandRows);
  if (!bands) return base::fail(bands.error());
  // The worst case: a raw packet's count byte for every 128 pixels.
  const std::uint64_t worst_row =
      std::uint64_t{pixels.width} * n + (pixels.width + kMaxPacket - 1) / kMaxPacket;
  Bytes out = output_with_room(kHeader + worst_row * pixels.height);

  const std::uint8_t header[kHeader] = {
      0,              // no identification field
      0,              // no colour map
      10,             // run-length coded true colour
      0, 0, 0, 0, 0,  // colour map fields
      0, 0, 0, 0,     // x and y origin
      static_cast<std::uint8_t>(pixels.width), static_cast<std::uint8_t>(pixels.width >> 8),
      static_cast<std::uint8_t>(pixels.height), static_cast<std::uint8_t>(pixels.height >> 8),
      static_cast<std::uint8_t>(alpha ? 32 : 24),
      // Alpha bits, and the first row at the top.
      static_cast<std::uint8_t>((alpha ? 8 : 0) | 0x20)};
  out.insert(out.end(), header, header + kHeader);

  std::vector<std::uint8_t> bgr(std::size_t{pixels.width} * n);
  for (std::uint32_t first = 0; first < pixels.height; first += kBandRows) {
    const std::uint32_t count = std::min(kBandRows, pixels.height - first);
    const std::uint8_t* rows = bands->rows(first, count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* in = rows + std::size_t{i} * bands->row_bytes();
      for (std::size_t x = 0; x < pixels.width; ++x) {
        std::uint8_t* px = bgr.data() + x * n;
        px[0] = in[x * n + 2], px[1] = in[x * n + 1], px[2] = in[x * n];
        if (alpha) px[3] = in[x * n + 3];
      }
      encode_row(bgr.data(), pixels.width, n, out);
    }
  }
  return out;
}

}  // namespace imageio::detail
