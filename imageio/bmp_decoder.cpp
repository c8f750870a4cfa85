// Windows and OS/2 bitmaps: palette pictures of 1, 2, 4 and 8 bits, 16- and 32-bit pixels with
// or without bit masks, 24-bit pixels, and 4- and 8-bit run-length coding; rows bottom-up or,
// with a negative height, top-down.
#include <algorithm>
#include <array>
#include <cstring>

#include "imageio/detail/decoders.h"

namespace imageio::detail::bmp_decoder {

namespace {

constexpr std::size_t kFileHeaderBytes = 14;

// The values are those stored in the info header. The 12-byte header has no such field and stays
// kRgb, which covers uncompressed palette pictures too.
enum Compression : std::uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitfields = 3,
  kAlphaBitfields = 6
};

// One colour field of a masked pixel. A zero mask has no bits and reads as 0; for alpha, that is
// how read_layout knows the picture has none.
struct Mask {
  std::uint32_t mask = 0;
  std::uint32_t shift = 0;
  std::uint32_t bits = 0;

  // Finds the lowest run of set bits: 0x03E0 gives shift 5 and bits 5.
  static Mask of(std::uint32_t m) {
    Mask r{m, 0, 0};
    // Without this return the search for the first set bit would never find one.
    if (m == 0) return r;
    while (((m >> r.shift) & 1) == 0) ++r.shift;
    while (r.shift + r.bits < 32 && ((m >> (r.shift + r.bits)) & 1)) ++r.bits;
    return r;
  }

  // The field of `v` scaled to 0..255.
  std::uint8_t read(std::uint32_t v) const {
    if (bits == 0) return 0;
    const std::uint64_t field = (v & mask) >> shift;
    // 64 bits wide, since a mask of all 32 bits would overflow the shift in a 32-bit type.
    const std::uint64_t full = (std::uint64_t{1} << bits) - 1;
    // Scales with rounding: in a 5-bit field full is 31, so 16 gives (16 * 255 + 15) / 31 = 132. A
    // mask with gaps can give a field above full, as bits counts only its lowest run, hence the
    // cap.
    return static_cast<std::uint8_t>((std::min(field, full) * 255 + full / 2) / full);
  }
};

// What read_layout has established about the file. The row decoders rely on it without checking
// again: data_offset is not past the end, palette_size is at most 256, and bits and compression
// form a pair they can decode.
struct Layout {
  CodecHeader header;
  bool top_down = false;
  std::uint32_t bits = 0;
  std::uint32_t compression = kRgb;
  Mask red, green, blue, alpha;
  std::array<std::uint8_t, 256 * 3> palette{};  // R, G, B per entry
  std::uint32_t palette_size = 0;
  std::size_t data_offset = 0;
};

ImageError damaged(const char* text) {
  return ImageError::damaged(text);
}

// Shared by read_header and decode, so both accept the same headers. It works forward through the
// file, and each group of fields is read only after a length check that covers it.
base::Result<Layout, ImageError> read_layout(ByteSpan bytes) {
  const std::size_t size = bytes.size();
  const std::uint8_t* d = bytes.data();
  if (size < kFileHeaderBytes + 12) return base::fail(damaged("BMP header is cut short"));
  Layout l;
  l.data_offset = le32(d + 10);
  const std::uint32_t info_size = le32(d + 14);
  const std::uint8_t* info = d + kFileHeaderBytes;
  std::int64_t width = 0, height = 0;
  // The 12-byte header holds unsigned 16-bit sides, the longer ones signed 32-bit sides; only the
  // latter can therefore be negative.
  if (info_size == 12) {
    width = le16(info + 4);
    height = le16(info + 6);
    l.bits = le16(info + 10);
  } else if (info_size >= 40 && info_size <= 4096) {
    if (size < kFileHeaderBytes + 40) return base::fail(damaged("BMP header is cut short"));
    width = static_cast<std::int32_t>(le32(info + 4));
    height = static_cast<std::int32_t>(le32(info + 8));
    l.bits = le16(info + 14);
    l.compression = le32(info + 16);
  } else {
    return base::fail(ImageError::unsupported());
  }
  if (size < kFileHeaderBytes + info_size) return base::fail(damaged("BMP header is cut short"));
  if (width < 0) return base::fail(damaged("BMP width is negative"));
  if (height < 0) {
    l.top_down = true;
    // Negated in 64 bits, because -2147483648 has no positive 32-bit counterpart.
    height = -height;
  }
  // Sides beyond 32 bits cannot be pictures the limits allow; saturate so the check says so.
  l.header.width = static_cast<std::uint32_t>(std::min<std::int64_t>(width, UINT32_MAX));
  l.header.height = static_cast<std::uint32_t>(std::min<std::int64_t>(height, UINT32_MAX));

  const bool core = info_size == 12;
  const bool os2 = info_size == 64;
  switch (l.compression) {
    case kRgb:
      if (l.bits != 1 && l.bits != 2 && l.bits != 4 && l.bits != 8 && l.bits != 16 &&
          l.bits != 24 && l.bits != 32)
        return base::fail(ImageError::unsupported());
      break;
    case kRle8:
      if (l.bits != 8) return base::fail(damaged("BMP RLE8 needs 8 bits a pixel"));
      break;
    case kRle4:
      if (l.bits != 4) return base::fail(damaged("BMP RLE4 needs 4 bits a pixel"));
      break;
    case kBitfields:
    case kAlphaBitfields:
      // OS/2 uses 3 for Huffman-coded bilevel pictures.
      if (os2 || (l.bits != 16 && l.bits != 32)) return base::fail(ImageError::unsupported());
      break;
    default:
      return base::fail(ImageError::unsupported());  // embedded JPEG or PNG, CMYK, Huffman
  }
  if (l.top_down && (l.compression == kRle8 || l.compression == kRle4))
    return base::fail(damaged("BMP run-length pictures are stored bottom-up"));

  std::size_t after_header = kFileHeaderBytes + info_size;
  if (l.compression == kBitfields || l.compression == kAlphaBitfields) {
    // Version 1 headers keep the masks after themselves; later versions inside.
    const std::size_t masks = l.compression == kAlphaBitfields ? 4 : 3;
    // The masks start at byte 40 in both cases: directly behind a 40-byte header, or as fields
    // within a longer one.
    const std::uint8_t* m = info + 40;
    if (info_size == 40) {
      if (size < after_header + masks * 4)
        return base::fail(damaged("BMP bit masks are cut short"));
      after_header += masks * 4;
    } else if (info_size < 40 + masks * 4) {
      return base::fail(damaged("BMP bit masks are cut short"));
    }
    l.red = Mask::of(le32(m));
    l.green = Mask::of(le32(m + 4));
    l.blue = Mask::of(le32(m + 8));
    // A header of 56 bytes or more has room for a fourth mask, so it is read even when the
    // compression calls for three. If it is zero the picture stays RGB.
    if (masks == 4 || info_size >= 56) l.alpha = Mask::of(le32(m + 12));
  } else if (l.bits == 16) {
    // 16-bit pixels without masks are 5-5-5, red in bits 10 to 14 and the top bit unused.
    l.red = Mask::of(0x7C00);
    l.green = Mask::of(0x03E0);
    l.blue = Mask::of(0x001F);
  }

  if (l.bits <= 8) {
    const std::uint32_t entry = core ? 3 : 4;
    std::uint32_t count = core ? 0 : le32(info + 32);
    // A count of zero, or one too large, stands for the full table of 2^bits entries. The cap also
    // keeps the loop below inside the 256 entries of the palette array.
    if (count == 0 || count > (1u << l.bits)) count = 1u << l.bits;
    // A palette may be shorter than it says when the pixels follow at once.
    const std::size_t room = l.data_offset > after_header ? l.data_offset - after_header : 0;
    // With a 40-byte header the palette starts at byte 54. Pixels at 1078 leave 1024 bytes, or 256
    // entries of four; pixels at 454 leave room for 100. A data_offset inside the headers leaves
    // no room and an empty palette.
    count = static_cast<std::uint32_t>(
        std::min<std::size_t>(count, std::min(room, size - after_header) / entry));
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* p = d + after_header + std::size_t{i} * entry;
      l.palette[i * 3 + 0] = p[2];
      l.palette[i * 3 + 1] = p[1];
      l.palette[i * 3 + 2] = p[0];
    }
    l.palette_size = count;
  }
  // The decoders subtract data_offset from the file size, which would wrap around without this
  // check.
  if (l.data_offset > size) return base::fail(damaged("BMP pixels are missing"));

  // Run-length pictures get an alpha channel so that skipped pixels can be told from drawn ones;
  // decode_rle counts on these four channels.
  const bool alpha = l.alpha.bits > 0 || l.compression == kRle8 || l.compression == kRle4;
  l.header.colour = alpha ? ColourType::Rgba8 : ColourType::Rgb8;
  return l;
}

void put_index(const Layout& l, std::uint32_t index, std::uint8_t* out, std::uint32_t channels) {
  // Indices past the palette read as its first entry, or black without one.
  if (index >= l.palette_size) index = 0;
  if (l.palette_size == 0) {
    out[0] = out[1] = out[2] = 0;
  } else {
    std::memcpy(out, &l.palette[index * 3], 3);
  }
  if (channels == 4) out[3] = 255;
}

bool decode_rows(ByteSpan bytes, const Layout& l, std::uint8_t* out) {
  const std::uint32_t w = l.header.width;
  const std::uint32_t h = l.header.height;
  const std::uint32_t channels = layout_of(l.header.colour).channels;
  // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes, stored as 16.
  const std::uint64_t stride = (std::uint64_t{w} * l.bits + 31) / 32 * 4;
  const std::size_t available = bytes.size() - l.data_offset;
  // Dividing avoids an overflow in stride * h. The last row must have its padding as well.
  if (stride != 0 && available / stride < h) return false;
  for (std::uint32_t row = 0; row < h; ++row) {
    const std::uint8_t* src = bytes.data() + l.data_offset + row * stride;
    // Bottom-up files store the lowest row first: with h = 4, stored row 0 goes to y = 3.
    const std::uint32_t y = l.top_down ? row : h - 1 - row;
    std::uint8_t* dst = out + std::size_t{y} * w * channels;
    for (std::uint32_t x = 0; x < w; ++x, dst += channels) {
      switch (l.bits) {
        case 1:
        case 2:
        case 4:
        case 8: {
          const std::uint32_t bit = x * l.bits;
          // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12, so it
          // is in byte 1 with shift 8 - 4 - 4 = 0, the low half.
          const std::uint32_t shift = 8 - l.bits - bit % 8;
          put_index(l, (src[bit / 8] >> shift) & ((1u << l.bits) - 1), dst, channels);
          break;
        }
        case 24:
          dst[0] = src[x * 3 + 2];
          dst[1] = src[x * 3 + 1];
          dst[2] = src[x * 3 + 0];
          break;
        case 16:
        case 32: {
          const std::uint32_t v = l.bits == 16 ? le16(src + x * 2) : le32(src + x * 4);
          if (l.bits == 32 && l.compression == kRgb) {
            // 32-bit pixels without masks are B, G, R and an unused byte.
            dst[0] = std::uint8_t(v >> 16);
            dst[1] = std::uint8_t(v >> 8);
            dst[2] = std::uint8_t(v);
          } else {
            dst[0] = l.red.read(v);
            dst[1] = l.green.read(v);
            dst[2] = l.blue.read(v);
            if (channels == 4) dst[3] = l.alpha.read(v);
          }
          break;
        }
        default:
          return false;
      }
    }
  }
  return true;
}

// Run-length coded pixels, bottom-up. Pixels the codes skip stay transparent.
bool decode_rle(ByteSpan bytes, const Layout& l, std::uint8_t* out) {
  const std::uint32_t w = l.header.width;
  const std::uint32_t h = l.header.height;
  const std::uint8_t* d = bytes.data();
  const std::size_t size = bytes.size();
  const bool four = l.compression == kRle4;
  std::size_t at = l.data_offset;
  std::uint64_t x = 0, row = 0;  // the codes may move far past the picture
  const auto put = [&](std::uint32_t index) {
    // Pixels outside the picture are dropped but still advance x, so a run past the right edge
    // does not spill into the next row.
    if (x < w && row < h) put_index(l, index, out + ((h - 1 - row) * w + x) * 4, 4);
    ++x;
  };
  // Every pass consumes at least two bytes, so the input bounds the loop. Running out of codes
  // before the last row is finished or an end of picture code appears is a failure.
  while (row < h) {
    if (size - at < 2) return false;
    const std::uint8_t count = d[at];
    const std::uint8_t value = d[at + 1];
    at += 2;
    if (count > 0) {
      // A 4-bit run alternates the two halves of its byte, high first: count 5 with value 0x12
      // draws 1, 2, 1, 2, 1.
      for (std::uint32_t k = 0; k < count; ++k)
        put(four ? (k % 2 == 0 ? value >> 4 : value & 0x0F) : value);
      continue;
    }
    switch (value) {
      case 0:
        x = 0;
        ++row;
        break;  // end of line
      case 1:
        return true;  // end of picture
      case 2:         // move right and up
        if (size - at < 2) return false;
        // Both steps are relative and x is kept, unlike at an end of line.
        x += d[at];
        row += d[at + 1];
        at += 2;
        break;
      default: {  // `value` pixels stored as they are, padded to two bytes
        // For 4-bit pixels value 5 takes 3 bytes, padded to 4. The padding must be skipped too, or
        // the next code would be read from the wrong byte.
        const std::size_t stored = four ? (value + 1u) / 2 : value;
        const std::size_t padded = (stored + 1) / 2 * 2;
        if (size - at < padded) return false;
        for (std::uint32_t k = 0; k < value; ++k) {
          const std::uint8_t b = d[at + (four ? k / 2 : k)];
          put(four ? (k % 2 == 0 ? b >> 4 : b & 0x0F) : b);
        }
        at += padded;
        break;
      }
    }
  }
  return true;
}

}  // namespace

// Checks only the signature and that something follows the file header; read_layout judges the
// rest.
bool sniff(ByteSpan bytes) {
  return bytes.size() > 14 && starts_with(bytes, "BM");
}

HeaderResult read_header(ByteSpan bytes) {
  auto layout = read_layout(bytes);
  if (!layout) return base::fail(layout.error());
  return layout->header;
}

// The cheap checks come before the buffer is allocated, so a header that claims too much fails
// early.
PictureResult decode(ByteSpan bytes, const CodecRequest& request) {
  auto parsed = read_layout(bytes);
  if (!parsed) return base::fail(parsed.error());
  const Layout& l = *parsed;
  if (auto ok = check_header(l.header, request.limits); !ok) return base::fail(ok.error());
  const bool rle = l.compression == kRle8 || l.compression == kRle4;
  // Stored rows that are not there are not worth a buffer. Run-length codes may end the picture
  // early or skip any number of pixels, so there only the budget bounds a claim.
  const std::uint64_t stride = (std::uint64_t{l.header.width} * l.bits + 31) / 32 * 4;
  // Makes the same test as decode_rows, but ahead of the allocation.
  if (!rle && (bytes.size() - l.data_offset) / stride < l.header.height)
    return base::fail(damaged("BMP pixels are damaged or cut short"));
  if (auto ok = admit(l.header, request); !ok) return base::fail(ok.error());
  auto buffer = alloc_pixels(l.header.colour, l.header.width, l.header.height, request);
  if (!buffer) return base::fail(buffer.error());
  std::uint8_t* out = buffer->samples.u8().data();
  if (rle ? !decode_rle(bytes, l, out) : !decode_rows(bytes, l, out))
    return base::fail(damaged("BMP pixels are damaged or cut short"));

  CodecPicture picture;
  picture.pixels = std::move(*buffer);
  picture.full_width = l.header.width;
  picture.full_height = l.header.height;
  return picture;
}

}  // namespace imageio::detail::bmp_decoder
