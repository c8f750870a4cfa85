// Two background tasks beside the work they cannot do without.
//
// BM_FindRedEyes: find_red_eyes_task on a 2560 x 1707 working source (a 6000 x 4000 photo)
// painted with two pairs of red eyes and a red scarf, so that the flood fill and every test
// have work. BM_ReduceAndConvertAlone, its floor: downsample by the same factor (2) and
// to_display_pixels.
//
// BM_CheckMissingFiles: check_missing_files_task over 100,000 rows (90,000 distinct paths,
// 10,000 virtual copies; one file in ten missing). BM_StatEachDistinctPathAlone, its floor:
// one stat per distinct path. BM_CheckMissingAgainstStatsPaired: the two in turn, both orders,
// on the same warm file cache; `ratio` is the median of the pairs' ratios.
// BM_CheckMissingFilesOwnWork: the task with an answer that asks no file system, its own work.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/bench/working_source.h"
#include "app/editor/red_eye_search.h"
#include "base/bench/paired.h"
#include "library/housekeeping.h"
#include "render/output_pixels.h"
#include "render/resample.h"

namespace {

namespace fs = std::filesystem;

render::SourcePixels eyes_source() {
  const render::SourcePixels base = photo_app::bench::working_source(true);
  render::RenderedImage image = render::make_image(base.image->width(), base.image->height());
  const auto samples = base.image->samples();
  std::copy(samples.begin(), samples.end(), image.samples.begin());
  const auto paint = [&](std::uint32_t x, std::uint32_t y) {
    float* p = render::ImageView(image).row(y) + std::size_t{x} * 3;
    p[0] = 0.7f;
    p[1] = 0.02f;
    p[2] = 0.03f;
  };
  for (const auto& [cx, cy] : {std::pair{1000.0f, 600.0f}, std::pair{1120.0f, 600.0f},
                               std::pair{1800.0f, 900.0f}, std::pair{1900.0f, 905.0f}}) {
    for (auto y = static_cast<std::uint32_t>(cy - 14); y <= cy + 14; ++y)
      for (auto x = static_cast<std::uint32_t>(cx - 14); x <= cx + 14; ++x)
        if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= 14) paint(x, y);
  }
  for (std::uint32_t y = 1200; y < 1500; ++y)
    for (std::uint32_t x = 300; x < 1100; ++x) paint(x, y);
  render::SourcePixels source = render::source_of(std::move(image));
  source.width = base.width;
  source.height = base.height;
  return source;
}

const render::SourcePixels& source() {
  static const render::SourcePixels s = eyes_source();
  return s;
}

void BM_FindRedEyes(benchmark::State& state) {
  (void)source();  // painted before the clock starts
  for (auto _ : state) {
    auto eyes = photo_app::editor::find_red_eyes_task(source());
    if (eyes.size() != 4) state.SkipWithError("the painted eyes were not found");
    benchmark::DoNotOptimize(eyes);
  }
}
BENCHMARK(BM_FindRedEyes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReduceAndConvertAlone(benchmark::State& state) {
  for (auto _ : state) {
    const render::RenderedImage working = render::downsample(*source().image, 2);
    render::DisplayPixels pixels = render::to_display_pixels(working);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ReduceAndConvertAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// 90,000 files in 90 folders, one in ten of them never written, and the rows that name them.
struct Files {
  fs::path folder;
  std::vector<fs::path> distinct;
  std::vector<std::pair<std::int64_t, fs::path>> rows;
  Files() {
    std::string pattern = (fs::temp_directory_path() / "zv-missing-bench-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    for (int i = 0; i < 90'000; ++i) {
      const fs::path path = folder / fmt_folder(i / 1000) / ("IMG_" + std::to_string(i) + ".jpg");
      if (i % 1000 == 0) fs::create_directories(path.parent_path());
      if (i % 10 != 0) std::fclose(std::fopen(path.c_str(), "wb"));
      distinct.push_back(path);
    }
    for (int i = 0; i < 100'000; ++i)
      rows.emplace_back(i + 1, distinct[i < 90'000 ? i : (i * 7) % 90'000]);
  }
  ~Files() { fs::remove_all(folder); }
  static std::string fmt_folder(int n) { return "2024-" + std::to_string(100 + n); }
};

Files& files() {
  static Files f;
  return f;
}

void BM_CheckMissingFiles(benchmark::State& state) {
  (void)files();  // written before the clock starts
  for (auto _ : state) {
    auto missing = photo_app::library::check_missing_files_task(files().rows);
    if (missing.size() < 9'000) state.SkipWithError("the missing files were not found");
    benchmark::DoNotOptimize(missing);
  }
}
BENCHMARK(BM_CheckMissingFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StatEachDistinctPathAlone(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t missing = 0;
    for (const fs::path& path : files().distinct) {
      struct stat info {};
      missing += ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode);
    }
    benchmark::DoNotOptimize(missing);
  }
}
BENCHMARK(BM_StatEachDistinctPathAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

std::size_t stat_each_distinct_path() {
  std::size_t missing = 0;
  for (const fs::path& path : files().distinct) {
    struct stat info {};
    missing += ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode);
  }
  return missing;
}

// The task and its floor in turn (base/bench/paired.h), so that a busy machine and the file
// cache weigh on both alike. A pass of each before the clock starts warms the cache for both.
void BM_CheckMissingAgainstStatsPaired(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  benchmark::DoNotOptimize(photo_app::library::check_missing_files_task(files().rows));
  benchmark::DoNotOptimize(stat_each_distinct_path());
  base_bench::run_paired(
      state, "task",
      [&] {
        const auto t0 = Clock::now();
        auto missing = photo_app::library::check_missing_files_task(files().rows);
        if (missing.size() < 9'000) state.SkipWithError("the missing files were not found");
        benchmark::DoNotOptimize(missing);
        return std::chrono::duration<double>(Clock::now() - t0).count();
      },
      "stats",
      [&] {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(stat_each_distinct_path());
        return std::chrono::duration<double>(Clock::now() - t0).count();
      });
}
BENCHMARK(BM_CheckMissingAgainstStatsPaired)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(11);

// The task's own work: the same rows, answered without the file system (one path in ten
// missing, as on disk).
void BM_CheckMissingFilesOwnWork(benchmark::State& state) {
  (void)files();
  const photo_app::library::FilePresence present = [](const fs::path& path) {
    const std::string& text = path.native();
    return text.size() < 5 || text[text.size() - 5] != '0';
  };
  for (auto _ : state) {
    auto missing = photo_app::library::check_missing_files_task(files().rows, present);
    benchmark::DoNotOptimize(missing);
  }
}
BENCHMARK(BM_CheckMissingFilesOwnWork)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
