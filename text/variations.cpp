/*
 * Turns user axis settings into the 2.14 coordinates of a variable font. Each setting is clamped
 * to its `fvar` axis and scaled to -1..1 in 16.16, `avar` then bends all the coordinates together,
 * and only the last step rounds to 2.14, so the stages between keep two more fraction bits. The
 * `avar` stage runs segment maps first and store deltas second, because the deltas are looked up
 * at the mapped coordinates. Table offsets and counts are checked with `fits` before the reads
 * that rely on them, and a failed check yields an empty result, a zero delta or an unchanged
 * coordinate.
 */
#include "text/variations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "text/detail/bytes.h"

namespace text {

namespace {

using detail::Bytes;

constexpr std::int32_t one = 65536;  // 1.0 in 16.16
// Above this many axes, settings find their axes through an index sorted by tag.
constexpr std::size_t linear_axis_limit = 64;

// Saturates instead of overflowing: the limits are compared as doubles before the cast, since
// casting an out-of-range double to an integer is undefined. NaN has to go first because it would
// pass both comparisons. 700.0 becomes 45875200.
std::int32_t to_fixed(float value) {
  if (std::isnan(value)) return 0;
  const double v = std::round(static_cast<double>(value) * 65536.0);
  if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(v);
}

// num / den in 16.16, rounded to nearest (halves away from zero); num >= 0, den > 0.
std::int64_t div_fixed(std::int64_t num, std::int64_t den) {
  // Adding half the divisor before the truncating division does the rounding: 100 / 300 is
  // (6553600 + 150) / 300 = 21845.
  return ((num << 16) + den / 2) / den;
}

// a * b / c rounded to nearest, halves away from zero; c != 0.
std::int64_t mul_div(std::int64_t a, std::int64_t b, std::int64_t c) {
  // The sign is worked out apart and the division done on magnitudes, so that adding q / 2 rounds
  // negative results the same way as positive ones.
  const bool negative = (a < 0) != (b < 0) ? c > 0 : c < 0;
  const std::int64_t p = std::llabs(a) * std::llabs(b);
  const std::int64_t q = std::llabs(c);
  const std::int64_t r = (p + q / 2) / q;
  return negative ? -r : r;
}

std::int32_t clamp_unit(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -one, one));
}

// One segment map applied to a 16.16 coordinate; `maps` holds (from, to) pairs in 2.14.
std::int32_t apply_segments(Bytes maps, std::size_t count, std::int32_t v) {
  std::int64_t prev_from = 0, prev_to = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Times 4 takes 2.14 to the 16.16 of `v`.
    const std::int64_t from = std::int64_t{maps.i16(4 * i)} * 4;
    const std::int64_t to = std::int64_t{maps.i16(4 * i + 2)} * 4;
    // An exact hit returns at once, so among pairs with the same `from` the first one decides.
    if (from == v) return clamp_unit(to);
    if (from > v) {
      // Below the first pair there is nothing to interpolate from, so the value passes unchanged,
      // as it does past the last pair or with an empty map.
      if (i == 0) return v;
      if (from == prev_from) return clamp_unit(prev_to);
      // Here prev_from < v < from. With pairs (0, 0) and (0.5, 0.25), v = 16384 gives 0 + 16384 *
      // 16384 / 32768 = 8192, that is 0.25 becomes 0.125.
      return clamp_unit(prev_to + mul_div(to - prev_to, v - prev_from, from - prev_from));
    }
    prev_from = from;
    prev_to = to;
  }
  return v;
}

// The scalar of one variation region at 16.16 coordinates.
double region_scalar(Bytes regions, std::size_t region, std::size_t axis_count,
                     std::span<const std::int32_t> coords) {
  double scalar = 1.0;
  for (std::size_t a = 0; a < axis_count; ++a) {
    const std::size_t at = 6 * (region * axis_count + a);
    const std::int32_t start = regions.i16(at) * 4, peak = regions.i16(at + 2) * 4,
                       end = regions.i16(at + 4) * 4;
    // An axis whose range is out of order, spans zero with a nonzero peak, or peaks at zero has no
    // say in the region: it counts as a factor of 1.
    if (start > peak || peak > end) continue;
    if (start < 0 && end > 0 && peak != 0) continue;
    if (peak == 0) continue;
    const std::int32_t c = a < coords.size() ? coords[a] : 0;
    // One axis outside its range switches off the whole region, whatever the others say.
    if (c < start || c > end) return 0.0;
    // Must come before the divisions: with start == peak or peak == end, a coordinate on the peak
    // would otherwise divide by zero. For start 0 and peak and end 65536, c = 32768 gives a factor
    // of 0.5.
    if (c == peak) continue;
    if (c < peak) {
      scalar *= static_cast<double>(c - start) / (peak - start);
    } else {
      scalar *= static_cast<double>(end - c) / (end - peak);
    }
  }
  return scalar;
}

// The delta of (outer, inner) in an item variation store at the coordinates, in the store's
// units; 0 for anything missing or malformed.
double store_delta(Bytes store, std::uint32_t outer, std::uint32_t inner,
                   std::span<const std::int32_t> coords) {
  if (!store.fits(0, 8) || store.u16(0) != 1) return 0.0;
  const Bytes region_list = store.from(store.u32(2));
  const std::size_t data_count = store.u16(6);
  if (outer >= data_count || !store.fits(8, 4 * data_count)) return 0.0;
  if (!region_list.fits(0, 4)) return 0.0;
  const std::size_t axis_count = region_list.u16(0), region_count = region_list.u16(2);
  if (!region_list.fits(4, 6 * axis_count * region_count)) return 0.0;
  const Bytes regions = region_list.from(4);

  const std::uint32_t data_at = store.u32(8 + 4 * std::size_t{outer});
  if (data_at == 0 || !store.fits(data_at, 6)) return 0.0;
  const Bytes data = store.from(data_at);
  const std::size_t item_count = data.u16(0), word_field = data.u16(2), index_count = data.u16(4);
  // The top bit doubles both column widths; the low 15 bits count the wide columns, which come
  // first in each row.
  const bool long_words = (word_field & 0x8000) != 0;
  const std::size_t word_count = word_field & 0x7FFF;
  if (word_count > index_count || inner >= item_count) return 0.0;
  if (!data.fits(6, 2 * index_count)) return 0.0;
  const std::size_t big = long_words ? 4 : 2, small = long_words ? 2 : 1;
  // With 3 columns, 1 of them wide and the top bit clear, a row takes 1 * 2 + 2 * 1 = 4 bytes.
  const std::size_t row_size = word_count * big + (index_count - word_count) * small;
  const std::size_t rows_at = 6 + 2 * index_count;
  if (!data.fits(rows_at, row_size * item_count)) return 0.0;
  const std::size_t row = rows_at + row_size * inner;

  double delta = 0.0;
  for (std::size_t k = 0; k < index_count; ++k) {
    const std::size_t region = data.u16(6 + 2 * k);
    // `region_scalar` does not check its region number, so one past the list is dropped here and
    // the other columns still count.
    if (region >= region_count) continue;
    std::int32_t d = 0;
    if (k < word_count) {
      const std::size_t at = row + k * big;
      d = long_words ? data.i32(at) : data.i16(at);
    } else {
      const std::size_t at = row + word_count * big + (k - word_count) * small;
      d = long_words ? data.i16(at) : data.i8(at);
    }
    if (d == 0) continue;
    delta += region_scalar(regions, region, axis_count, coords) * d;
  }
  return delta;
}

// A delta-set index map entry as (outer, inner); the last entry serves indexes past the end.
std::optional<std::pair<std::uint32_t, std::uint32_t>> map_index(Bytes map, std::uint32_t i) {
  if (!map.fits(0, 2)) return std::nullopt;
  const std::uint8_t format = map.u8(0), entry_format = map.u8(1);
  std::size_t count = 0, entries_at = 0;
  if (format == 0) {
    if (!map.fits(2, 2)) return std::nullopt;
    count = map.u16(2);
    entries_at = 4;
  } else if (format == 1) {
    if (!map.fits(2, 4)) return std::nullopt;
    count = map.u32(2);
    entries_at = 6;
  } else {
    return std::nullopt;
  }
  // Bits 4-5 hold the entry size less one, the low four bits the width of the inner part less one.
  // Format 0x13 means 2-byte entries with 4 inner bits, so entry 0x0025 is outer 2, inner 5.
  const unsigned entry_size = ((entry_format & 0x30) >> 4) + 1;
  const unsigned inner_bits = (entry_format & 0x0F) + 1;
  // The empty map is refused before `count - 1` below could wrap.
  if (count == 0 || !map.fits(entries_at, count * entry_size)) return std::nullopt;
  const std::size_t k = std::min<std::size_t>(i, count - 1);
  const std::uint32_t entry = map.uint_n(entries_at + k * entry_size, entry_size);
  return std::make_pair(entry >> inner_bits, entry & ((1u << inner_bits) - 1));
}

}  // namespace

std::vector<VariationAxis> read_axes(std::span<const std::uint8_t> table) {
  const Bytes fvar(table);
  std::vector<VariationAxis> axes;
  if (!fvar.fits(0, 16) || fvar.u16(0) != 1) return axes;
  const std::size_t array_at = fvar.u16(4), count = fvar.u16(8), size = fvar.u16(10);
  // The record size comes from the table and serves as the stride, so records longer than 20 bytes
  // are stepped over correctly.
  if (size < 20 || !fvar.fits(array_at, count * size)) return axes;
  axes.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = array_at + i * size;
    axes.push_back({fvar.u32(at), fvar.i32(at + 4), fvar.i32(at + 8), fvar.i32(at + 12)});
  }
  return axes;
}

std::int32_t normalize_axis_value(const VariationAxis& axis, float value) {
  // `hi` is raised to at least `lo` because std::clamp requires ordered bounds.
  const std::int64_t lo = axis.min, hi = std::max(axis.min, axis.max), def = axis.def;
  const std::int64_t v = std::clamp<std::int64_t>(to_fixed(value), lo, hi);
  if (v == def) return 0;
  if (v < def) {
    const std::int64_t den = def - lo;
    // `div_fixed` takes no negative numerator, so the distance is divided as a positive number and
    // negated after. On an axis 100 / 400 / 900, 250 gives -32768 and 700 gives 39322.
    return den <= 0 ? -one : clamp_unit(-div_fixed(def - v, den));
  }
  const std::int64_t den = hi - def;
  return den <= 0 ? one : clamp_unit(div_fixed(v - def, den));
}

void apply_avar(std::span<const std::uint8_t> table, std::span<std::int32_t> coords) {
  const Bytes avar(table);
  if (!avar.fits(0, 8)) return;
  const std::uint16_t major = avar.u16(0), minor = avar.u16(2);
  const std::size_t axis_count = avar.u16(6);
  // Walk the segment maps once to check them and find where they end.
  std::vector<std::pair<std::size_t, std::size_t>> maps;  // (offset, count)
  maps.reserve(axis_count);
  std::size_t at = 8;
  for (std::size_t a = 0; a < axis_count; ++a) {
    if (!avar.fits(at, 2)) return;
    const std::size_t n = avar.u16(at);
    if (!avar.fits(at + 2, 4 * n)) return;
    maps.emplace_back(at + 2, n);
    at += 2 + 4 * n;
  }
  // The table and the caller may disagree on the number of axes; only those both have are mapped.
  for (std::size_t a = 0; a < std::min(axis_count, coords.size()); ++a) {
    coords[a] = apply_segments(avar.from(maps[a].first), maps[a].second, coords[a]);
  }
  if (major == 1 && minor == 0) return;
  // The segment maps are already written by now, so a return from here on keeps their result.
  if (!avar.fits(at, 8)) return;
  const std::uint32_t map_at = avar.u32(at), store_at = avar.u32(at + 4);
  if (store_at == 0 || !avar.fits(store_at, 0)) return;
  const Bytes store = avar.from(store_at);
  const Bytes index_map = map_at == 0 ? Bytes{} : avar.from(map_at);
  // Every delta is taken at the coordinates after the segment maps, then all are added.
  const std::vector<std::int32_t> mapped(coords.begin(), coords.end());
  for (std::size_t a = 0; a < coords.size(); ++a) {
    std::uint32_t outer = 0, inner = static_cast<std::uint32_t>(a);
    if (map_at != 0) {
      const auto entry = map_index(index_map, static_cast<std::uint32_t>(a));
      if (!entry) continue;
      std::tie(outer, inner) = *entry;
    } else {
      // Without an index map the axis number itself is the index, split into high and low 16 bits:
      // axis 5 is (0, 5).
      outer = static_cast<std::uint32_t>(a >> 16);
      inner = static_cast<std::uint32_t>(a & 0xFFFF);
    }
    // 0xFFFF/0xFFFF is the "no variation" index.
    if (outer == 0xFFFF && inner == 0xFFFF) continue;
    const double delta = store_delta(store, outer, inner, mapped);
    // Store deltas are in 2.14 units; scaling before rounding keeps their fraction, so 10.3 adds
    // 41 rather than 40.
    const auto d16 = static_cast<std::int64_t>(std::llround(delta * 4.0));
    coords[a] = clamp_unit(std::int64_t{coords[a]} + d16);
  }
}

std::vector<int> normalize_variations(std::span<const std::uint8_t> fvar,
                                      std::span<const std::uint8_t> avar,
                                      std::span<const VariationSetting> settings) {
  if (settings.empty()) return {};
  const std::vector<VariationAxis> axes = read_axes(fvar);
  if (axes.empty()) return {};
  // Axes no setting names stay at 0, their default.
  std::vector<std::int32_t> coords(axes.size(), 0);
  if (axes.size() > linear_axis_limit) {
    std::vector<std::pair<Tag, std::size_t>> by_tag;
    by_tag.reserve(axes.size());
    for (std::size_t i = 0; i < axes.size(); ++i) by_tag.emplace_back(axes[i].tag, i);
    std::stable_sort(by_tag.begin(), by_tag.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const VariationSetting& s : settings) {
      // The comparison looks at the tag alone, so the 0 in the key is a filler and the range
      // covers every axis sharing the tag. Walking the settings in order lets a later one
      // overwrite an earlier one, as in the plain loop below.
      auto [lo, hi] =
          std::equal_range(by_tag.begin(), by_tag.end(), std::make_pair(s.tag, std::size_t{0}),
                           [](const auto& a, const auto& b) { return a.first < b.first; });
      for (auto it = lo; it != hi; ++it)
        coords[it->second] = normalize_axis_value(axes[it->second], s.value);
    }
  } else {
    for (const VariationSetting& s : settings) {
      for (std::size_t i = 0; i < axes.size(); ++i) {
        if (axes[i].tag == s.tag) coords[i] = normalize_axis_value(axes[i], s.value);
      }
    }
  }
  // Runs over all axes, not just the set ones, since a delta driven by one axis can move another
  // off 0.
  if (!avar.empty()) apply_avar(avar, coords);
  std::vector<int> out(coords.size());
  bool any = false;
  for (std::size_t i = 0; i < coords.size(); ++i) {
    // Rounds to the nearest 2.14 step, halves upward: 39322 becomes 9831 and -32768 becomes -8192.
    out[i] = (coords[i] + 2) >> 2;
    any = any || out[i] != 0;
  }
  // Judged after rounding, so settings that end up within a fraction of a step of the default also
  // give the empty result.
  if (!any) out.clear();
  return out;
}

std::vector<int> normalize_variations(const FontFace& face,
                                      std::span<const VariationSetting> settings) {
  if (!face.has_table(tag("fvar"))) return {};
  return normalize_variations(face.table(tag("fvar")), face.table(tag("avar")), settings);
}

}  // namespace text
