#include "app/editor/photo_tile_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "library/canvas.h"

namespace photo_app::editor {

namespace {

library::Rgba8View view_of(const library::DisplayImage& image) {
  return {std::span<const std::uint8_t>(image.pixels.data(), image.pixels.size()), image.width,
          image.height};
}

}  // namespace

canvas::view::TileMatrix invert_tile_matrix(const canvas::view::TileMatrix& m) {
  const auto [a, b, c, d, e, f] = m;
  const double det = a * d - b * c;
  if (!std::isfinite(det) || std::fabs(det) < 1e-300) return {1, 0, 0, 1, 0, 0};
  return {d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
}

std::optional<canvas::view::TileBuffer> PhotoTileSource::render_tile(
    const canvas::view::TileRequest& request, const std::function<bool()>& cancelled) const {
  if (cancelled && cancelled()) return std::nullopt;
  const std::uint32_t size = request.tile_size;
  canvas::view::TileBuffer tile;
  tile.width = size;
  tile.height = size;
  tile.bytes.assign(std::size_t{4} * size * size, 0);
  std::uint8_t* out = tile.bytes.data();
  const auto put = [](std::uint8_t* at, std::uint32_t bgra) { std::memcpy(at, &bgra, 4); };

  if (!primary) {
    for (std::size_t k = 0; k < std::size_t{size} * size; ++k) put(out + 4 * k, background);
    return tile;
  }
  // Both pictures hold B, G, R, A bytes; the bilinear read packs byte 0 in the low bits, so
  // its value written back little-endian keeps that order.
  const library::Rgba8View first = view_of(*primary);
  const bool has_second = second != nullptr;
  const library::Rgba8View other = has_second ? view_of(*second) : library::Rgba8View{};
  const double fx = first.width / width, fy = first.height / height;
  const double ox = other.width / width, oy = other.height / height;
  const bool beside = side_by_side && has_second;
  const bool halves = split && has_second;
  // Which picture shows at image x on a row inside the photo's height (both paths ask this):
  // the before picture shows beside the photo, or in its left half.
  enum class Shows { background, first, beside, half };
  const auto shows = [&](double x) {
    if (beside && x >= -before_offset && x < width - before_offset) return Shows::beside;
    if (!(x >= 0 && x < width)) return Shows::background;
    return halves && x < split_x ? Shows::half : Shows::first;
  };

  const auto [ia, ib, ic, id, ie, iff] = invert_tile_matrix(request.image_to_tile);
  // One row of before reads serves either layout, not both at once.
  if (ib == 0 && ic == 0 && !(beside && halves)) {
    // Rows of an unrotated tile keep one y: each picture is read a row at a time, with its
    // columns worked out once for the tile. Which picture a pixel shows is decided by the same
    // positions as the general path below.
    const double x0 = ia * 0.5 + ie;
    const library::BilinearColumns first_columns(first, x0 * fx, ia * fx, size);
    std::optional<library::BilinearColumns> other_columns;
    if (beside) {
      other_columns.emplace(other, (x0 + before_offset) * ox, ia * ox, size);
    } else if (halves) {
      other_columns.emplace(other, x0 * ox, ia * ox, size);
    }
    std::vector<std::uint32_t> first_row(size), other_row(other_columns ? size : 0);
    // What shows depends on the column alone: the tile's columns as runs of one source, each
    // then copied a row at a time.
    struct Run {
      Shows shows;
      std::uint32_t begin, end;
    };
    std::vector<Run> runs;
    for (std::uint32_t col = 0; col < size; ++col) {
      const Shows what = shows(ia * (col + 0.5) + ie);
      if (runs.empty() || runs.back().shows != what) {
        runs.push_back({what, col, col + 1});
      } else {
        runs.back().end = col + 1;
      }
    }
    // A picture no column shows is not read: a tile of the backdrop beside the photo is filled
    // without a read of the rows it passes.
    const auto shown = [&](auto&& of) {
      return std::any_of(runs.begin(), runs.end(), [&](const Run& r) { return of(r.shows); });
    };
    const bool reads_first = shown([](Shows w) { return w == Shows::first; });
    const bool reads_other = shown([](Shows w) { return w == Shows::beside || w == Shows::half; });
    for (std::uint32_t row = 0; row < size; ++row) {
      const double y = id * (row + 0.5) + iff;
      if (!(y >= 0 && y < height)) {
        for (std::uint32_t col = 0; col < size; ++col, out += 4) put(out, background);
        continue;
      }
      if (reads_first) library::sample_bilinear_row(first, first_columns, y * fy, first_row);
      if (other_columns && reads_other) {
        library::sample_bilinear_row(other, *other_columns, y * oy, other_row);
      }
      for (const Run& run : runs) {
        const std::size_t count = run.end - run.begin;
        if (run.shows == Shows::background) {
          for (std::size_t k = 0; k < count; ++k) put(out + 4 * k, background);
        } else {
          const std::vector<std::uint32_t>& from =
              run.shows == Shows::first ? first_row : other_row;
          std::memcpy(out, from.data() + run.begin, 4 * count);
        }
        out += 4 * count;
      }
    }
    return tile;
  }
  for (std::uint32_t row = 0; row < size; ++row) {
    const double v = row + 0.5;
    for (std::uint32_t col = 0; col < size; ++col, out += 4) {
      const double u = col + 0.5;
      const double x = ia * u + ic * v + ie;
      const double y = ib * u + id * v + iff;
      std::uint32_t colour = background;
      if (y >= 0 && y < height) {
        switch (shows(x)) {
          case Shows::background:
            break;
          case Shows::first:
            colour = library::sample_bilinear(first, x * fx, y * fy);
            break;
          case Shows::beside:
            colour = library::sample_bilinear(other, (x + before_offset) * ox, y * oy);
            break;
          case Shows::half:
            colour = library::sample_bilinear(other, x * ox, y * oy);
            break;
        }
      }
      put(out, colour);
    }
  }
  return tile;
}

}  // namespace photo_app::editor
