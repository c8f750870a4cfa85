// TGA (Truevision) pictures: colour-mapped, true-colour and grey, plain or run-length coded,
// in any of the four corner orders. The format has no signature, so only a caller that knows
// the file by its extension comes here.
#include <cstring>

#include "imageio/detail/decoders.h"

namespace imageio::detail::tga_decoder {

namespace {

constexpr std::size_t kHeaderBytes = 18;

enum class Kind : std::uint8_t { Mapped, TrueColour, Grey };

struct Layout {
  CodecHeader header;
  Kind kind = Kind::TrueColour;
  bool rle = false;
  std::uint32_t pixel_bytes = 0;  // bytes of one stored pixel (or colour index)
  std::uint32_t pixel_bits = 0;
  std::uint32_t alpha_bits = 0;
  bool top_down = false;
  bool right_to_left = false;
  std::size_t map_offset = 0;  // the colour map
  std::uint32_t map_first = 0;
  std::uint32_t map_length = 0;
  std::uint32_t map_bits = 0;
  std::size_t data_offset = 0;
};

ImageError damaged(const char* text) {
  return ImageError::damaged(text);
}

base::Result<Layout, ImageError> read_layout(ByteSpan bytes) {
  if (bytes.size() < kHeaderBytes) return base::fail(damaged("TGA header is cut short"));
  const std::uint8_t* h = bytes.data();
  const std::uint32_t id_length = h[0];
  const std::uint32_t map_type = h[1];
  const std::uint32_t image_type = h[2];
  Layout l;
  l.map_first = le16(h + 3);
  l.map_length = le16(h + 5);
  l.map_bits = h[7];
  l.header.width = le16(h + 12);
  l.header.height = le16(h + 14);
  l.pixel_bits = h[16];
  const std::uint8_t descriptor = h[17];
  l.alpha_bits = descriptor & 0x0F;
  l.right_to_left = (descriptor & 0x10) != 0;
  l.top_down = (descriptor & 0x20) != 0;

  switch (image_type) {
    case 1:
    case 9:
      l.kind = Kind::Mapped;
      break;
    case 2:
    case 10:
      l.kind = Kind::TrueColour;
      break;
    case 3:
    case 11:
      l.kind = Kind::Grey;
      break;
    case 0:
      return base::fail(damaged("TGA file holds no picture"));
    default:
      return base::fail(ImageError::unsupported());
  }
  l.rle = image_type >= 9;
  if (map_type > 1) return base::fail(ImageError::unsupported());
  if (l.kind == Kind::Mapped && map_type != 1)
    return base::fail(damaged("colour-mapped TGA without a colour map"));

  std::uint32_t map_entry_bytes = 0;
  if (map_type == 1) {
    switch (l.map_bits) {
      case 15:
      case 16:
        map_entry_bytes = 2;
        break;
      case 24:
        map_entry_bytes = 3;
        break;
      case 32:
        map_entry_bytes = 4;
        break;
      default:
        return base::fail(ImageError::unsupported());
    }
  }
  l.map_offset = kHeaderBytes + id_length;
  l.data_offset = l.map_offset + std::size_t{l.map_length} * map_entry_bytes;
  if (l.data_offset > bytes.size()) return base::fail(damaged("TGA colour map is cut short"));

  // The colour type follows what the pixels can hold; alpha only where the descriptor names
  // alpha bits, since many writers leave the fourth byte of 32-bit pixels at zero.
  switch (l.kind) {
    case Kind::Mapped: {
      if (l.pixel_bits != 8 && l.pixel_bits != 16) return base::fail(ImageError::unsupported());
      const bool alpha = l.alpha_bits > 0 && (l.map_bits == 32 || l.map_bits == 16);
      l.header.colour = alpha ? ColourType::Rgba8 : ColourType::Rgb8;
      break;
    }
    case Kind::TrueColour: {
      if (l.pixel_bits != 15 && l.pixel_bits != 16 && l.pixel_bits != 24 && l.pixel_bits != 32)
        return base::fail(ImageError::unsupported());
      const bool alpha = l.alpha_bits > 0 && (l.pixel_bits == 32 || l.pixel_bits == 16);
      l.header.colour = alpha ? ColourType::Rgba8 : ColourType::Rgb8;
      break;
    }
    case Kind::Grey: {
      if (l.pixel_bits != 8 && l.pixel_bits != 16) return base::fail(ImageError::unsupported());
      // 16-bit grey is grey plus alpha, one byte each.
      l.header.colour = l.pixel_bits == 16 && l.alpha_bits > 0 ? ColourType::La8 : ColourType::L8;
      break;
    }
  }
  l.pixel_bytes = (l.pixel_bits + 7) / 8;
  return l;
}

// Expands one stored 5-5-5 value to 8-bit B, G, R and the attribute bit.
void expand_555(std::uint16_t v, std::uint8_t* bgra) {
  const auto five = [](std::uint32_t x) { return std::uint8_t(x << 3 | x >> 2); };
  bgra[0] = five(v & 0x1F);
  bgra[1] = five(v >> 5 & 0x1F);
  bgra[2] = five(v >> 10 & 0x1F);
  bgra[3] = (v & 0x8000) ? 255 : 0;
}

// One stored colour (pixel or map entry) of `bits` to B, G, R, A.
void to_bgra(const std::uint8_t* p, std::uint32_t bits, std::uint8_t* bgra) {
  switch (bits) {
    case 15:
    case 16:
      expand_555(le16(p), bgra);
      return;
    case 24:
      bgra[0] = p[0];
      bgra[1] = p[1];
      bgra[2] = p[2];
      bgra[3] = 255;
      return;
    default:
      bgra[0] = p[0];
      bgra[1] = p[1];
      bgra[2] = p[2];
      bgra[3] = p[3];
      return;
  }
}

// Writes stored pixel `p` as output pixel `out` of the buffer's layout.
class PixelWriter {
 public:
  PixelWriter(const Layout& l, ByteSpan bytes) : l_(l), bytes_(bytes) {
    channels_ = layout_of(l.header.colour).channels;
  }

  void write(const std::uint8_t* p, std::uint8_t* out) const {
    std::uint8_t bgra[4] = {0, 0, 0, 255};
    switch (l_.kind) {
      case Kind::Grey:
        out[0] = p[0];
        if (channels_ == 2) out[1] = p[1];
        return;
      case Kind::TrueColour:
        to_bgra(p, l_.pixel_bits, bgra);
        break;
      case Kind::Mapped: {
        const std::uint32_t index = l_.pixel_bits == 8 ? p[0] : le16(p);
        // An index outside the map reads as black, as it has no colour of its own.
        if (index >= l_.map_first && index - l_.map_first < l_.map_length) {
          const std::uint32_t entry_bytes = (l_.map_bits + 7) / 8;
          to_bgra(bytes_.data() + l_.map_offset + (index - l_.map_first) * entry_bytes, l_.map_bits,
                  bgra);
        } else {
          bgra[0] = bgra[1] = bgra[2] = 0;
        }
        break;
      }
    }
    out[0] = bgra[2];
    out[1] = bgra[1];
    out[2] = bgra[0];
    if (channels_ == 4) out[3] = bgra[3];
  }

 private:
  const Layout& l_;
  ByteSpan bytes_;
  std::uint32_t channels_ = 0;
};

}  // namespace

bool sniff(ByteSpan) {
  return false;
}

HeaderResult read_header(ByteSpan bytes) {
  auto layout = read_layout(bytes);
  if (!layout) return base::fail(layout.error());
  return layout->header;
}

PictureResult decode(ByteSpan bytes, const CodecRequest& request) {
  auto parsed = read_layout(bytes);
  if (!parsed) return base::fail(parsed.error());
  const Layout& l = *parsed;
  if (auto ok = check_header(l.header, request.limits); !ok) return base::fail(ok.error());
  // Stored pixels that are not there are not worth a buffer.
  const std::uint64_t pixels = std::uint64_t{l.header.width} * l.header.height;
  if (!l.rle && (bytes.size() - l.data_offset) / l.pixel_bytes < pixels)
    return base::fail(damaged("TGA pixels are cut short"));
  // A run-length packet (a count byte and at least one pixel) covers at most 128 pixels.
  if (l.rle) {
    const std::uint64_t packets = (pixels + 127) / 128;
    if (auto ok =
            check_claim(saturating_mul(pixels, bytes_per_pixel(l.header.colour)),
                        l.data_offset + saturating_mul(packets, 1 + l.pixel_bytes), bytes.size());
        !ok)
      return base::fail(ok.error());
  }
  if (auto ok = admit(l.header, request); !ok) return base::fail(ok.error());
  auto buffer = alloc_pixels(l.header.colour, l.header.width, l.header.height, request);
  if (!buffer) return base::fail(buffer.error());

  const std::uint32_t w = l.header.width;
  const std::uint32_t h = l.header.height;
  const std::uint32_t channels = layout_of(l.header.colour).channels;
  std::uint8_t* out = buffer->samples.u8().data();
  const PixelWriter writer(l, bytes);
  const std::uint64_t total = std::uint64_t{w} * h;

  // Pixels come in storage order; pixel i lands at the row and column its corner order says.
  const auto place = [&](std::uint64_t i) {
    const std::uint64_t row = i / w;
    const std::uint64_t col = i % w;
    const std::uint64_t y = l.top_down ? row : h - 1 - row;
    const std::uint64_t x = l.right_to_left ? w - 1 - col : col;
    return out + (y * w + x) * channels;
  };

  std::size_t at = l.data_offset;
  const std::size_t size = bytes.size();
  const std::uint32_t pb = l.pixel_bytes;
  if (!l.rle) {
    if ((size - at) / pb < total) return base::fail(damaged("TGA pixels are cut short"));
    for (std::uint64_t i = 0; i < total; ++i, at += pb) writer.write(bytes.data() + at, place(i));
  } else {
    std::uint64_t i = 0;
    while (i < total) {
      if (at >= size) return base::fail(damaged("TGA pixels are cut short"));
      const std::uint8_t packet = bytes[at++];
      // Packets may run on across rows; a run past the last pixel is cut off.
      const std::uint64_t count = std::min<std::uint64_t>((packet & 0x7F) + 1u, total - i);
      if (packet & 0x80) {
        if (size - at < pb) return base::fail(damaged("TGA pixels are cut short"));
        for (std::uint64_t k = 0; k < count; ++k) writer.write(bytes.data() + at, place(i + k));
        at += pb;
      } else {
        if ((size - at) / pb < (packet & 0x7Fu) + 1u)
          return base::fail(damaged("TGA pixels are cut short"));
        for (std::uint64_t k = 0; k < count; ++k)
          writer.write(bytes.data() + at + k * pb, place(i + k));
        at += std::size_t{(packet & 0x7Fu) + 1u} * pb;
      }
      i += count;
    }
  }

  CodecPicture picture;
  picture.pixels = std::move(*buffer);
  picture.full_width = w;
  picture.full_height = h;
  return picture;
}

}  // namespace imageio::detail::tga_decoder
