// The spot stage inside render_develop at a 2048-pixel long edge, at 1 and 8 pool threads:
// 50 ordinary spots, and the most a settings text can ask for (256 spots of the largest radius,
// a quarter of the long side, in every mode, a third of them copying from inside their own
// circle). The sources are 6000 × 4000 (kept whole, since fewer than three source pixels fall on
// an output pixel) and 3072 × 2048. Each case reports the whole render and the spot stage alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <tbb/task_arena.h>

#include "render/bench/bench_source.h"
#include "render/pass.h"
#include "render/pipeline.h"

namespace {

render::SourcePixels make_source(std::uint32_t w, std::uint32_t h) {
  return render::bench::make_photo_source(w, h);
}

const render::SourcePixels& source(bool large) {
  static const render::SourcePixels big = make_source(6000, 4000);
  static const render::SourcePixels small = make_source(3072, 2048);
  return large ? big : small;
}

struct Lcg {
  std::uint32_t state = 777;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
  }
};

settings::Settings with_spots(int count, float min_radius, float max_radius) {
  settings::Settings s;
  Lcg rng;
  for (int i = 0; i < count; ++i) {
    settings::Spot spot;
    spot.mode = static_cast<settings::SpotMode>(i % 3);
    spot.x = rng.next();
    spot.y = rng.next();
    spot.radius = min_radius + (max_radius - min_radius) * rng.next();
    if (i % 3 == 1) {  // overlapping its own circle: the spot needs its snapshot
      spot.source_x = spot.x + 0.05f;
      spot.source_y = spot.y;
    } else {
      spot.source_x = rng.next();
      spot.source_y = rng.next();
    }
    spot.feather = 50;
    spot.opacity = 100;
    s.spots.push_back(spot);
  }
  return s;
}

struct StageTime {
  double spots = 0;
  static void on_pass(void* c, std::string_view name, std::chrono::nanoseconds t) {
    if (name == "spots")
      static_cast<StageTime*>(c)->spots += std::chrono::duration<double>(t).count();
  }
};

void run(benchmark::State& state, const settings::Settings& s) {
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  const render::SourcePixels& src = source(state.range(1) != 0);
  render::RenderRequest request;
  request.preview = true;
  request.long_edge = 2048;
  StageTime times;
  const render::PassObserver observer{&times, &StageTime::on_pass};
  for (auto _ : state) {
    arena.execute([&] {
      auto out = render::render_develop(src, s, request, {}, &observer);
      benchmark::DoNotOptimize(out->samples.data());
    });
  }
  state.counters["spots_ms"] = times.spots / static_cast<double>(state.iterations()) * 1e3;
  state.SetLabel(std::to_string(src.width) + "x" + std::to_string(src.height) + " source");
}

void BM_Render50Spots2048(benchmark::State& state) {
  static const settings::Settings s = with_spots(50, 0.005f, 0.03f);
  run(state, s);
}
BENCHMARK(BM_Render50Spots2048)
    ->ArgNames({"threads", "large"})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Args({8, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Render256LargestSpots2048(benchmark::State& state) {
  static const settings::Settings s = with_spots(256, 0.25f, 0.25f);
  run(state, s);
}
BENCHMARK(BM_Render256LargestSpots2048)
    ->ArgNames({"threads", "large"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Args({8, 0})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
