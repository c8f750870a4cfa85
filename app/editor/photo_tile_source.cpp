#include "app/editor/photo_tile_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "library/canvas.h"

namespace photo_app::editor {

namespace {

library::Rgba8View view_of(const library::DisplayImage& image) {
  return {std::span<const std::uint8_t>(image.pixels.data(), image.pixels.size()), image.width,
          image.height};
}

// Rows of bilinear reads of one picture at one set of columns, for the rows of an unrotated
// tile: out[i] = sample_bilinear(image, x + i * step, y), bit for bit. The read blends each of
// the two picture rows across first and then the two results down, so the across blends of a
// picture row are kept for the next tile row that reads it: a tile that enlarges its picture
// reads each picture row across once, not once or twice per tile row. Same order of operations
// as the library's row read; a picture whose pixel pairs it does not read as pairs is left to
// that read.
class BlendedRows {
 public:
  BlendedRows(const library::Rgba8View& image, double x, double step, std::size_t count)
      : image_(image), x_(x), step_(step), columns_(image, x, step, count) {
    const bool readable = image.width != 0 && image.height != 0 &&
                          std::uint64_t{image.width} * image.height <= image.bytes.size() / 4;
    paired_ = readable && image.width >= 2 &&
              image.width <= std::uint32_t{std::numeric_limits<std::int32_t>::max()};
    if (!paired_) return;
    // The columns' taps are the library row read's own.
    groups_ = columns_.lefts().size() / 4;
    for (Slot& slot : slots_) slot.blends.resize(groups_ * 12);
  }

  void read(double y, std::span<std::uint32_t> out) {
    if (!paired_) {
      library::sample_bilinear_row(image_, columns_, y, out);
      return;
    }
    const double last_row = static_cast<double>(image_.height - 1);
    const double v = y - 0.5;
    const double ys = v > 0 ? (v < last_row ? v : last_row) : 0.0;
    const auto y0 = static_cast<std::uint32_t>(ys);
    const std::uint32_t y1 = y0 + 1 < image_.height ? y0 + 1 : image_.height - 1;
    const __m128 wy = _mm_set1_ps(static_cast<float>(ys - y0));
    const __m128 vy = _mm_sub_ps(_mm_set1_ps(1.0f), wy);
    const float* top = across(y0);
    const float* bottom = across(y1);
    const __m128i opaque = _mm_set1_epi32(static_cast<std::int32_t>(0xff000000u));
    const std::size_t vectored = std::min(out.size(), groups_ * 4);
    std::size_t i = 0;
    for (std::size_t g = 0; i + 4 <= vectored; i += 4, ++g) {
      const auto down = [&](int channel, int shift) {
        const __m128i mask = _mm_set1_epi32(0xff << shift);
        const __m128 half = _mm_set1_ps(0.5f * static_cast<float>(1 << shift));
        const __m128 t = _mm_loadu_ps(top + 12 * g + 4 * channel);
        const __m128 b = _mm_loadu_ps(bottom + 12 * g + 4 * channel);
        return _mm_and_si128(
            _mm_cvttps_epi32(_mm_add_ps(_mm_add_ps(_mm_mul_ps(b, wy), _mm_mul_ps(t, vy)), half)),
            mask);
      };
      const __m128i pixels =
          _mm_or_si128(_mm_or_si128(down(0, 0), down(1, 8)), _mm_or_si128(down(2, 16), opaque));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data() + i), pixels);
    }
    for (; i < out.size(); ++i) {
      out[i] = library::sample_bilinear(image_, x_ + static_cast<double>(i) * step_, y);
    }
  }

 private:
  struct Slot {
    std::int64_t row = -1;
    std::vector<float> blends;  // per group of four reads: blue, green, red across
  };

  // The across blends of picture row `row`, from the slot that holds it or into the other.
  const float* across(std::uint32_t row) {
    for (Slot& slot : slots_) {
      if (slot.row == row) return slot.blends.data();
    }
    Slot& slot = slots_[next_slot_];
    next_slot_ ^= 1;
    slot.row = row;
    const std::uint8_t* pixels = image_.bytes.data() + std::size_t{4} * image_.width * row;
    const __m128 one = _mm_set1_ps(1.0f);
    const auto pair = [pixels](std::int32_t column) {
      return _mm_loadl_epi64(
          reinterpret_cast<const __m128i*>(pixels + 4 * static_cast<std::size_t>(column)));
    };
    for (std::size_t g = 0; g < groups_; ++g) {
      const std::int32_t* at = columns_.lefts().data() + 4 * g;
      const __m128 wx = _mm_loadu_ps(columns_.right_weights().data() + 4 * g);
      const __m128 vx = _mm_sub_ps(one, wx);
      const __m128 a = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(at[0]), pair(at[1])));
      const __m128 b = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(at[2]), pair(at[3])));
      const __m128i left = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
      const __m128i right = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
      for (int channel = 0; channel < 3; ++channel) {
        const __m128i mask = _mm_set1_epi32(0xff << (8 * channel));
        const auto colour = [&](__m128i p) { return _mm_cvtepi32_ps(_mm_and_si128(p, mask)); };
        _mm_storeu_ps(slot.blends.data() + 12 * g + 4 * channel,
                      _mm_add_ps(_mm_mul_ps(colour(right), wx), _mm_mul_ps(colour(left), vx)));
      }
    }
    return slot.blends.data();
  }

  library::Rgba8View image_;
  double x_, step_;
  bool paired_ = false;
  std::size_t groups_ = 0;
  library::BilinearColumns columns_;
  std::array<Slot, 2> slots_;
  int next_slot_ = 0;
};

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
  // The pictures are display pixels, alpha 255 throughout (the paired row read writes 255): a
  // tile is opaque when its backdrop is, and the painter then need not look at its alpha.
  tile.opaque = background >> 24 == 0xFF;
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
    BlendedRows first_columns(first, x0 * fx, ia * fx, size);
    std::optional<BlendedRows> other_columns;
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
      if (reads_first) first_columns.read(y * fy, first_row);
      if (other_columns && reads_other) other_columns->read(y * oy, other_row);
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
