#include "render/pass.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>

namespace render {

namespace {
constexpr std::size_t kChunkSamples = 16384;
}

std::uint32_t row_grain(std::uint32_t width) {
  const std::size_t row = std::max<std::size_t>(std::size_t{width} * 3, 1);
  return static_cast<std::uint32_t>(std::max<std::size_t>(1, (kChunkSamples + row - 1) / row));
}

void parallel_chunks(std::size_t count, std::size_t grain, void* context,
                     void (*fn)(void* context, std::size_t begin, std::size_t end)) {
  if (count == 0) return;
  grain = std::max<std::size_t>(grain, 1);
  // One chunk's worth stays on the calling thread: handing it to the pool only adds latency.
  if (count <= grain) {
    fn(context, 0, count);
    return;
  }
  tbb::parallel_for(
      tbb::blocked_range<std::size_t>(0, count, grain),
      [&](const tbb::blocked_range<std::size_t>& r) { fn(context, r.begin(), r.end()); });
}

void parallel_copy(ConstImageView from, ImageView to) {
  const std::size_t row = std::size_t{from.width} * 3;
  parallel_chunks(from.height, row_grain(from.width), [&](std::size_t begin, std::size_t end) {
    std::memcpy(to.samples + begin * row, from.samples + begin * row,
                (end - begin) * row * sizeof(float));
  });
}

namespace detail {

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
  tbb::enumerable_thread_specific<std::vector<float>> scratch;
  parallel_chunks(image.height, row_grain(image.width), [&](std::size_t begin, std::size_t end) {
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

}  // namespace detail

}  // namespace render
