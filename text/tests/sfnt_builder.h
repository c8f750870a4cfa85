// Test support: font files built byte by byte, for the cases no font tool would write (broken
// directories, truncated subtables, chosen metric values, avar version 2).
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "text/tag.h"

namespace text::testing {

// Assembles sfnt font tables in memory as big-endian bytes. A chained appender collects the
// fields; the table functions each fill one and hand over its buffer, and build_sfnt joins the
// finished tables behind a directory. Offsets are either worked out from known header sizes before
// writing, or left as zeros and patched once the position is known. Values are written as given,
// with no check that they agree, so a caller can describe a malformed font on purpose. No state is
// shared between calls.
class Writer {
 public:
  Writer& u8(std::uint32_t v) {
    b_.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  // High byte first, as sfnt data requires. Bits above the low 16 are dropped by the narrowing in
  // u8, so 0x12345 is written as 23 45.
  Writer& u16(std::uint32_t v) {
    u8(v >> 8);
    return u8(v);
  }
  Writer& i16(std::int32_t v) { return u16(static_cast<std::uint16_t>(v)); }
  Writer& u24(std::uint32_t v) {
    u8(v >> 16);
    u8(v >> 8);
    return u8(v);
  }
  Writer& u32(std::uint32_t v) {
    u16(v >> 16);
    return u16(v);
  }
  Writer& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
  // 16.16 fixed point, truncated toward zero: 1.5 becomes 0x00018000. The value must lie in
  // [-32768, 32768), or the cast has no defined result.
  Writer& fixed(double v) { return i32(static_cast<std::int32_t>(v * 65536.0)); }
  // 2.14 fixed point for normalized coordinates: 1.0 becomes 16384 and -1.0 becomes -16384. The
  // value must lie in [-2, 2).
  Writer& f2dot14(double v) { return i16(static_cast<std::int16_t>(v * 16384.0)); }
  Writer& text(const std::string& s) {
    b_.insert(b_.end(), s.begin(), s.end());
    return *this;
  }
  Writer& bytes(const std::vector<std::uint8_t>& v) {
    b_.insert(b_.end(), v.begin(), v.end());
    return *this;
  }
  Writer& zeros(std::size_t n) {
    b_.resize(b_.size() + n, 0);
    return *this;
  }
  std::size_t size() const { return b_.size(); }
  // Overwrites bytes already written and does not grow the buffer, so a placeholder covering at
  // and at + 1 must have been appended first.
  void put_u16(std::size_t at, std::uint32_t v) {
    b_[at] = static_cast<std::uint8_t>(v >> 8);
    b_[at + 1] = static_cast<std::uint8_t>(v);
  }
  void put_u32(std::size_t at, std::uint32_t v) {
    put_u16(at, v >> 16);
    put_u16(at + 2, v & 0xFFFF);
  }
  const std::vector<std::uint8_t>& data() const { return b_; }
  // Moves the buffer out, so this is the last call on a writer; size() and the patching calls mean
  // nothing afterwards.
  std::vector<std::uint8_t> take() { return std::move(b_); }

 private:
  std::vector<std::uint8_t> b_;
};

struct SfntTable {
  Tag tag;
  std::vector<std::uint8_t> data;
};

// An sfnt with the tables in the given order of records (sorted by tag unless `keep_order`).
inline std::vector<std::uint8_t> build_sfnt(std::vector<SfntTable> tables, bool keep_order = false,
                                            std::uint32_t version = 0x00010000) {
  // Sorting suits readers that search the directory by tag. std::sort does not promise an order
  // for equal tags, so a font with duplicate tags needs keep_order to be predictable.
  if (!keep_order) {
    std::sort(tables.begin(), tables.end(),
              [](const auto& a, const auto& b) { return a.tag < b.tag; });
  }
  Writer w;
  // The three zeros are the search hints of the header, which are left unset, as are the checksums
  // in the records below.
  w.u32(version).u16(static_cast<std::uint32_t>(tables.size())).u16(0).u16(0).u16(0);
  // Table data starts after the 12-byte header and one 16-byte record per table. With two tables
  // of 5 and 6 bytes the first lies at 44 and, 5 being padded to 8, the second at 52.
  std::size_t offset = 12 + 16 * tables.size();
  for (const SfntTable& t : tables) {
    w.u32(t.tag)
        .u32(0)
        .u32(static_cast<std::uint32_t>(offset))
        .u32(static_cast<std::uint32_t>(t.data.size()));
    // Must round up exactly as the padding in the data loop does, or later records would point at
    // the wrong bytes. The record itself keeps the unpadded length.
    offset += (t.data.size() + 3) & ~std::size_t{3};
  }
  for (const SfntTable& t : tables) {
    w.bytes(t.data);
    w.zeros(((t.data.size() + 3) & ~std::size_t{3}) - t.data.size());
  }
  return w.take();
}

inline std::vector<std::uint8_t> head_table(std::uint16_t upem) {
  Writer w;
  w.u32(0x00010000).u32(0x00010000).u32(0).u32(0x5F0F3CF5).u16(0).u16(upem);
  w.zeros(16).i16(0).i16(-200).i16(1000).i16(800).u16(0).u16(8).i16(2).i16(0).i16(0);
  return w.take();
}

// Version 0.5, the 6-byte form that holds nothing but the glyph count.
inline std::vector<std::uint8_t> maxp_table(std::uint16_t glyphs) {
  Writer w;
  w.u32(0x00005000).u16(glyphs);
  return w.take();
}

inline std::vector<std::uint8_t> hhea_table(std::int16_t ascender, std::int16_t descender,
                                            std::int16_t gap) {
  Writer w;
  w.u32(0x00010000).i16(ascender).i16(descender).i16(gap).u16(1000);
  // The closing 1 is the number of full horizontal metrics, so a matching hmtx needs one advance
  // and then only side bearings.
  w.zeros(22).u16(1);
  return w.take();
}

struct Os2Values {
  std::uint16_t version = 4;
  std::int16_t sub_size = 650, sub_offset = 140, sup_size = 650, sup_offset = 350;
  std::int16_t strike_size = 50, strike_position = 300;
  std::uint16_t fs_selection = 0x40;
  std::int16_t typo_ascender = 800, typo_descender = -200, typo_gap = 0;
  std::uint16_t win_ascent = 900, win_descent = 300;
  std::int16_t x_height = 500, cap_height = 700;
};

// The length follows the version: 78 bytes for version 0, 86 for version 1, and 96 from version 2
// on, where x height and cap height first appear. Setting those two has no effect on a lower
// version.
inline std::vector<std::uint8_t> os2_table(const Os2Values& v) {
  Writer w;
  w.u16(v.version).i16(500).u16(400).u16(5).u16(0);
  w.i16(650).i16(v.sub_size).i16(0).i16(v.sub_offset);
  w.i16(650).i16(v.sup_size).i16(0).i16(v.sup_offset);
  w.i16(v.strike_size).i16(v.strike_position).i16(0);
  w.zeros(10).zeros(16).text("ZV  ");
  w.u16(v.fs_selection).u16(0x20).u16(0x7A);
  w.i16(v.typo_ascender).i16(v.typo_descender).i16(v.typo_gap).u16(v.win_ascent).u16(v.win_descent);
  if (v.version >= 1) w.u32(1).u32(0);
  if (v.version >= 2) w.i16(v.x_height).i16(v.cap_height).u16(0).u16(0x20).u16(0);
  return w.take();
}

// Version 3, which carries no glyph names, so the 32-byte header is the whole table.
inline std::vector<std::uint8_t> post_table(std::int16_t position, std::int16_t thickness) {
  Writer w;
  w.u32(0x00030000).u32(0).i16(position).i16(thickness).zeros(20);
  return w.take();
}

// One cmap subtable under its platform and encoding.
struct CmapEntry {
  std::uint16_t platform, encoding;
  std::vector<std::uint8_t> subtable;
};

inline std::vector<std::uint8_t> cmap_table(const std::vector<CmapEntry>& entries) {
  Writer w;
  w.u16(0).u16(static_cast<std::uint32_t>(entries.size()));
  // Subtable offsets count from the start of cmap, past 4 header bytes and 8 per record: with two
  // entries the first subtable is at 20. Subtables follow one another without padding, in record
  // order.
  std::size_t offset = 4 + 8 * entries.size();
  for (const CmapEntry& e : entries) {
    w.u16(e.platform).u16(e.encoding).u32(static_cast<std::uint32_t>(offset));
    offset += e.subtable.size();
  }
  for (const CmapEntry& e : entries) w.bytes(e.subtable);
  return w.take();
}

inline std::vector<std::uint8_t> format0(
    const std::vector<std::pair<std::uint8_t, std::uint8_t>>& map, std::uint16_t length = 262) {
  Writer w;
  w.u16(0).u16(length).u16(0);
  std::vector<std::uint8_t> glyphs(256, 0);
  for (auto [c, g] : map) glyphs[c] = g;
  w.bytes(glyphs);
  auto out = w.take();
  // A length below 262 really cuts the data: 100 keeps the 6 header bytes and 94 glyph entries. A
  // larger one changes only the length field, which then claims more than is there.
  out.resize(std::min<std::size_t>(out.size(), length));
  return out;
}

// A format-4 segment: [start, end] with a delta, or with glyph-array entries when `glyphs` is
// not empty (then one entry per code).
struct Segment4 {
  std::uint16_t start, end;
  std::int32_t delta = 0;  // taken mod 65536
  std::vector<std::uint16_t> glyphs;
};

inline std::vector<std::uint8_t> format4(std::vector<Segment4> segs) {
  // Format 4 must end with a segment for 0xFFFF. Its delta of 1 maps that code to 0xFFFF + 1 = 0
  // mod 65536, the missing glyph. The caller's segments are not sorted and should come in
  // ascending order.
  segs.push_back({0xFFFF, 0xFFFF, 1, {}});
  const std::size_t n = segs.size();
  Writer w;
  w.u16(4).u16(0).u16(0).u16(static_cast<std::uint32_t>(2 * n)).u16(0).u16(0).u16(0);
  for (const auto& s : segs) w.u16(s.end);
  w.u16(0);
  for (const auto& s : segs) w.u16(s.start);
  for (const auto& s : segs) w.i16(s.delta);
  // idRangeOffset: bytes from the entry itself to the segment's first glyph-array entry.
  std::size_t array_index = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (segs[i].glyphs.empty()) {
      w.u16(0);
    } else {
      // n - i entries remain from this one to the end of the offset array, then come the glyphs of
      // earlier segments. With n = 3 and two glyph segments of three codes each, the first gets 6
      // and the second 4 + 6 = 10.
      w.u16(static_cast<std::uint32_t>(2 * (n - i) + 2 * array_index));
      array_index += segs[i].glyphs.size();
    }
  }
  for (const auto& s : segs)
    for (std::uint16_t g : s.glyphs) w.u16(g);
  auto out = w.take();
  // The length is known only now, so it is patched over the zero written at bytes 2 and 3.
  out[2] = static_cast<std::uint8_t>(out.size() >> 8);
  out[3] = static_cast<std::uint8_t>(out.size());
  return out;
}

inline std::vector<std::uint8_t> format6(std::uint16_t first,
                                         const std::vector<std::uint16_t>& glyphs) {
  Writer w;
  w.u16(6)
      .u16(static_cast<std::uint32_t>(10 + 2 * glyphs.size()))
      .u16(0)
      .u16(first)
      .u16(static_cast<std::uint32_t>(glyphs.size()));
  for (auto g : glyphs) w.u16(g);
  return w.take();
}

inline std::vector<std::uint8_t> format10(std::uint32_t first,
                                          const std::vector<std::uint16_t>& glyphs) {
  Writer w;
  w.u16(10)
      .u16(0)
      .u32(static_cast<std::uint32_t>(20 + 2 * glyphs.size()))
      .u32(0)
      .u32(first)
      .u32(static_cast<std::uint32_t>(glyphs.size()));
  for (auto g : glyphs) w.u16(g);
  return w.take();
}

// In format 12 glyph belongs to start and rises by one per code; in format 13 the whole range
// shares it.
struct Group {
  std::uint32_t start, end, glyph;
};

// Formats 12 and 13 have the same layout, so passing 13 changes only the number in front and the
// meaning of the groups.
inline std::vector<std::uint8_t> format12(const std::vector<Group>& groups,
                                          std::uint16_t format = 12) {
  Writer w;
  w.u16(format)
      .u16(0)
      .u32(static_cast<std::uint32_t>(16 + 12 * groups.size()))
      .u32(0)
      .u32(static_cast<std::uint32_t>(groups.size()));
  for (const Group& g : groups) w.u32(g.start).u32(g.end).u32(g.glyph);
  return w.take();
}

struct AxisSpec {
  Tag tag;
  double min, def, max;
};

inline std::vector<std::uint8_t> fvar_table(const std::vector<AxisSpec>& axes) {
  Writer w;
  // The axis records start at 16, right after this header, and take 20 bytes each; there are no
  // named instances.
  w.u16(1).u16(0).u16(16).u16(2).u16(static_cast<std::uint32_t>(axes.size())).u16(20).u16(0).u16(4);
  for (const AxisSpec& a : axes)
    w.u32(a.tag).fixed(a.min).fixed(a.def).fixed(a.max).u16(0).u16(256);
  return w.take();
}

// avar segment maps, one list of (from, to) pairs per axis.
using SegmentMaps = std::vector<std::vector<std::pair<double, double>>>;

// Maps carry no axis tag, so they must come in the axis order of fvar. An axis with no pairs still
// takes its zero count.
inline void write_segment_maps(Writer& w, const SegmentMaps& maps) {
  for (const auto& m : maps) {
    w.u16(static_cast<std::uint32_t>(m.size()));
    for (auto [from, to] : m) w.f2dot14(from).f2dot14(to);
  }
}

inline std::vector<std::uint8_t> avar1_table(const SegmentMaps& maps) {
  Writer w;
  w.u16(1).u16(0).u16(0).u16(static_cast<std::uint32_t>(maps.size()));
  write_segment_maps(w, maps);
  return w.take();
}

// avar version 2 with an item variation store of one data set over `regions` (each a list of
// (start, peak, end) per axis) and the given 16-bit deltas per item; an optional index map.
inline std::vector<std::uint8_t> avar2_table(
    const SegmentMaps& maps, std::size_t axis_count,
    const std::vector<std::vector<std::tuple<double, double, double>>>& regions,
    const std::vector<std::vector<std::int16_t>>& item_deltas,
    const std::vector<std::uint16_t>& index_map_inner = {}) {
  Writer w;
  w.u16(2).u16(0).u16(0).u16(static_cast<std::uint32_t>(maps.size()));
  write_segment_maps(w, maps);
  const std::size_t offsets_at = w.size();
  // Placeholders for the index map and the variation store, both counted from the start of avar.
  // The first stays 0 without an index map, which ties each axis to the item of the same number.
  w.u32(0).u32(0);
  if (!index_map_inner.empty()) {
    w.put_u32(offsets_at, static_cast<std::uint32_t>(w.size()));
    // Format 0, entries of 2 bytes with 16 inner bits: outer 0 for every entry.
    w.u8(0).u8(0x10 | 0x0F).u16(static_cast<std::uint32_t>(index_map_inner.size()));
    for (auto inner : index_map_inner) w.u16(inner);
  }
  const std::size_t store_at = w.size();
  w.put_u32(offsets_at + 4, static_cast<std::uint32_t>(store_at));
  // ItemVariationStore: format, region list offset, one data offset.
  w.u16(1).u32(0).u16(1).u32(0);
  // Offsets inside the store count from the store, not from the table. Its header is 12 bytes, so
  // the region list is at 12; with two axes and one region the data set follows at 12 + 4 + 12 =
  // 28.
  w.put_u32(store_at + 2, static_cast<std::uint32_t>(w.size() - store_at));
  w.u16(static_cast<std::uint32_t>(axis_count)).u16(static_cast<std::uint32_t>(regions.size()));
  for (const auto& region : regions) {
    for (auto [s, p, e] : region) w.f2dot14(s).f2dot14(p).f2dot14(e);
  }
  w.put_u32(store_at + 8, static_cast<std::uint32_t>(w.size() - store_at));
  // Item count, then the number of 16-bit columns, then the number of regions. The last two are
  // equal, so no delta is stored as a byte. Each row must hold one delta per region, or the
  // following rows shift.
  w.u16(static_cast<std::uint32_t>(item_deltas.size()))
      .u16(static_cast<std::uint32_t>(regions.size()))
      .u16(static_cast<std::uint32_t>(regions.size()));
  for (std::size_t r = 0; r < regions.size(); ++r) w.u16(static_cast<std::uint32_t>(r));
  for (const auto& row : item_deltas)
    for (auto d : row) w.i16(d);
  return w.take();
}

}  // namespace text::testing
