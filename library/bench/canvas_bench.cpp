// The canvas glue and the periodic update beside their floors: "Level it" on a 2,560-pixel
// decoded photo against the 320-pixel render it measures; the bilinear read of a 2048 x 2048
// tile (single reads, and one row read per row) against a nearest-pixel read of the same points,
// on one thread; and a periodic pass with
// nothing due against the reads of the host's two clocks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include <fmt/format.h>
#include <tbb/task_arena.h>

#include "base/bench/paired.h"
#include "catalog/bench/catalog_fill.h"
#include "catalog/catalog.h"
#include "catalog/photos.h"
#include "library/canvas.h"
#include "library/crop.h"
#include "library/editor_state.h"
#include "library/history.h"
#include "library/navigation.h"
#include "library/periodic.h"
#include "library/photo_list.h"
#include "library/testing/fake_host.h"
#include "render/pipeline.h"

namespace photo_app::library {
namespace {

constexpr std::uint32_t kWidth = 2560;
constexpr std::uint32_t kHeight = 1707;

// Soft stripes leaning by 3 degrees, with a little texture so that the render has detail.
render::SourcePixels tilted_picture() {
  render::RenderedImage image = render::make_image(kWidth, kHeight);
  const double phi = 3 * std::numbers::pi / 180;
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      const double across = -double(x) * std::sin(phi) + double(y) * std::cos(phi);
      const double v = 0.3 + 0.2 * std::sin(across / 40.0) + 0.02 * ((x * 7 + y * 13) % 5);
      float* p = image.samples.data() + (std::size_t{y} * kWidth + x) * 3;
      p[0] = static_cast<float>(v);
      p[1] = static_cast<float>(v * 0.9);
      p[2] = static_cast<float>(v * 0.8);
    }
  }
  return render::source_of(std::move(image));
}

struct Shared {
  catalog::fill::TempLibrary folder;
  EditorState editor;
  testing::FakeHost host{editor};
};

std::unique_ptr<Shared> make_shared_library() {
  auto s = std::make_unique<Shared>();
  auto opened =
      catalog::open_or_create_catalog(s->folder.folder() / "Bench.tarnu", catalog_options(s->host));
  if (!opened) return nullptr;
  catalog::NewPhoto row;
  row.path = s->folder.folder() / "tilted.png";
  row.width = kWidth;
  row.height = kHeight;
  row.format = "png";
  row.hash = "tilted";
  auto id = catalog::insert_photo(*opened, row);
  if (!id) return nullptr;
  s->editor.library.emplace(fresh_library(std::move(*opened), SortOrder::TakenNewest));
  reload_sources(*s->editor.library, s->host);
  s->editor.mode = Mode::Edit;
  s->editor.library->current = *id;
  s->editor.library->selection = {*id};
  auto record = catalog::read_photo(s->editor.library->catalog, *id);
  if (!record) return nullptr;
  s->editor.loaded_photo = open_loaded_photo(*record, s->host);
  s->editor.loaded_photo->image_size = {kWidth, kHeight};
  s->editor.loaded_photo->source_image = tilted_picture();
  return s;
}

Shared* shared() {
  static const std::unique_ptr<Shared> made = make_shared_library();
  return made.get();
}

void BM_LevelPhoto(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("no library");
  for (auto _ : state) level_photo(s->editor, s->host);
  state.counters["angle"] = s->editor.loaded_photo->settings.crop.angle;
}

// The render levelling measures: the whole frame at the current angle, 320 pixels long.
auto level_render(Shared& s) {
  settings::Settings settings = s.editor.loaded_photo->settings;
  settings.crop = {0, 0, 1, 1, settings.crop.angle};
  render::RenderRequest request;
  request.preview = true;
  request.long_edge = kLevelLongEdge;
  return render::render_develop(*s.editor.loaded_photo->source_image, settings, request);
}

// That render alone.
void BM_LevelRender(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("no library");
  for (auto _ : state) benchmark::DoNotOptimize(level_render(*s));
}

// Levelling and its render in turn (base/bench/paired.h): `ratio` is the median of the pairs'
// ratios of levelling's time over the render's.
void BM_LevelAgainstRenderPaired(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("no library");
  using Clock = std::chrono::steady_clock;
  base_bench::run_paired(
      state, "level",
      [&] {
        const auto t0 = Clock::now();
        level_photo(s->editor, s->host);
        return std::chrono::duration<double>(Clock::now() - t0).count();
      },
      "render",
      [&] {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(level_render(*s));
        return std::chrono::duration<double>(Clock::now() - t0).count();
      });
}

// The measurement alone, on that render.
void BM_MeasureTilt(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("no library");
  auto rendered = level_render(*s);
  if (!rendered) return state.SkipWithError("no render");
  for (auto _ : state) benchmark::DoNotOptimize(measure_tilt(*rendered));
}

void BM_MeasureTiltOneThread(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("no library");
  auto rendered = level_render(*s);
  if (!rendered) return state.SkipWithError("no render");
  tbb::task_arena arena(1);
  for (auto _ : state) arena.execute([&] { benchmark::DoNotOptimize(measure_tilt(*rendered)); });
}
BENCHMARK(BM_MeasureTiltOneThread)->Unit(benchmark::kMillisecond);

// A 1280 x 853 preview read into a 2048 x 2048 tile at a zoom of 0.61 from an odd offset, so
// that every read falls between pixel centres.
struct Tile {
  static constexpr std::uint32_t kSide = 2048;
  static constexpr std::uint32_t kPreviewWidth = 1280;
  static constexpr std::uint32_t kPreviewHeight = 853;
  static constexpr double kStep = 0.61;
  static constexpr double kOffset = 7.3;
  std::vector<std::uint8_t> preview;
  std::vector<std::uint32_t> out = std::vector<std::uint32_t>(std::size_t{kSide} * kSide);
  Tile() : preview(std::size_t{kPreviewWidth} * kPreviewHeight * 4) {
    for (std::size_t i = 0; i < preview.size(); ++i) {
      preview[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
    }
  }
  Rgba8View view() const { return {preview, kPreviewWidth, kPreviewHeight}; }
};

void BM_TileBilinear(benchmark::State& state) {
  Tile tile;
  const Rgba8View view = tile.view();
  for (auto _ : state) {
    for (std::uint32_t j = 0; j < Tile::kSide; ++j) {
      const double y = Tile::kOffset + (j + 0.5) * Tile::kStep;
      std::uint32_t* row = tile.out.data() + std::size_t{j} * Tile::kSide;
      for (std::uint32_t i = 0; i < Tile::kSide; ++i) {
        row[i] = sample_bilinear(view, Tile::kOffset + (i + 0.5) * Tile::kStep, y);
      }
    }
    benchmark::DoNotOptimize(tile.out.data());
    benchmark::ClobberMemory();
  }
}

// The same points through the row read: the tile's columns once, then one call per row.
void BM_TileBilinearRows(benchmark::State& state) {
  Tile tile;
  const Rgba8View view = tile.view();
  for (auto _ : state) {
    const BilinearColumns columns(view, Tile::kOffset + 0.5 * Tile::kStep, Tile::kStep,
                                  Tile::kSide);
    for (std::uint32_t j = 0; j < Tile::kSide; ++j) {
      const double y = Tile::kOffset + (j + 0.5) * Tile::kStep;
      sample_bilinear_row(view, columns, y,
                          {tile.out.data() + std::size_t{j} * Tile::kSide, Tile::kSide});
    }
    benchmark::DoNotOptimize(tile.out.data());
    benchmark::ClobberMemory();
  }
}

// The same points, each read from its nearest pixel.
void BM_TileNearest(benchmark::State& state) {
  Tile tile;
  const Rgba8View view = tile.view();
  for (auto _ : state) {
    for (std::uint32_t j = 0; j < Tile::kSide; ++j) {
      const double y = Tile::kOffset + (j + 0.5) * Tile::kStep;
      const auto py = std::min(static_cast<std::uint32_t>(y), view.height - 1);
      const std::uint8_t* source = view.bytes.data() + std::size_t{4} * view.width * py;
      std::uint32_t* row = tile.out.data() + std::size_t{j} * Tile::kSide;
      for (std::uint32_t i = 0; i < Tile::kSide; ++i) {
        const double x = Tile::kOffset + (i + 0.5) * Tile::kStep;
        const auto px = std::min(static_cast<std::uint32_t>(x), view.width - 1);
        const std::uint8_t* p = source + 4 * px;
        row[i] = p[0] | p[1] << 8 | p[2] << 16 | 0xff000000u;
      }
    }
    benchmark::DoNotOptimize(tile.out.data());
    benchmark::ClobberMemory();
  }
}

// An open library with its loaded photo, nothing due: no slideshow, no import, the list
// scanned a moment ago, a preview as large as the canvas needs, an edit just made.
void BM_IdlePass(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("no library");
  EditorState& editor = s->editor;
  editor.scan_revision = editor.library->list_revision;
  editor.scan_started_at = s->host.monotonic_now();
  editor.last_change = s->host.monotonic_now();
  editor.loaded_photo->preview = Preview{.long_edge = s->host.long_edge};
  record_history(editor, s->host);
  const std::size_t background = s->host.pending_background();
  for (auto _ : state) reload_photos(editor, s->host);
  if (s->host.pending_background() != background || !s->host.started_jobs.empty()) {
    state.SkipWithError("the pass was not idle");
  }
}

// The floor: the host's two clocks read once each.
void BM_IdleFloor(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("no library");
  LibraryHost& host = s->host;
  for (auto _ : state) {
    benchmark::DoNotOptimize(host.wall_now());
    benchmark::DoNotOptimize(host.monotonic_now());
  }
}

BENCHMARK(BM_LevelPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureTilt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelAgainstRenderPaired)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileBilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileBilinearRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileNearest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdlePass)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_IdleFloor)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace photo_app::library

BENCHMARK_MAIN();
