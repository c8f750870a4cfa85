/*
 * Parses the TIFF structure of an EXIF block held in memory: byte order and first directory offset
 * from the header, then the directory's entries, then single values out of an entry. The value
 * readers index the block without bounds checks of their own and rely on read_ifd having kept only
 * entries whose values lie wholly inside it. Entries must therefore be read against the same block
 * they came from. Offsets count from the block's first byte, so an "Exif\0\0" prefix has to be
 * stripped before the header is read.
 */
#include "imageio/tiff_ifd.h"

#include <algorithm>

#include "base/utf8.h"

namespace imageio::tiff {

// Bytes per value; 0 marks an unknown type, which makes read_ifd drop the entry.
std::uint32_t type_size(std::uint16_t type) {
  switch (type) {
    case kByte:
    case kAscii:
    case kSByte:
    case kUndefined:
      return 1;
    case kShort:
    case kSShort:
      return 2;
    case kLong:
    case kSLong:
    case kFloat:
      return 4;
    case kRational:
    case kSRational:
    case kDouble:
      return 8;
    default:
      return 0;
  }
}

// The caller guarantees that at + 1 is inside the block. Bytes 2A 00 give 42 in little-endian
// order, 00 2A in big-endian.
std::uint16_t Block::u16(std::size_t at) const {
  const std::uint16_t a = bytes[at];
  const std::uint16_t b = bytes[at + 1];
  return static_cast<std::uint16_t>(order == ByteOrder::Little ? a | (b << 8) : (a << 8) | b);
}

// Each half is already in the right order, so only the order of the halves is left to settle.
std::uint32_t Block::u32(std::size_t at) const {
  const std::uint32_t a = u16(at);
  const std::uint32_t b = u16(at + 2);
  return order == ByteOrder::Little ? a | (b << 16) : (a << 16) | b;
}

std::span<const std::uint8_t> strip_exif_prefix(std::span<const std::uint8_t> block) {
  static constexpr std::uint8_t prefix[6] = {'E', 'x', 'i', 'f', 0, 0};
  if (block.size() >= 6 && std::equal(prefix, prefix + 6, block.begin())) return block.subspan(6);
  return block;
}

base::Result<Header, ImageError> read_tiff_header(std::span<const std::uint8_t> bytes) {
  const auto not_exif = [] { return base::fail(ImageError::damaged("not an EXIF block")); };
  const std::size_t n = bytes.size();
  // The length tests come first and last so that no byte is read before it is known to exist; the
  // u16 at 2 needs four bytes.
  if (n <= 1 || (bytes[0] != 'I' && bytes[0] != 'M') || bytes[1] != bytes[0] || n <= 3)
    return not_exif();
  const Block block{bytes, bytes[0] == 'I' ? ByteOrder::Little : ByteOrder::Big};
  if (block.u16(2) != 42) return not_exif();
  if (n <= 7) return base::fail(ImageError::damaged("short EXIF block"));
  return Header{block.order, block.u32(4)};
}

// Returns what can be read: a directory cut short yields its leading entries, and a bad entry is
// skipped without losing those after it.
std::vector<Entry> read_ifd(const Block& block, std::uint64_t offset) {
  std::vector<Entry> entries;
  const std::uint64_t n = block.bytes.size();
  if (offset + 2 > n) return entries;
  const std::uint32_t count = std::min<std::uint32_t>(block.u16(offset), kMaxEntries);
  entries.reserve(count);
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::uint64_t start = offset + 2 + 12 * std::uint64_t{k};
    if (start + 8 > n) break;
    Entry e;
    e.tag = block.u16(start);
    e.type = block.u16(start + 2);
    e.count = block.u32(start + 4);
    // Widened to 64 bits, since 8 times a 32-bit count would overflow.
    const std::uint64_t size = std::uint64_t{type_size(e.type)} * e.count;
    // Unknown type or zero count: later readers can thus assume at least one value.
    if (size == 0) continue;
    std::uint64_t value_offset = start + 8;
    // Up to four bytes sit in the entry itself, anything longer at an offset. One SHORT (2 bytes)
    // is read at start + 8; three RATIONALs (24 bytes) are found through the offset stored there.
    if (size > 4) {
      if (start + 12 > n) continue;
      value_offset = block.u32(start + 8);
    }
    if (value_offset + size > n) continue;
    e.value_offset = value_offset;
    entries.push_back(e);
  }
  return entries;
}

// Gives the first value only; signed and other types give none.
std::optional<std::uint32_t> read_unsigned(const Block& block, const Entry& entry) {
  switch (entry.type) {
    case kByte:
    case kUndefined:
      return block.bytes[entry.value_offset];
    case kShort:
      return block.u16(entry.value_offset);
    case kLong:
      return block.u32(entry.value_offset);
    default:
      return std::nullopt;
  }
}

std::optional<double> read_rational(const Block& block, const Entry& entry, std::uint32_t n) {
  if ((entry.type != kRational && entry.type != kSRational) || n >= entry.count)
    return std::nullopt;
  const std::size_t at = entry.value_offset + std::size_t{8} * n;
  const std::uint32_t num = block.u32(at);
  const std::uint32_t den = block.u32(at + 4);
  if (den == 0) return std::nullopt;
  if (entry.type == kSRational)
    return static_cast<double>(static_cast<std::int32_t>(num)) /
           static_cast<double>(static_cast<std::int32_t>(den));
  return static_cast<double>(num) / static_cast<double>(den);
}

// Degrees are required, while missing or zero-denominator minutes and seconds count as 0: 48/1,
// 30/1, 36/1 gives 48 + 0.5 + 0.01 = 48.51. The hemisphere is not applied here.
std::optional<double> read_gps_coordinate(const Block& block, const Entry& entry) {
  const std::optional<double> degrees = read_rational(block, entry, 0);
  if (!degrees) return std::nullopt;
  const double minutes = read_rational(block, entry, 1).value_or(0.0);
  const double seconds = read_rational(block, entry, 2).value_or(0.0);
  return *degrees + minutes / 60.0 + seconds / 3600.0;
}

namespace {

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes UTF-8, putting one U+FFFD in place of each maximal ill-formed subsequence (the
// usual practice, so "a\xE2\x82z" gives "a\uFFFDz" and "\xFF\xFF" two replacements).
std::vector<char32_t> decode_utf8_lossy(std::span<const std::uint8_t> s) {
  std::vector<char32_t> out;
  // Each step consumes at least one byte per character, so this never regrows.
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const std::uint8_t b = s[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    std::size_t need = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;  // the allowed range of the first continuation byte
    char32_t c = 0;
    // C0 and C1 are left out because they could only start overlong forms; the raised lower bounds
    // for E0 and F0 exclude the longer ones.
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2, c = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3, c = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    std::size_t j = 1;
    for (; j <= need; ++j) {
      if (i + j >= s.size()) break;
      const std::uint8_t t = s[i + j];
      if (t < (j == 1 ? lo : 0x80) || t > (j == 1 ? hi : 0xBF)) break;
      c = (c << 6) | (t & 0x3F);
    }
    // Passing need means every continuation fitted: C3 A9 gives (3 << 6) | 0x29 = U+00E9.
    if (j > need) {
      out.push_back(c);
      i += need + 1;
    } else {
      out.push_back(U'\uFFFD');
      i += j;  // the lead and the continuations that fitted; the offending byte starts anew
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> read_exif_text(const Block& block, const Entry& entry) {
  if (entry.type != kAscii) return std::nullopt;
  // The cut is made in bytes, so it may split a character, which then ends as U+FFFD.
  auto text = block.bytes.subspan(entry.value_offset, std::min(entry.count, kMaxTextBytes));
  text = text.first(std::find(text.begin(), text.end(), std::uint8_t{0}) - text.begin());
  // Decoded before trimming because Unicode white space can take several bytes.
  const std::vector<char32_t> chars = decode_utf8_lossy(text);
  auto first = chars.begin();
  auto last = chars.end();
  while (first != last && base::is_unicode_white_space(*first)) ++first;
  while (last != first && base::is_unicode_white_space(*(last - 1))) --last;
  if (first == last) return std::nullopt;
  std::string out;
  out.reserve(static_cast<std::size_t>(last - first));
  for (auto it = first; it != last; ++it) append_utf8(out, *it);
  return out;
}

}  // namespace imageio::tiff
