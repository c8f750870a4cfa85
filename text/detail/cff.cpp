/*
 * Walks a bare CFF font from its header through four INDEXes stored back to back, then follows
 * offsets from the chosen top dictionary to the CharStrings and the private data. `read_index`
 * locates objects, `read_dict` picks the few operands needed out of one object's range, and
 * `read_private` follows the size and offset pair found there. The end of one INDEX is the start
 * of the next, so the strings and global subroutines must parse although their content is not
 * used. A failed step makes `parse_cff` return none, never a partly filled result.
 */
#include "text/detail/cff.h"

#include <algorithm>

namespace text::detail {

namespace {

constexpr std::size_t max_font_dicts = 8;
constexpr std::size_t max_operands = 48;

// One INDEX: where it ends and where each object starts and ends.
struct Index {
  std::size_t end = 0;
  std::uint32_t count = 0;
  std::size_t offsets_at = 0;  // position of the offset array
  unsigned off_size = 0;
  std::size_t data_base = 0;  // position of byte "offset 1"

  // Object i's range; the offsets were checked when the INDEX was read.
  TableRange object(const Bytes& b, std::uint32_t i) const {
    // Stored offsets count from 1, so 1 is taken off: with `data_base` 100, offsets 1 and 5 give
    // the range [100, 104). Object i ends where object i + 1 starts, and i must be below `count`.
    const auto s = b.uint_n(offsets_at + std::size_t{i} * off_size, off_size);
    const auto e = b.uint_n(offsets_at + std::size_t{i + 1} * off_size, off_size);
    return {static_cast<std::uint32_t>(data_base + s - 1),
            static_cast<std::uint32_t>(data_base + e - 1)};
  }
};

std::optional<Index> read_index(const Bytes& b, std::size_t at) {
  if (!b.fits(at, 2)) return std::nullopt;
  Index ix;
  ix.count = b.u16(at);
  // An empty INDEX is its two count bytes alone, with no offset size or array. `off_size` stays 0
  // then, so `object` must not be called on it.
  if (ix.count == 0) {
    ix.end = at + 2;
    return ix;
  }
  if (!b.fits(at + 2, 1)) return std::nullopt;
  ix.off_size = b.u8(at + 2);
  if (ix.off_size < 1 || ix.off_size > 4) return std::nullopt;
  ix.offsets_at = at + 3;
  const std::size_t array_bytes = (std::size_t{ix.count} + 1) * ix.off_size;
  if (!b.fits(ix.offsets_at, array_bytes)) return std::nullopt;
  ix.data_base = ix.offsets_at + array_bytes;
  std::uint32_t prev = 1;
  // Runs to `count` inclusive because the array holds one offset more than there are objects. The
  // offsets start at 1 and never decrease, so no object has a negative length, and the single
  // check of the last offset below bounds them all.
  for (std::uint32_t i = 0; i <= ix.count; ++i) {
    const auto off = b.uint_n(ix.offsets_at + std::size_t{i} * ix.off_size, ix.off_size);
    if ((i == 0 && off != 1) || off < prev) return std::nullopt;
    prev = off;
  }
  if (!b.fits(ix.data_base, prev - 1)) return std::nullopt;
  ix.end = ix.data_base + prev - 1;
  return ix;
}

// The operators of one DICT that matter here, with their operands.
struct Dict {
  std::optional<double> charstrings;              // 17
  std::optional<std::pair<double, double>> priv;  // 18: size, offset
  std::optional<double> fd_array;                 // 12 36
  std::optional<double> subrs;                    // 19
};

// Operands come before their operator, so numbers pile up on the stack until an operator takes
// them and clears it. Reads are checked against `r.end` only, so the caller must pass a range that
// lies inside `b`.
std::optional<Dict> read_dict(const Bytes& b, TableRange r) {
  Dict d;
  double stack[max_operands];
  std::size_t depth = 0;
  std::size_t p = r.start;
  while (p < r.end) {
    const std::uint8_t b0 = b.u8(p);
    if (b0 <= 21) {
      unsigned op = b0;
      ++p;
      if (b0 == 12) {
        if (p >= r.end) return std::nullopt;
        // Byte 12 announces a two-byte operator, folded into one number: 12 followed by 36 becomes
        // 1236.
        op = 1200 + b.u8(p++);
      }
      // Operands are taken from the top of the stack. An operator with too few of them is ignored,
      // not treated as an error.
      if (op == 17 && depth >= 1) d.charstrings = stack[depth - 1];
      if (op == 18 && depth >= 2) d.priv = std::make_pair(stack[depth - 2], stack[depth - 1]);
      if (op == 1236 && depth >= 1) d.fd_array = stack[depth - 1];
      if (op == 19 && depth >= 1) d.subrs = stack[depth - 1];
      depth = 0;
      continue;
    }
    double v = 0;
    if (b0 >= 32 && b0 <= 246) {
      v = b0 - 139;
      p += 1;
    } else if (b0 >= 247 && b0 <= 254) {
      if (p + 1 >= r.end) return std::nullopt;
      const int b1 = b.u8(p + 1);
      // The two forms mirror each other: bytes 247, 0 give 108 and 250, 255 give 1131, while 251,
      // 0 give -108 and 254, 255 give -1131.
      v = b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108;
      p += 2;
    } else if (b0 == 28) {
      if (p + 2 >= r.end) return std::nullopt;
      v = b.i16(p + 1);
      p += 3;
    } else if (b0 == 29) {
      if (p + 4 >= r.end) return std::nullopt;
      v = b.i32(p + 1);
      p += 5;
    } else if (b0 == 30) {
      // A real number: nibbles up to the end nibble 0xF. Its value is not needed here.
      ++p;
      // The number is pushed as 0, so it still takes up one operand place. A number without its
      // end nibble inside the range fails the whole DICT.
      bool done = false;
      while (p < r.end && !done) {
        const std::uint8_t n = b.u8(p++);
        done = (n & 0x0F) == 0x0F || (n >> 4) == 0x0F;
      }
      if (!done) return std::nullopt;
    } else {
      return std::nullopt;
    }
    if (depth == max_operands) return std::nullopt;
    stack[depth++] = v;
  }
  return d;
}

// A DICT offset operand as a position inside the bytes, or none.
std::optional<std::size_t> position(double v, const Bytes& b) {
  // An offset equal to the size passes here; the `fits` checks that follow refuse to read anything
  // there.
  if (!(v >= 0) || v > static_cast<double>(b.size())) return std::nullopt;
  return static_cast<std::size_t>(v);
}

std::optional<CffFontDict> read_private(const Bytes& b, std::pair<double, double> priv) {
  const auto size = position(priv.first, b);
  const auto at = position(priv.second, b);
  if (!size || !at || !b.fits(*at, *size)) return std::nullopt;
  CffFontDict fd;
  fd.private_dict = {static_cast<std::uint32_t>(*at), static_cast<std::uint32_t>(*at + *size)};
  const auto pd = read_dict(b, fd.private_dict);
  if (!pd) return std::nullopt;
  if (pd->subrs) {
    // This operand counts from the start of the private dictionary, not of the font, hence `*at +
    // *rel` below.
    const auto rel = position(*pd->subrs, b);
    if (!rel || !b.fits(*at, *rel)) return std::nullopt;
    const auto subrs = read_index(b, *at + *rel);
    if (!subrs) return std::nullopt;
    fd.local_subrs = {static_cast<std::uint32_t>(*at + *rel),
                      static_cast<std::uint32_t>(subrs->end)};
  }
  return fd;
}

}  // namespace

std::optional<CffInfo> parse_cff(Bytes b, std::uint32_t index) {
  // Ranges are kept as 32-bit positions, so larger input would be truncated by the casts.
  if (b.size() > 0xFFFFFFFFu || !b.fits(0, 4)) return std::nullopt;
  const std::uint8_t major = b.u8(0), header_size = b.u8(2), off_size = b.u8(3);
  if (major != 1 || header_size < 4 || off_size < 1 || off_size > 4) return std::nullopt;
  const auto names = read_index(b, header_size);
  if (!names || index >= names->count) return std::nullopt;
  const auto top = read_index(b, names->end);
  if (!top || index >= top->count) return std::nullopt;
  const auto strings = read_index(b, top->end);
  if (!strings) return std::nullopt;
  const auto global_subrs = read_index(b, strings->end);
  if (!global_subrs) return std::nullopt;

  const auto dict = read_dict(b, top->object(b, index));
  if (!dict || !dict->charstrings) return std::nullopt;
  const auto cs_at = position(*dict->charstrings, b);
  if (!cs_at) return std::nullopt;
  const auto charstrings = read_index(b, *cs_at);
  if (!charstrings || charstrings->count == 0) return std::nullopt;

  CffInfo info;
  info.glyph_count = charstrings->count;
  if (dict->fd_array) {
    const auto fd_at = position(*dict->fd_array, b);
    if (!fd_at) return std::nullopt;
    const auto fds = read_index(b, *fd_at);
    if (!fds) return std::nullopt;
    // Font dictionaries past the limit are neither read nor checked, so a broken one there does
    // not fail the font.
    const std::uint32_t n = std::min<std::uint32_t>(fds->count, max_font_dicts);
    for (std::uint32_t i = 0; i < n; ++i) {
      const auto fd = read_dict(b, fds->object(b, i));
      if (!fd) return std::nullopt;
      CffFontDict data;
      if (fd->priv) {
        auto p = read_private(b, *fd->priv);
        if (!p) return std::nullopt;
        data = *p;
      }
      // Pushed even when the dictionary has no private data, so that entry i still belongs to font
      // dictionary i.
      info.dicts.push_back(data);
    }
  } else {
    CffFontDict data;
    if (dict->priv) {
      auto p = read_private(b, *dict->priv);
      if (!p) return std::nullopt;
      data = *p;
    }
    info.dicts.push_back(data);
  }
  return info;
}

}  // namespace text::detail
