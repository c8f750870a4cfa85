// The shape of a pixel pass and the driver that runs it over row chunks on the process-wide
// oneTBB pool. The driver owns the threads, the chunking, the halo snapshot and the scratch;
// a pass owns only its arithmetic.
//
// Every pass of render/passes/ follows these rules, and says only where it differs:
// - Pixels are interleaved linear float RGB, laid out like RenderedImage; a pass works in place
//   on the render's output image, over half-open row ranges [begin, end).
// - `plan_…` turns the settings and the render's values into a `…Params` value: it checks its
//   inputs, precomputes what the loop needs and picks the loop; it is the only step that fails
//   (base::Result with RenderError). Where neutral settings change nothing, the plan says so
//   (an empty std::optional of params) and the pass list skips the pass.
// - `run_…` is noexcept, allocates nothing and cannot fail. It writes exactly the rows of its
//   range; it reads its params, `before` (its own rows, and `halo` rows on each side when it
//   declares a halo) and its scratch. Every value is written by one chunk, so the result is the
//   same bits at any thread count.
// - Nothing in a pass asks about cancellation: render_develop checks between passes, on the
//   calling thread, and a pass that has started runs to its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "render/image.h"

namespace render {

struct RowRange {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
};

// What a pass asks of the driver beyond its rows.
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

// Rows per chunk for rows of `width` pixels: a chunk holds at least 16384 samples, so that a
// thumbnail stays on the calling thread and never pays for the pool.
std::uint32_t row_grain(std::uint32_t width);

// Calls fn(begin, end) over [0, count) in chunks of at least `grain` items on the pool, which
// splits the range adaptively; returns when every chunk is done. Runs on the calling thread
// when it is a worker of the pool, with the other workers taking parts.
void parallel_chunks(std::size_t count, std::size_t grain, void* context,
                     void (*fn)(void* context, std::size_t begin, std::size_t end));

template <class F>
void parallel_chunks(std::size_t count, std::size_t grain, F&& f) {
  parallel_chunks(count, grain, &f, [](void* c, std::size_t begin, std::size_t end) {
    (*static_cast<std::remove_reference_t<F>*>(c))(begin, end);
  });
}

// Copies `from` into `to` (the same size) on the pool.
void parallel_copy(ConstImageView from, ImageView to);

namespace detail {
using ErasedRowRun = void (*)(const void* bound, const RowTarget&, RowRange) noexcept;
void run_rows(const void* bound, ErasedRowRun call, ImageView image, RowShape shape);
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

}  // namespace render
