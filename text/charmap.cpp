/*
 * Picks one subtable of a font's cmap table and maps characters to glyph numbers through it.
 * choose_charmap runs first and returns the subtable's offset with two flags, symbol and Mac
 * Roman, that say how a character becomes a subtable code. charmap_covers and charmap_glyph then
 * take that choice together with the same font data, since the offset counts from the start of
 * that data. No parsed state is kept between calls: a query reads the raw bytes again, testing
 * ranges on the way, and a table cut short yields no glyph.
 */
#include "text/charmap.h"

#include <algorithm>
#include <array>

#include "text/detail/bytes.h"

namespace text {

namespace {

using detail::Bytes;

// Unicode of Mac OS Roman 0x80..0xFF.
constexpr std::array<char16_t, 128> mac_roman_upper = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3,
    0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3,
    0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA,
    0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
    0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE,
    0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

// These are the formats that lookup has a case for, and the two lists must stay in step. A format
// accepted only here would let choose_charmap settle on a subtable that never yields a glyph,
// instead of going on to a usable one.
bool can_cover(std::uint16_t format) {
  return format == 0 || format == 4 || format == 6 || format == 10 || format == 12 || format == 13;
}

// The subtable at `offset`, cut to its declared length and to the file; empty when even the
// format cannot be read or the declared length field is missing.
Bytes subtable(Bytes file, std::uint32_t offset) {
  if (!file.fits(offset, 2)) return {};
  const Bytes rest = file.from(offset);
  const std::uint16_t format = rest.u16(0);
  std::size_t declared = 0;
  // These formats hold a 16-bit length at byte 2; the others are read as having a 32-bit length at
  // byte 4.
  if (format == 0 || format == 2 || format == 4 || format == 6) {
    if (!rest.fits(2, 2)) return {};
    declared = rest.u16(2);
  } else {
    if (!rest.fits(4, 4)) return {};
    declared = rest.u32(4);
  }
  return rest.sub(0, declared);
}

// The glyph of `code` in one subtable: the format's glyph rule, none when the code is not
// covered. Formats 0 and 4 and 6 and 10 give 16-bit glyphs; 12 and 13 may give more.
std::optional<std::uint32_t> lookup(Bytes file, std::uint32_t offset, std::uint32_t code) {
  const Bytes t = subtable(file, offset);
  if (t.size() < 2) return std::nullopt;
  switch (t.u16(0)) {
    case 0: {
      // 262 is the 6-byte header plus one glyph byte for each of the 256 codes.
      if (t.size() < 262 || code >= 256) return std::nullopt;
      return t.u8(6 + code);
    }
    case 4: {
      if (t.size() < 16 || code > 0xFFFF) return std::nullopt;
      // The field holds twice the segment count. Four parallel arrays of 16-bit values follow,
      // with 2 padding bytes after the first: for 2 segments, ends at 14, starts at 20, deltas at
      // 24, range offsets at 28, finishing at 32. The fits test covers exactly those 8 * 2 + 2 =
      // 18 bytes, so the search needs no further checks.
      const std::size_t seg_count = t.u16(6) / 2;
      const std::size_t ends = 14;
      const std::size_t starts = ends + 2 * seg_count + 2;
      const std::size_t deltas = starts + 2 * seg_count;
      const std::size_t range_offsets = deltas + 2 * seg_count;
      if (!t.fits(ends, 8 * seg_count + 2)) return std::nullopt;
      // First segment whose end code is at or above the code.
      std::size_t lo = 0, hi = seg_count;
      while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (t.u16(ends + 2 * mid) < code)
          lo = mid + 1;
        else
          hi = mid;
      }
      if (lo == seg_count) return std::nullopt;
      const std::uint16_t start = t.u16(starts + 2 * lo);
      // The code lies in a gap between segments. With segments 32 to 126 and 160 to 255, code 130
      // finds the second one, whose start is above it.
      if (start > code) return std::nullopt;
      const std::uint16_t delta = t.u16(deltas + 2 * lo);
      const std::size_t ro_at = range_offsets + 2 * lo;
      const std::uint16_t range_offset = t.u16(ro_at);
      // The sum wraps at 16 bits, which is how a delta can lower a code: 0x41 + 0xFFC3 = 0x10004
      // gives glyph 4.
      if (range_offset == 0) return static_cast<std::uint16_t>(code + delta);
      // The range offset counts from its own position in the file, not from the subtable's start.
      // With the word at 40, an offset of 8 and a code 3 past the start, the entry is at 40 + 8 +
      // 6 = 54.
      const std::size_t entry = ro_at + range_offset + 2 * (code - start);
      if (!t.fits(entry, 2)) return std::nullopt;
      const std::uint16_t g = t.u16(entry);
      // Zero means no glyph and must be tested before the delta is added; a delta of 5 would
      // otherwise turn it into glyph 5.
      if (g == 0) return std::nullopt;
      return static_cast<std::uint16_t>(g + delta);
    }
    case 6: {
      if (t.size() < 10) return std::nullopt;
      const std::uint32_t first = t.u16(6), count = t.u16(8);
      if (!t.fits(10, 2 * std::size_t{count})) return std::nullopt;
      // Comparing the difference avoids computing first + count. With first 32 and count 95, codes
      // 32 to 126 pass, and code 65 reads the glyph at 10 + 2 * 33 = 76.
      if (code < first || code - first >= count) return std::nullopt;
      return t.u16(10 + 2 * (code - first));
    }
    case 10: {
      if (t.size() < 20) return std::nullopt;
      const std::uint32_t first = t.u32(12), count = t.u32(16);
      // The count is a full 32-bit value, so it is widened before doubling; in 32 bits, 0x80000000
      // * 2 would wrap to 0 and pass the test.
      if (!t.fits(20, 2 * std::size_t{count})) return std::nullopt;
      if (code < first || code - first >= count) return std::nullopt;
      return t.u16(20 + 2 * std::size_t{code - first});
    }
    case 12:
    case 13: {
      if (t.size() < 16) return std::nullopt;
      const std::size_t groups = t.u32(12);
      if (!t.fits(16, 12 * groups)) return std::nullopt;
      // Groups are 12 bytes (start, end, glyph) and must be sorted by end code, as the search
      // finds the first end at or above the code.
      std::size_t lo = 0, hi = groups;
      while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (t.u32(16 + 12 * mid + 4) < code)
          lo = mid + 1;
        else
          hi = mid;
      }
      if (lo == groups) return std::nullopt;
      const std::size_t g = 16 + 12 * lo;
      const std::uint32_t start = t.u32(g);
      if (start > code) return std::nullopt;
      const std::uint32_t glyph = t.u32(g + 8);
      // Format 13 gives the whole group one glyph, while format 12 counts up from it. For a group
      // starting at 0x1F600 with glyph 500, code 0x1F603 gives 500 in format 13 and 503 in format
      // 12.
      if (t.u16(0) == 13) return glyph;
      const std::uint64_t v = std::uint64_t{glyph} + (code - start);
      // A sum beyond 32 bits is pinned to the maximum instead of wrapping to a low glyph number;
      // glyph_of then rejects it.
      return v > 0xFFFFFFFFu ? std::uint32_t{0xFFFFFFFF} : static_cast<std::uint32_t>(v);
    }
    default:
      return std::nullopt;
  }
}

// Codes up to 127 are the same in Mac Roman and Unicode, so only higher ones need the table.
std::uint32_t subtable_code(const CharmapChoice& choice, char32_t c) {
  const auto code = static_cast<std::uint32_t>(c);
  if (choice.mac_roman && code > 127) return mac_roman_code(c);
  return code;
}

std::optional<std::uint16_t> glyph_of(Bytes file, const CharmapChoice& choice, std::uint32_t code) {
  const auto g = lookup(file, choice.offset, subtable_code(choice, static_cast<char32_t>(code)));
  // Glyph numbers above 16 bits are dropped, because the cast would turn 0x10005 into the
  // unrelated glyph 5.
  if (!g || *g > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(*g);
}

}  // namespace

// Searches the upper half linearly: U+00C9 sits at index 3, so its code is 0x83. A result of 0
// stands both for U+0000 and for a character Mac Roman lacks.
std::uint8_t mac_roman_code(char32_t c) {
  if (c < 128) return static_cast<std::uint8_t>(c);
  for (std::size_t i = 0; i < mac_roman_upper.size(); ++i) {
    if (mac_roman_upper[i] == c) return static_cast<std::uint8_t>(0x80 + i);
  }
  return 0;
}

CharmapChoice choose_charmap(std::span<const std::uint8_t> data, std::uint32_t cmap_start,
                             std::uint32_t cmap_end) {
  const Bytes file(data);
  // The order test comes first, so the unsigned subtraction can't wrap.
  if (cmap_end < cmap_start || !file.fits(cmap_start, cmap_end - cmap_start)) return {};
  const Bytes cmap = file.sub(cmap_start, cmap_end - cmap_start);
  if (cmap.size() < 4) return {};
  const std::size_t count = cmap.u16(2);
  struct Want {
    std::uint16_t platform, encoding;
    bool symbol, mac_roman;
  };
  // Tried from first to last, with the record scan inside, so the preference decides and not the
  // order of records in the font. Full-range Windows Unicode (3, 10) leads and Mac Roman comes
  // last.
  static constexpr Want order[] = {
      {3, 10, false, false}, {3, 1, false, false}, {3, 0, true, false},  {0, 6, false, false},
      {0, 4, false, false},  {0, 3, false, false}, {0, 2, false, false}, {0, 1, false, false},
      {0, 0, false, false},  {1, 0, false, true}};
  for (const Want& w : order) {
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t rec = 4 + 8 * i;
      // Records are contiguous, so once one doesn't fit, no later one does.
      if (!cmap.fits(rec, 8)) break;
      if (cmap.u16(rec) != w.platform || cmap.u16(rec + 2) != w.encoding) continue;
      const std::uint32_t rel = cmap.u32(rec + 4);
      if (!cmap.fits(rel, 2)) continue;
      // An unusable format only skips this record; the search goes on with the next records and
      // then the next preference.
      if (!can_cover(cmap.u16(rel))) continue;
      // Record offsets count from the cmap table, but lookup works on the whole file: a table at
      // 1000 with a record offset of 36 gives 1036.
      return {cmap_start + rel, w.symbol, w.mac_roman};
    }
  }
  return {};
}

bool charmap_covers(char32_t c, const CharmapChoice& choice, std::span<const std::uint8_t> data) {
  const Bytes file(data);
  const auto code = subtable_code(choice, c);
  if (lookup(file, choice.offset, code)) return true;
  // Symbol fonts commonly place their glyphs at 0xF000 to 0xF0FF, so 0x41 is tried again as
  // 0xF041. The shifted code is above 255, so charmap_glyph doesn't shift it a second time.
  if (choice.symbol && static_cast<std::uint32_t>(c) < 256) {
    return charmap_glyph(choice, data,
                         static_cast<char32_t>(static_cast<std::uint32_t>(c) + 0xF000))
        .has_value();
  }
  return false;
}

bool charmap_covers(char32_t c, const CharmapChoice& choice, const FontBytes& bytes) {
  return charmap_covers(c, choice, bytes.bytes());
}

std::optional<std::uint16_t> charmap_glyph(const CharmapChoice& choice,
                                           std::span<const std::uint8_t> data, char32_t code) {
  const Bytes file(data);
  const auto c = static_cast<std::uint32_t>(code);
  // The unshifted code wins when the subtable has it; the 0xF000 range is only a fallback for
  // symbol subtables.
  if (auto g = glyph_of(file, choice, c)) return g;
  if (choice.symbol && c < 256) return glyph_of(file, choice, c + 0xF000);
  return std::nullopt;
}

std::optional<std::uint16_t> charmap_glyph(const CharmapChoice& choice, const FontBytes& bytes,
                                           char32_t code) {
  return charmap_glyph(choice, bytes.bytes(), code);
}

}  // namespace text
