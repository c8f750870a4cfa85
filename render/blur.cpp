#include "render/blur.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <vector>

#include <emmintrin.h>

#include "render/pass.h"

namespace render {

namespace {

// Saturating float to integer conversions for the box arithmetic; NaN gives 0.
std::int64_t to_int(float v) {
  if (!(v == v)) return 0;
  if (v >= 9.0e15f) return 9'000'000'000'000'000;
  if (v <= -9.0e15f) return -9'000'000'000'000'000;
  return static_cast<std::int64_t>(v);
}

std::uint32_t to_radius(std::int64_t size) {
  const std::int64_t r = (std::max<std::int64_t>(size, 2) - 1) / 2;
  return r > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(r);
}

// The steps of a box of radius r along a row of n values, in order: step(i, entering,
// leaving) for each output i, with the index entering the box and the one leaving it. Only
// the ends of the row need their indices clamped.
template <class Step>
void walk_box(std::int64_t n, std::int64_t r, Step&& step) {
  auto at = [n](std::int64_t j) { return j < 0 ? 0 : (j >= n ? n - 1 : j); };
  const std::int64_t mid_begin = std::min(r, n);
  const std::int64_t mid_end = std::max(mid_begin, n - r - 1);
  std::int64_t i = 0;
  for (; i < mid_begin; ++i) step(i, at(i + r + 1), at(i - r));
  for (; i < mid_end; ++i) step(i, i + r + 1, i - r);
  for (; i < n; ++i) step(i, at(i + r + 1), at(i - r));
}

// Row blurs go four rows at a time: each row's running sum is a chain of dependent additions,
// and four independent chains keep the core busy. Every row still sees exactly the operations
// of the plain loop: its first sum counts the border values as often as the window reaches past
// them, in window order, then each step writes k·sum and adds (entering − leaving).
template <int Rows>
void blur_rows(const float* const* p, float* const* out, std::int64_t n, std::int64_t r, float k) {
  auto at = [n](std::int64_t j) { return j < 0 ? 0 : (j >= n ? n - 1 : j); };
  float sum[Rows] = {};
  for (std::int64_t j = -r; j <= r; ++j) {
    const std::int64_t c = at(j);
    for (int q = 0; q < Rows; ++q) sum[q] += p[q][c];
  }
  const auto step = [&](std::int64_t i, std::int64_t in, std::int64_t gone) {
    for (int q = 0; q < Rows; ++q) {
      out[q][i] = k * sum[q];
      sum[q] += p[q][in] - p[q][gone];
    }
  };
  walk_box(n, r, step);
}

// blur_rows<4> with the four rows interleaved, value j of row q at in[j * 4 + q], one lane per
// row: every row sees the same operations, four at once.
void blur_rows_interleaved(const float* in, float* out, std::int64_t n, std::int64_t r, float k) {
  auto at = [n](std::int64_t j) { return j < 0 ? 0 : (j >= n ? n - 1 : j); };
  const auto row = [&](std::int64_t j) {
    return _mm_loadu_ps(in + static_cast<std::size_t>(j) * 4);
  };
  __m128 sum = _mm_setzero_ps();
  for (std::int64_t j = -r; j <= r; ++j) sum = _mm_add_ps(sum, row(at(j)));
  const __m128 weight = _mm_set1_ps(k);
  const auto step = [&](std::int64_t i, std::int64_t entering, std::int64_t leaving) {
    _mm_storeu_ps(out + static_cast<std::size_t>(i) * 4, _mm_mul_ps(weight, sum));
    sum = _mm_add_ps(sum, _mm_sub_ps(row(entering), row(leaving)));
  };
  walk_box(n, r, step);
}

// Four rows of n values into one interleaved run (value j of row q at out[j * 4 + q]).
void interleave_rows(const float* const* rows, std::size_t n, float* out) {
  std::size_t j = 0;
  for (; j + 4 <= n; j += 4) {
    __m128 a = _mm_loadu_ps(rows[0] + j);
    __m128 b = _mm_loadu_ps(rows[1] + j);
    __m128 c = _mm_loadu_ps(rows[2] + j);
    __m128 d = _mm_loadu_ps(rows[3] + j);
    _MM_TRANSPOSE4_PS(a, b, c, d);
    _mm_storeu_ps(out + j * 4, a);
    _mm_storeu_ps(out + j * 4 + 4, b);
    _mm_storeu_ps(out + j * 4 + 8, c);
    _mm_storeu_ps(out + j * 4 + 12, d);
  }
  for (; j < n; ++j) {
    for (std::size_t q = 0; q < 4; ++q) out[j * 4 + q] = rows[q][j];
  }
}

// The interleaved run back into its four rows.
void deinterleave_rows(const float* in, std::size_t n, float* const* rows) {
  std::size_t j = 0;
  for (; j + 4 <= n; j += 4) {
    __m128 a = _mm_loadu_ps(in + j * 4);
    __m128 b = _mm_loadu_ps(in + j * 4 + 4);
    __m128 c = _mm_loadu_ps(in + j * 4 + 8);
    __m128 d = _mm_loadu_ps(in + j * 4 + 12);
    _MM_TRANSPOSE4_PS(a, b, c, d);
    _mm_storeu_ps(rows[0] + j, a);
    _mm_storeu_ps(rows[1] + j, b);
    _mm_storeu_ps(rows[2] + j, c);
    _mm_storeu_ps(rows[3] + j, d);
  }
  for (; j < n; ++j) {
    for (std::size_t q = 0; q < 4; ++q) rows[q][j] = in[j * 4 + q];
  }
}

// Up to three box blurs in a row, each a running sum with its radius; a radius of 0 copies,
// so such a box is left out without changing a bit.
struct BoxChain {
  std::array<std::uint32_t, 3> radii{};
  int count = 0;
};

BoxChain chain_of(std::span<const std::uint32_t> radii) {
  BoxChain c;
  for (const std::uint32_t r : radii) {
    if (r > 0) c.radii[static_cast<std::size_t>(c.count++)] = r;
  }
  return c;
}

float box_weight(std::uint32_t radius) {
  return 1.0f / static_cast<float>(2 * static_cast<std::int64_t>(radius) + 1);
}

// Row `row` (n values) of the channel, copied out. Three floats a pixel, the render's own
// layout, has a loop of its own: with the stride known the copy runs on vectors.
void gather_row(const ChannelOf& channel, std::size_t row, std::size_t n, float* out) {
  const float* in = channel.samples + row * n * channel.stride + channel.offset;
  if (channel.stride == 3) {
    for (std::size_t x = 0; x < n; ++x) out[x] = in[x * 3];
    return;
  }
  for (std::size_t x = 0; x < n; ++x) out[x] = in[x * channel.stride];
}

// The rows of `source` through every box of the chain into `destination`, four rows at a time,
// the boxes between them in per-worker scratch rows: the plane is read once and written once
// instead of once per box, and each row sees the operations of blur_rows box after box.
// `destination` may be `source` itself: every box reads a whole row before the next box writes,
// and a chain of one box reads a copy of its rows.
// With `gather`, the rows are instead one channel of interleaved samples (destination's size),
// each copied into scratch beside the others as its group is blurred, so that the channel is
// never written out as a plane of its own.
void blur_row_chain(std::span<const float> source, std::span<float> destination,
                    std::uint32_t row_width, const BoxChain& chain,
                    const ChannelOf* gather = nullptr) {
  const std::size_t n = row_width;
  const std::size_t rows = (gather ? destination.size() : source.size()) / n;
  const auto length = static_cast<std::int64_t>(n);
  const bool in_place = !gather && source.data() == destination.data();
  WorkerScratch scratch;
  // Work items are groups of four rows, so that only the plane's last group runs short.
  const std::size_t groups = (rows + 3) / 4;
  run_chunks(groups, 4 * n, [&](std::size_t first, std::size_t last) {
    const std::size_t begin = first * 4;
    const std::size_t end = std::min(last * 4, rows);
    std::vector<float>& mine = scratch.local();
    // A group of four rows goes through the boxes interleaved in two runs of 4n floats.
    const std::size_t wanted = gather ? 12 * n : 8 * n;
    if (mine.size() < wanted) mine.resize(wanted);
    // Scratch rows: pong q at q·n, ping q at (4 + q)·n, a gathered row q at (8 + q)·n.
    const auto run = [&]<int Rows>(std::size_t row) {
      const float* from[Rows] = {};
      float* to[Rows] = {};
      for (int q = 0; q < Rows; ++q) {
        const auto uq = static_cast<std::size_t>(q);
        if (gather) {
          float* copy = mine.data() + (8 + uq) * n;
          gather_row(*gather, row + uq, n, copy);
          from[q] = copy;
          continue;
        }
        from[q] = source.data() + (row + uq) * n;
        if (in_place && chain.count == 1) {
          float* copy = mine.data() + (4 + uq) * n;
          std::memcpy(copy, from[q], n * sizeof(float));
          from[q] = copy;
        }
      }
      for (int i = 0; i < chain.count; ++i) {
        const bool last = i + 1 == chain.count;
        for (int q = 0; q < Rows; ++q) {
          const auto uq = static_cast<std::size_t>(q);
          if (i > 0) from[q] = to[q];
          to[q] = last ? destination.data() + (row + uq) * n
                       : mine.data() + (static_cast<std::size_t>(i % 2) * 4 + uq) * n;
        }
        const std::uint32_t r = chain.radii[static_cast<std::size_t>(i)];
        blur_rows<Rows>(from, to, length, r, box_weight(r));
      }
    };
    // Four rows at once, one lane each: interleaved into the first run (each row's values from
    // the source or gathered), through every box between the two runs, and back out into the
    // destination's rows. Every box reads the whole run before the last one writes the rows.
    const auto run_four = [&](std::size_t row) {
      const float* from[4] = {};
      float* to[4] = {};
      for (std::size_t q = 0; q < 4; ++q) {
        if (gather) {
          float* copy = mine.data() + (8 + q) * n;
          gather_row(*gather, row + q, n, copy);
          from[q] = copy;
        } else {
          from[q] = source.data() + (row + q) * n;
        }
        to[q] = destination.data() + (row + q) * n;
      }
      float* run_a = mine.data();
      float* run_b = mine.data() + 4 * n;
      interleave_rows(from, n, run_a);
      for (int i = 0; i < chain.count; ++i) {
        const std::uint32_t r = chain.radii[static_cast<std::size_t>(i)];
        blur_rows_interleaved(run_a, run_b, length, r, box_weight(r));
        std::swap(run_a, run_b);
      }
      deinterleave_rows(run_a, n, to);
    };
    std::size_t row = begin;
    for (; row + 4 <= end; row += 4) run_four(row);
    for (; row < end; ++row) run.template operator()<1>(row);
  });
}

// Columns per strip of the column blur, for columns of `height` values. The first and last box
// step through the plane a row apart, and a wide strip reads and writes several cache lines at
// each step: four lines (64 floats) ran twice as fast as one on a 4000-row plane. Narrower only
// for very tall planes, so that a worker's two scratch copies (height × strip floats each) stay
// within about 4 MiB; never below one line.
std::size_t strip_columns(std::uint32_t height) {
  constexpr std::size_t kLine = 16;
  const std::size_t fit = (std::size_t{512} * 1024) / std::max<std::size_t>(height, 1);
  return std::clamp<std::size_t>(fit / kLine * kLine, kLine, 4 * kLine);
}

// One box down `cols` columns (n values each): the running sum of blur_rows taken down every
// column, the columns side by side. Rows of the source and destination lie `stride` floats
// apart (the plane's width, or the strip's in scratch).
// Cols is the strip's width when known at compile time (the sums then stay in registers), or
// 0 for a run-time `cols`.
template <std::size_t Cols>
void blur_strip_columns(const float* source, std::size_t source_stride, float* destination,
                        std::size_t destination_stride, std::size_t run_cols, std::int64_t n,
                        std::uint32_t radius) {
  constexpr std::size_t kMaxCols = Cols > 0 ? Cols : 64;
  const std::size_t cols = Cols > 0 ? Cols : run_cols;
  const auto r = static_cast<std::int64_t>(radius);
  const float k = box_weight(radius);
  auto at = [n](std::int64_t j) {
    return static_cast<std::size_t>(j < 0 ? 0 : (j >= n ? n - 1 : j));
  };
  float sum[kMaxCols] = {};
  for (std::int64_t j = -r; j <= r; ++j) {
    const float* row = source + at(j) * source_stride;
    for (std::size_t x = 0; x < cols; ++x) sum[x] += row[x];
  }
  for (std::int64_t i = 0; i < n; ++i) {
    // Source and destination never overlap; saying so lets the loop run on vectors.
    float* __restrict out = destination + static_cast<std::size_t>(i) * destination_stride;
    const float* __restrict in = source + at(i + r + 1) * source_stride;
    const float* __restrict gone = source + at(i - r) * source_stride;
    for (std::size_t x = 0; x < cols; ++x) {
      out[x] = k * sum[x];
      sum[x] += in[x] - gone[x];
    }
  }
}

// blur_strip_columns of one box with the destination the source itself: the same operations on
// the same values. Each row's values are kept in `ring` (min(radius + 1, n) rows of `cols`
// floats) before the row is written, as the box still reads them for `radius` more rows (and
// the last row reads itself as its entering row); every other row it reads is not written yet.
template <std::size_t Cols>
void blur_strip_columns_in_place(float* data, std::size_t stride, std::size_t run_cols,
                                 std::int64_t n, std::uint32_t radius, float* ring) {
  constexpr std::size_t kMaxCols = Cols > 0 ? Cols : 64;
  const std::size_t cols = Cols > 0 ? Cols : run_cols;
  const auto r = static_cast<std::int64_t>(radius);
  const float k = box_weight(radius);
  const std::int64_t slots = std::min<std::int64_t>(r + 1, n);
  auto at = [n](std::int64_t j) { return j < 0 ? 0 : (j >= n ? n - 1 : j); };
  const auto row = [&](std::int64_t j) { return data + static_cast<std::size_t>(j) * stride; };
  const auto kept = [&](std::int64_t j) {
    return ring + static_cast<std::size_t>(j % slots) * cols;
  };
  float sum[kMaxCols] = {};
  for (std::int64_t j = -r; j <= r; ++j) {
    const float* values = row(at(j));
    for (std::size_t x = 0; x < cols; ++x) sum[x] += values[x];
  }
  for (std::int64_t i = 0; i < n; ++i) {
    float* __restrict out = row(i);
    float* keep = kept(i);
    for (std::size_t x = 0; x < cols; ++x) keep[x] = out[x];
    // The leaving row lies at most `radius` rows back (the first row while the box still
    // reaches above the strip): written already, so it is read from the ring.
    const std::int64_t leaving = at(i - r);
    const std::int64_t entering = at(i + r + 1);
    // Neither is `out`: the ring is apart, and an entering row that is not kept lies below.
    const float* gone = kept(leaving);
    const float* in = entering > i ? row(entering) : kept(entering);
    for (std::size_t x = 0; x < cols; ++x) {
      out[x] = k * sum[x];
      sum[x] += in[x] - gone[x];
    }
  }
}

// f.template operator()<Cols>() with Cols the strip's width when it is one a strip takes, so that
// the column sums stay in registers; 0 for a narrower last strip.
template <class F>
void for_strip_width(std::size_t cols, F&& f) {
  switch (cols) {
    case 16:
      f.template operator()<16>();
      break;
    case 32:
      f.template operator()<32>();
      break;
    case 48:
      f.template operator()<48>();
      break;
    case 64:
      f.template operator()<64>();
      break;
    default:
      f.template operator()<0>();
      break;
  }
}

// Every box of the chain down the columns, strip by strip: the first box reads the strip from
// the plane, the middle ones go between two scratch copies of it, the last writes the strip of
// the destination. Each column sees the operations of blurring the rows of the transposed plane
// box after box. Strips are the work items. `destination` may be `source` itself: strips are
// apart, the first box reads a whole strip before the last one writes, and a chain of one box
// keeps the rows it still reads in a ring.
void blur_column_chain(std::span<const float> source, std::span<float> destination,
                       std::uint32_t width, std::uint32_t height, const BoxChain& chain) {
  const std::size_t w = width;
  const auto n = static_cast<std::int64_t>(height);
  const std::size_t strip = strip_columns(height);
  const std::size_t strips = (w + strip - 1) / strip;
  const bool in_place = source.data() == destination.data();
  WorkerScratch scratch;
  const std::size_t copy = std::size_t{height} * strip;
  // A thumbnail's strips stay on the calling thread, as its rows do.
  run_chunks(strips, copy, [&](std::size_t begin, std::size_t end) {
    std::vector<float>& mine = scratch.local();
    const std::size_t wanted =
        in_place && chain.count == 1
            ? std::min<std::size_t>(std::size_t{chain.radii[0]} + 1, height) * strip
        : chain.count > 1 ? 2 * copy
                          : 0;
    if (mine.size() < wanted) mine.resize(wanted);
    for (std::size_t s = begin; s < end; ++s) {
      const std::size_t x0 = s * strip;
      const std::size_t cols = std::min(strip, w - x0);
      const float* from = source.data() + x0;
      std::size_t from_stride = w;
      if (in_place && chain.count == 1) {
        // One box over the strip where it lies, the rows it still needs kept in a ring.
        const std::uint32_t r = chain.radii[0];
        float* data = destination.data() + x0;
        for_strip_width(cols, [&]<std::size_t Cols>() {
          blur_strip_columns_in_place<Cols>(data, w, cols, n, r, mine.data());
        });
        continue;
      }
      for (int i = 0; i < chain.count; ++i) {
        const bool last = i + 1 == chain.count;
        float* to =
            last ? destination.data() + x0 : mine.data() + static_cast<std::size_t>(i % 2) * copy;
        const std::size_t to_stride = last ? w : strip;
        const std::uint32_t r = chain.radii[static_cast<std::size_t>(i)];
        for_strip_width(cols, [&]<std::size_t Cols>() {
          blur_strip_columns<Cols>(from, from_stride, to, to_stride, cols, n, r);
        });
        from = to;
        from_stride = to_stride;
      }
    }
  });
}

void copy_plane(std::span<const float> source, std::span<float> destination, std::size_t row) {
  run_chunks(source.size() / row, row, [&](std::size_t begin, std::size_t end) {
    std::memcpy(destination.data() + begin * row, source.data() + begin * row,
                (end - begin) * row * sizeof(float));
  });
}

// The boxes `across` along the rows, then the boxes `down` along the columns, from `plane` into
// `out` (which may be `plane`): the columns go through `out` in place, so no plane stands
// between the two.
void separable_boxes(std::span<const float> plane, std::span<float> out, std::uint32_t width,
                     std::uint32_t height, std::span<const std::uint32_t> across,
                     std::span<const std::uint32_t> down) {
  const BoxChain rows = chain_of(across);
  const BoxChain columns = chain_of(down);
  if (rows.count == 0 && columns.count == 0) {
    if (plane.data() != out.data()) copy_plane(plane, out, width);
    return;
  }
  if (rows.count == 0) {
    blur_column_chain(plane, out, width, height, columns);
    return;
  }
  blur_row_chain(plane, out, width, rows);
  if (columns.count > 0) blur_column_chain(out, out, width, height, columns);
}

// The radii of gaussian_boxes(sigma), each limited to the length it blurs along.
struct GaussianRadii {
  std::array<std::uint32_t, 3> across{};
  std::array<std::uint32_t, 3> down{};
};

GaussianRadii gaussian_radii(float sigma, std::uint32_t width, std::uint32_t height) {
  const GaussianBoxes boxes = gaussian_boxes(sigma);
  GaussianRadii r;
  for (std::size_t i = 0; i < 3; ++i) {
    r.across[i] = std::min(boxes.radii[i], width);
    r.down[i] = std::min(boxes.radii[i], height);
  }
  return r;
}

}  // namespace

GaussianBoxes gaussian_boxes(float sigma) {
  const float v = 12.0f * sigma * sigma;
  const float ideal = std::sqrt(v / 3.0f + 1.0f);
  const std::int64_t b = to_int(std::floor(ideal));
  const std::int64_t lo = b + (b % 2) - 1;
  const std::int64_t hi = lo + 2;
  const auto flo = static_cast<float>(lo);
  const float m_ideal = (v - 3.0f * flo * flo - 12.0f * flo - 9.0f) / (-4.0f * flo - 4.0f);
  const std::int64_t m = to_int(std::round(m_ideal));
  GaussianBoxes boxes;
  for (int i = 0; i < 3; ++i) {
    const std::int64_t size = m > i ? lo : hi;
    boxes.sizes[i] = static_cast<std::uint32_t>(std::clamp<std::int64_t>(size, 0, UINT32_MAX));
    boxes.radii[i] = to_radius(size);
  }
  return boxes;
}

void box_blur_rows(std::span<const float> source, std::span<float> destination,
                   std::uint32_t row_width, std::uint32_t radius) {
  assert(source.size() == destination.size());
  if (row_width == 0 || source.empty()) return;
  const std::size_t n = row_width;
  const std::size_t rows = source.size() / n;
  if (radius == 0) {
    copy_plane(source, destination, n);
    return;
  }
  const auto r = static_cast<std::int64_t>(radius);
  const float k = 1.0f / static_cast<float>(2 * r + 1);
  const auto length = static_cast<std::int64_t>(n);
  const std::size_t groups = (rows + 3) / 4;
  run_chunks(groups, 4 * n, [&](std::size_t first, std::size_t last) {
    const std::size_t begin = first * 4;
    const std::size_t end = std::min(last * 4, rows);
    std::size_t row = begin;
    for (; row + 4 <= end; row += 4) {
      const float* in[4];
      float* out[4];
      for (std::size_t q = 0; q < 4; ++q) {
        in[q] = source.data() + (row + q) * n;
        out[q] = destination.data() + (row + q) * n;
      }
      blur_rows<4>(in, out, length, r, k);
    }
    for (; row < end; ++row) {
      const float* in = source.data() + row * n;
      float* out = destination.data() + row * n;
      blur_rows<1>(&in, &out, length, r, k);
    }
  });
}

Plane transpose_plane(std::span<const float> plane, std::uint32_t width, std::uint32_t height) {
  assert(plane.size() == std::size_t{width} * height);
  Plane out(plane.size());
  const std::size_t w = width;
  const std::size_t h = height;
  constexpr std::size_t tile = 32;
  // Bands of `tile` output rows are the work items; within a band the copy goes tile by tile so
  // that both sides stay in cache.
  run_chunks((w + tile - 1) / tile, tile * h, [&](std::size_t first, std::size_t last) {
    const std::size_t begin = first * tile;
    const std::size_t end = std::min(last * tile, w);
    for (std::size_t j0 = 0; j0 < h; j0 += tile) {
      const std::size_t j1 = std::min(j0 + tile, h);
      for (std::size_t i0 = begin; i0 < end; i0 += tile) {
        const std::size_t i1 = std::min(i0 + tile, end);
        for (std::size_t j = j0; j < j1; ++j) {
          const float* in = plane.data() + j * w;
          for (std::size_t i = i0; i < i1; ++i) out[i * h + j] = in[i];
        }
      }
    }
  });
  return out;
}

Plane gaussian_blur(std::span<const float> plane, std::uint32_t width, std::uint32_t height,
                    float sigma) {
  assert(plane.size() == std::size_t{width} * height);
  if (width == 0 || height == 0 || !(sigma >= 0.3f)) return Plane(plane.begin(), plane.end());
  const GaussianRadii r = gaussian_radii(sigma, width, height);
  Plane out(plane.size());
  separable_boxes(plane, out, width, height, r.across, r.down);
  return out;
}

void gaussian_blur_in_place(std::span<float> plane, std::uint32_t width, std::uint32_t height,
                            float sigma) {
  assert(plane.size() == std::size_t{width} * height);
  if (width == 0 || height == 0 || !(sigma >= 0.3f)) return;
  const GaussianRadii r = gaussian_radii(sigma, width, height);
  separable_boxes(plane, plane, width, height, r.across, r.down);
}

Plane box_blur(std::span<const float> plane, std::uint32_t width, std::uint32_t height,
               std::uint32_t radius) {
  assert(plane.size() == std::size_t{width} * height);
  if (width == 0 || height == 0) return Plane(plane.begin(), plane.end());
  Plane out(plane.size());
  const std::uint32_t across = std::min(radius, width);
  const std::uint32_t down = std::min(radius, height);
  separable_boxes(plane, out, width, height, {&across, 1}, {&down, 1});
  return out;
}

void box_blur_in_place(std::span<float> plane, std::uint32_t width, std::uint32_t height,
                       std::uint32_t radius) {
  assert(plane.size() == std::size_t{width} * height);
  if (width == 0 || height == 0) return;
  const std::uint32_t across = std::min(radius, width);
  const std::uint32_t down = std::min(radius, height);
  separable_boxes(plane, plane, width, height, {&across, 1}, {&down, 1});
}

void gaussian_blur_channel(const ChannelOf& channel, std::span<float> plane, std::uint32_t width,
                           std::uint32_t height, float sigma) {
  assert(plane.size() == std::size_t{width} * height);
  if (width == 0 || height == 0) return;
  const GaussianRadii r = sigma >= 0.3f ? gaussian_radii(sigma, width, height) : GaussianRadii{};
  const BoxChain rows = chain_of(r.across);
  const BoxChain columns = chain_of(r.down);
  if (rows.count > 0) {
    blur_row_chain({}, plane, width, rows, &channel);
  } else {
    const std::size_t w = width;
    run_chunks(height, w, [&](std::size_t begin, std::size_t end) {
      for (std::size_t row = begin; row < end; ++row) {
        gather_row(channel, row, w, plane.data() + row * w);
      }
    });
  }
  if (columns.count > 0) blur_column_chain(plane, plane, width, height, columns);
}

}  // namespace render
