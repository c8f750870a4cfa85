// The large preview of a compare or survey cell, from a 24 MP JPEG with the render benchmark's
// typical edit.
//
// BM_LoadLargePreviewTask: load_large_preview_task, the decode at a long edge of 2560 through
// the picture in the painter's byte order.
// BM_DecodeRenderDisplayAlone, its floor: the same decode, render_develop at 2048 and
// to_display_pixels, back to back, nothing else.
// Run them interleaved (--benchmark_enable_random_interleaving=true) on a shared machine.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/bench/working_source.h"
#include "app/views/library/photo_cell.h"
#include "library/errors.h"
#include "render/bench/typical_edit.h"
#include "render/output_pixels.h"
#include "render/pipeline.h"

namespace {

namespace fs = std::filesystem;

// The JPEG, written once for the process and removed at its end.
struct PhotoFile {
  fs::path folder;
  fs::path file;
  PhotoFile() {
    std::string pattern = (fs::temp_directory_path() / "zv-large-preview-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    file = photo_app::bench::write_photo_jpeg(folder);
  }
  ~PhotoFile() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

const PhotoFile& photo() {
  static const PhotoFile made;
  return made;
}

void BM_LoadLargePreviewTask(benchmark::State& state) {
  const settings::Settings settings = render::bench::typical_edit();
  const fs::path& file = photo().file;
  for (auto _ : state) {
    auto picture = photo_app::editor::load_large_preview_task(file, settings);
    if (!picture) std::abort();
    benchmark::DoNotOptimize(picture->bgra.data());
  }
}
BENCHMARK(BM_LoadLargePreviewTask)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

void BM_DecodeRenderDisplayAlone(benchmark::State& state) {
  const settings::Settings settings = render::bench::typical_edit();
  const fs::path& file = photo().file;
  for (auto _ : state) {
    auto source = photo_app::library::load_image_file(file, true, 2560);
    if (!source) std::abort();
    auto rendered = render::render_develop(
        *source, settings, render::RenderRequest{.preview = true, .long_edge = 2048});
    if (!rendered) std::abort();
    render::DisplayPixels pixels = render::to_display_pixels(*rendered);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_DecodeRenderDisplayAlone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
