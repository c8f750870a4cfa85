// A 24-megapixel JPEG from its bytes to a full-size render, as the export of one photo runs:
// load_image with the program's colour management, into_shared_pixels, render_develop. The
// float picture is allocated once on the way (by the load) and the render reads it as it is;
// the counters say so: float-picture blocks made by the load, by the hand-over, and by the
// render before its first pass (its output image only, never a copy of the source).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string_view>

#include "imageio/bench/bench_jpeg.h"
#include "imageio/float_picture.h"
#include "imageio/load_image.h"
#include "render/colour/icc_colour_profiles.h"
#include "render/pipeline.h"

namespace {

struct FirstPass {
  std::uint64_t blocks_at_first_pass = 0;
  bool seen = false;
};

void BM_LoadAndRenderJpeg24Mp(benchmark::State& state) {
  const auto& bytes = imageio::bench::photo_jpeg();
  const settings::Settings settings;
  render::RenderRequest request;  // full size
  std::uint64_t load_blocks = 0, handover_blocks = 0, render_blocks = 0;
  for (auto _ : state) {
    const std::uint64_t start = imageio::sample_memory().large_blocks;
    auto loaded =
        imageio::load_image(bytes, "jpg", std::nullopt, render::colour::icc_colour_profiles());
    if (!loaded) {
      state.SkipWithError("load failed");
      break;
    }
    const std::uint64_t after_load = imageio::sample_memory().large_blocks;
    const render::SourcePixels source = imageio::into_shared_pixels(std::move(*loaded));
    const std::uint64_t after_handover = imageio::sample_memory().large_blocks;
    FirstPass first;
    const render::PassObserver observer{
        &first, [](void* c, std::string_view, std::chrono::nanoseconds) {
          auto* f = static_cast<FirstPass*>(c);
          if (!f->seen) f->blocks_at_first_pass = imageio::sample_memory().large_blocks;
          f->seen = true;
        }};
    auto rendered = render::render_develop(source, settings, request, {}, &observer);
    if (!rendered) {
      state.SkipWithError("render failed");
      break;
    }
    benchmark::DoNotOptimize(rendered->samples.data());
    load_blocks = after_load - start;
    handover_blocks = after_handover - after_load;
    // The first pass reported ends after the output image was made and filled.
    render_blocks = first.blocks_at_first_pass - after_handover;
  }
  state.counters["load_float_pictures"] = static_cast<double>(load_blocks);
  state.counters["handover_float_pictures"] = static_cast<double>(handover_blocks);
  state.counters["render_blocks_to_first_pass"] = static_cast<double>(render_blocks);
  state.SetItemsProcessed(std::int64_t(state.iterations()) * imageio::bench::kJpegWidth *
                          imageio::bench::kJpegHeight);
}
BENCHMARK(BM_LoadAndRenderJpeg24Mp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
