#include "imageio/pixel_buffer.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "imageio/detail/contract.h"

namespace imageio {

namespace {

// Where a result pixel comes from: source pixel index = origin + row × row_step + col × col_step.
// Inverting the orientation table (result column and row from source x and y) gives these.
struct SourceWalk {
  std::int64_t origin = 0;
  std::int64_t row_step = 0;
  std::int64_t col_step = 0;
};

SourceWalk source_walk(std::uint16_t orientation, std::int64_t w, std::int64_t h) {
  const std::int64_t last_x = w - 1;
  const std::int64_t last_row = (h - 1) * w;
  switch (orientation) {
    case 2:
      return {last_x, w, -1};  // x = W-1-col, y = row
    case 3:
      return {last_x + last_row, -w, -1};  // x = W-1-col, y = H-1-row
    case 4:
      return {last_row, -w, 1};  // x = col,     y = H-1-row
    case 5:
      return {0, 1, w};  // x = row,     y = col
    case 6:
      return {last_row, 1, -w};  // x = row,     y = H-1-col
    case 7:
      return {last_x + last_row, -1, -w};  // x = W-1-row, y = H-1-col
    case 8:
      return {last_x, -1, w};  // x = W-1-row, y = col
    default:
      return {};
  }
}

// One loop per pixel size, so that each pixel moves as a single fixed-size copy.
template <std::size_t PixelBytes>
void move_rows(const std::byte* src, std::byte* dst, std::uint32_t out_width, SourceWalk walk,
               std::uint32_t row_begin, std::uint32_t row_end) {
  for (std::uint32_t row = row_begin; row < row_end; ++row) {
    std::int64_t from = walk.origin + std::int64_t{row} * walk.row_step;
    std::byte* to = dst + std::size_t{row} * out_width * PixelBytes;
    for (std::uint32_t col = 0; col < out_width; ++col, from += walk.col_step) {
      std::memcpy(to + std::size_t{col} * PixelBytes, src + from * std::int64_t{PixelBytes},
                  PixelBytes);
    }
  }
}

using RowMover = void (*)(const std::byte*, std::byte*, std::uint32_t, SourceWalk, std::uint32_t,
                          std::uint32_t);

RowMover row_mover(std::size_t pixel_bytes) {
  // Up to five channels (CMYK with alpha) of up to four bytes.
  switch (pixel_bytes) {
    case 1:
      return move_rows<1>;
    case 2:
      return move_rows<2>;
    case 3:
      return move_rows<3>;
    case 4:
      return move_rows<4>;
    case 5:
      return move_rows<5>;
    case 6:
      return move_rows<6>;
    case 8:
      return move_rows<8>;
    case 10:
      return move_rows<10>;
    case 12:
      return move_rows<12>;
    case 16:
      return move_rows<16>;
    case 20:
      return move_rows<20>;
    default:
      detail::contract_failed("unexpected pixel size");
  }
}

Samples empty_like(const Samples& samples) {
  const std::size_t n = samples.size();
  switch (samples.kind()) {
    case SampleKind::U8:
      return Samples(std::vector<std::uint8_t>(n));
    case SampleKind::U16:
      return Samples(std::vector<std::uint16_t>(n));
    case SampleKind::F16:
      return Samples(std::vector<Half>(n));
    case SampleKind::F32:
      return Samples(std::vector<float>(n));
  }
  detail::contract_failed("unknown sample kind");
}

// Rows of at least this many pixels go to one task, so a thumbnail stays on the calling thread.
constexpr std::uint64_t kPixelsPerTask = 1 << 16;

}  // namespace

PixelBuffer apply_orientation(PixelBuffer buffer, std::uint16_t orientation) {
  if (orientation < 2 || orientation > 8) return buffer;
  detail::expects(buffer.samples.size() == buffer.sample_count(),
                  "pixel buffer length does not match its size");
  if (buffer.width == 0 || buffer.height == 0) {
    if (orientation >= 5) std::swap(buffer.width, buffer.height);
    return buffer;
  }

  const bool swaps = orientation >= 5;
  const std::uint32_t out_width = swaps ? buffer.height : buffer.width;
  const std::uint32_t out_height = swaps ? buffer.width : buffer.height;
  const std::size_t pixel_bytes = buffer.channels() * bytes_per_sample(buffer.samples.kind());
  const SourceWalk walk = source_walk(orientation, buffer.width, buffer.height);
  const RowMover mover = row_mover(pixel_bytes);

  Samples result = empty_like(buffer.samples);
  const std::byte* src = buffer.samples.bytes().data();
  std::byte* dst = result.bytes().data();

  const std::uint64_t rows_per_task = std::max<std::uint64_t>(1, kPixelsPerTask / out_width);
  if (rows_per_task >= out_height) {
    mover(src, dst, out_width, walk, 0, out_height);
  } else {
    tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, out_height, rows_per_task),
                      [&](const tbb::blocked_range<std::uint32_t>& rows) {
                        mover(src, dst, out_width, walk, rows.begin(), rows.end());
                      });
  }

  PixelBuffer turned;
  turned.samples = std::move(result);
  turned.width = out_width;
  turned.height = out_height;
  turned.has_alpha = buffer.has_alpha;
  turned.colour = buffer.colour;
  return turned;  // the source samples are released with `buffer`
}

}  // namespace imageio
