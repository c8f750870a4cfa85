/*
 * Reads and writes the compact outline block. Decoding goes layer by layer with a shared cursor
 * and shared totals, undoing the number coding, summing the deltas and projecting each point;
 * encoding does the reverse from whole 1/200 degree points, without projection. The two directions
 * mirror each other, so a change to the number format or the order of fields must be made in both.
 */
#include "app/views/map/world_outline.h"

#include <algorithm>
#include <limits>

#include "library/map_navigation.h"

namespace photo_app::editor {

namespace {

// A LEB128 number at `at`: at most 10 bytes and nothing beyond bit 63.
std::optional<std::uint64_t> read_unsigned(std::span<const std::uint8_t> data, std::size_t& at) {
  std::uint64_t value = 0;
  for (unsigned shift = 0; shift < 64; shift += 7) {
    if (at >= data.size()) return std::nullopt;
    const std::uint8_t byte = data[at++];
    const std::uint64_t group = byte & 0x7f;
    // The tenth byte holds bit 63 only.
    if (shift == 63 && group > 1) return std::nullopt;
    value |= group << shift;
    if ((byte & 0x80) == 0) return value;
  }
  return std::nullopt;  // a continuation bit on the tenth byte
}

// Even codes give 0, 1, 2 and odd ones -1, -2: for 3, the half is 1 and the mask is all ones,
// which flips it to -2. The mask is made in unsigned arithmetic, where wrapping is defined.
std::int64_t unzigzag(std::uint64_t n) {
  return static_cast<std::int64_t>((n >> 1) ^ (~(n & 1) + 1));
}

std::uint64_t zigzag(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

// 300 is written as 0xAC 0x02: the low seven bits (44) with the continuation bit, then 300 >> 7 =
// 2. read_unsigned gets back 44 + (2 << 7).
void write_unsigned(std::vector<std::uint8_t>& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

geometry::Point project(std::int64_t x, std::int64_t y) {
  const library::MapPoint p =
      library::outline_projection(static_cast<double>(x) / 200.0, static_cast<double>(y) / 200.0);
  return {p.x, p.y};
}

}  // namespace

std::optional<std::vector<OutlinePath>> decode_world_outline(std::span<const std::uint8_t> data,
                                                             std::size_t& at, OutlineTotals& totals,
                                                             bool closed) {
  const std::optional<std::uint64_t> lines = read_unsigned(data, at);
  // Compared by subtraction because adding a huge count could wrap; the totals never pass the
  // limit, so the difference cannot. The test also comes before the reserve, so a corrupt count
  // cannot ask for vast memory.
  if (!lines || *lines > kMaxOutlineLines - totals.lines) return std::nullopt;
  totals.lines += *lines;
  std::vector<OutlinePath> paths;
  paths.reserve(static_cast<std::size_t>(*lines));
  for (std::uint64_t l = 0; l < *lines; ++l) {
    const std::optional<std::uint64_t> points = read_unsigned(data, at);
    if (!points || *points > kMaxOutlinePoints - totals.points) return std::nullopt;
    totals.points += *points;
    OutlinePath line;
    line.path.reserve(static_cast<std::size_t>(*points) + (closed ? 1 : 0));
    std::int64_t x = 0, y = 0;
    for (std::uint64_t k = 0; k < *points; ++k) {
      const std::optional<std::uint64_t> dx = read_unsigned(data, at);
      if (!dx) return std::nullopt;
      const std::optional<std::uint64_t> dy = read_unsigned(data, at);
      if (!dy) return std::nullopt;
      // Deltas of 2000 and then -200 give 2000 and 1800, that is 10 and 9 degrees.
      if (__builtin_add_overflow(x, unzigzag(*dx), &x) ||
          __builtin_add_overflow(y, unzigzag(*dy), &y)) {
        return std::nullopt;
      }
      const geometry::Point p = project(x, y);
      // The box starts from the first point, so it covers the line's own points and nothing else.
      if (k == 0) {
        line.path.move_to(p);
        line.box = geometry::Rect::at(p);
      } else {
        line.path.line_to(p);
        line.box = line.box.united(geometry::Rect::at(p));
      }
    }
    if (closed && *points > 0) line.path.close();
    paths.push_back(std::move(line));
  }
  return paths;
}

WorldOutline decode_world_outline_block(std::span<const std::uint8_t> data) {
  std::size_t at = 0;
  OutlineTotals totals;
  auto land = decode_world_outline(data, at, totals, true);
  if (!land) return {};
  auto lakes = decode_world_outline(data, at, totals, true);
  if (!lakes) return {};
  auto borders = decode_world_outline(data, at, totals, false);
  if (!borders) return {};
  return {std::move(*land), std::move(*lakes), std::move(*borders)};
}

std::optional<std::vector<std::uint8_t>> encode_world_outline(
    std::span<const std::vector<OutlineLine>> layers) {
  std::vector<std::uint8_t> out;
  std::uint64_t lines = 0, points = 0;
  for (const std::vector<OutlineLine>& layer : layers) {
    lines += layer.size();
    if (lines > kMaxOutlineLines) return std::nullopt;
    write_unsigned(out, layer.size());
    for (const OutlineLine& line : layer) {
      points += line.size();
      if (points > kMaxOutlinePoints) return std::nullopt;
      write_unsigned(out, line.size());
      std::int64_t x = 0, y = 0;
      for (const auto& [px, py] : line) {
        std::int64_t dx = 0, dy = 0;
        // Neighbours at opposite ends of the 64-bit range have no representable difference, so the
        // encoding fails instead of storing a wrapped delta.
        if (__builtin_sub_overflow(px, x, &dx) || __builtin_sub_overflow(py, y, &dy)) {
          return std::nullopt;
        }
        write_unsigned(out, zigzag(dx));
        write_unsigned(out, zigzag(dy));
        x = px, y = py;
      }
    }
  }
  return out;
}

}  // namespace photo_app::editor
