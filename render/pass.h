// The driver every pass runs on. It spreads a pass over the process-wide oneTBB pool, in chunks
// of rows (with a halo and scratch when the pass asks) or in chunks of pixels, and returns when
// all are done. The driver owns the threads, the chunk sizes, the halo snapshot and the
// scratch; a pass owns only its arithmetic. Everything else of render/ that spreads work over the
// pool (the planes a pass builds, the blurs, mask painting, the searches, copies) goes through
// run_chunks, so that every chunk size of the pipeline is chosen here.
//
// Every pass of render/passes/ follows these rules, and says only where it differs:
// - Pixels are interleaved linear float RGB, laid out like RenderedImage; a pass works in place
//   on the render's output image.
// - A pass has one public entry, the function render_develop calls (or the mask stage, on its
//   copy); what the pass works out before its loop and the loop itself are its own.
// - The loop is a `run_…` function of the pass's params, noexcept, that allocates nothing and
//   cannot fail. It writes exactly the rows or pixels of its range; it reads its params,
//   `before` (its own rows, and `halo` rows on each side when it declares a halo), the planes
//   its params point to and its scratch. Every value is written by one chunk, and nothing a
//   chunk computes depends on where the chunk begins or ends, so the result is the same bits at
//   any thread count.
// - Nothing in a pass asks about cancellation: render_develop checks between passes, on the
//   calling thread, and a pass that has started runs to its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include <tbb/enumerable_thread_specific.h>

#include "render/image.h"

namespace render {

// A chunk holds at least this many float values of the buffer its items cover, so that a
// thumbnail stays on the calling thread and never pays for the pool.
inline constexpr std::size_t kChunkValues = 16384;

// The values_per_item of items that are each worth a chunk of their own, whatever they touch: a
// band of mask painting, a candidate of a search, a block of a sum.
inline constexpr std::size_t kWholeChunk = kChunkValues;

// Items per chunk for items of `values_per_item` values: the one rule of the driver.
std::size_t chunk_items(std::size_t values_per_item);

namespace detail {
void run_chunks(std::size_t items, std::size_t values_per_item, void* context,
                void (*fn)(void* context, std::size_t begin, std::size_t end));
}  // namespace detail

// Calls f(begin, end) over [0, items) in chunks of at least chunk_items(values_per_item) items
// on the pool, which splits the range adaptively; returns when every chunk is done. One chunk's
// worth runs on the calling thread. Called from a worker of the pool, it runs there, with the
// other workers taking parts.
template <class F>
void run_chunks(std::size_t items, std::size_t values_per_item, F&& f) {
  detail::run_chunks(items, values_per_item, &f, [](void* c, std::size_t begin, std::size_t end) {
    (*static_cast<std::remove_reference_t<F>*>(c))(begin, end);
  });
}

// Scratch rows made once per worker of a run and reused by every chunk that worker runs. The
// rows are kept on the ordinary heap, not in oneTBB's own pages: the leak checker does not look
// into those, and a run still going when the process exits would otherwise show its rows as
// leaked.
using WorkerScratch =
    tbb::enumerable_thread_specific<std::vector<float>, std::allocator<std::vector<float>>>;

// Rows [begin, end) of an image.
struct RowRange {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
};

// What a row pass asks of the driver beyond its rows.
struct RowShape {
  // Rows above and below its range that the pass reads. Above 0, `before` is a snapshot of the
  // whole image as it stood before the pass, so that neighbouring chunks can be written at once.
  std::uint32_t halo = 0;
  // Floats of scratch per chunk, handed over with unspecified contents.
  std::size_t scratch_floats = 0;
};

struct RowTarget {
  ImageView image;        // write the rows of the range here
  ConstImageView before;  // read here: the same memory as image unless the pass has a halo
  std::span<float> scratch;
};

template <class Params>
using RowRun = void (*)(const Params&, const RowTarget&, RowRange) noexcept;

// Pixels [begin, end) of an image, counted row by row from its first pixel.
struct PixelRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

template <class Params>
using PixelRun = void (*)(const Params&, ImageView image, PixelRange) noexcept;

namespace detail {
using ErasedRowRun = void (*)(const void* bound, const RowTarget&, RowRange) noexcept;
void run_rows(const void* bound, ErasedRowRun call, ImageView image, RowShape shape);
using ErasedPixelRun = void (*)(const void* bound, ImageView image, PixelRange) noexcept;
void run_pixels(const void* bound, ErasedPixelRun call, ImageView image);
}  // namespace detail

// Runs `run` over every row of `image` in chunks on the pool and returns when all are done.
template <class Params>
void run_rows(const Params& params, RowRun<Params> run, ImageView image, RowShape shape = {}) {
  struct Bound {
    const Params* params;
    RowRun<Params> run;
  };
  const Bound bound{&params, run};
  detail::run_rows(
      &bound,
      [](const void* b, const RowTarget& t, RowRange rows) noexcept {
        const Bound* x = static_cast<const Bound*>(b);
        x->run(*x->params, t, rows);
      },
      image, shape);
}

// Runs `run` over every pixel of `image` in chunks on the pool, for passes whose pixels are
// independent of their rows (they read planes by pixel index), and returns when all are done.
template <class Params>
void run_pixels(const Params& params, PixelRun<Params> run, ImageView image) {
  struct Bound {
    const Params* params;
    PixelRun<Params> run;
  };
  const Bound bound{&params, run};
  detail::run_pixels(
      &bound,
      [](const void* b, ImageView view, PixelRange pixels) noexcept {
        const Bound* x = static_cast<const Bound*>(b);
        x->run(*x->params, view, pixels);
      },
      image);
}

// Copies `from` into `to` (the same size) on the pool.
void parallel_copy(ConstImageView from, ImageView to);

}  // namespace render
