#include "render/pass.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace render {

namespace {
// An interleaved RGB pixel.
constexpr std::size_t kPixelValues = 3;
}  // namespace

std::size_t chunk_items(std::size_t values_per_item) {
  const std::size_t v = std::max<std::size_t>(values_per_item, 1);
  return std::max<std::size_t>(1, (kChunkValues + v - 1) / v);
}

namespace detail {

void run_chunks(std::size_t items, std::size_t values_per_item, void* context,
                void (*fn)(void* context, std::size_t begin, std::size_t end)) {
  if (items == 0) return;
  const std::size_t grain = chunk_items(values_per_item);
  // One chunk's worth stays on the calling thread: handing it to the pool only adds latency.
  if (items <= grain) {
    fn(context, 0, items);
    return;
  }
  tbb::parallel_for(
      tbb::blocked_range<std::size_t>(0, items, grain),
      [&](const tbb::blocked_range<std::size_t>& r) { fn(context, r.begin(), r.end()); });
}

void run_rows(const void* bound, ErasedRowRun call, ImageView image, RowShape shape) {
  // The snapshot lets a pass that reads neighbouring rows run its chunks at once in place.
  FloatSamples snapshot;
  ConstImageView before = image;
  if (shape.halo > 0 && image.height > 0) {
    snapshot.resize(sample_count(image.width, image.height));
    ImageView copy(snapshot.data(), image.width, image.height);
    parallel_copy(image, copy);
    before = copy;
  }
  // Scratch is made once per worker and reused by every chunk that worker runs.
  WorkerScratch scratch;
  render::run_chunks(
      image.height, std::size_t{image.width} * kPixelValues,
      [&](std::size_t begin, std::size_t end) {
        RowTarget target{image, before, {}};
        if (shape.scratch_floats > 0) {
          std::vector<float>& mine = scratch.local();
          if (mine.size() < shape.scratch_floats) mine.resize(shape.scratch_floats);
          target.scratch = std::span<float>(mine.data(), shape.scratch_floats);
        }
        call(bound, target,
             RowRange{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)});
      });
}

void run_pixels(const void* bound, ErasedPixelRun call, ImageView image) {
  render::run_chunks(std::size_t{image.width} * image.height, kPixelValues,
                     [&](std::size_t begin, std::size_t end) {
                       call(bound, image, PixelRange{begin, end});
                     });
}

}  // namespace detail

void parallel_copy(ConstImageView from, ImageView to) {
  const std::size_t row = std::size_t{from.width} * kPixelValues;
  run_chunks(from.height, row, [&](std::size_t begin, std::size_t end) {
    std::memcpy(to.samples + begin * row, from.samples + begin * row,
                (end - begin) * row * sizeof(float));
  });
}

}  // namespace render
