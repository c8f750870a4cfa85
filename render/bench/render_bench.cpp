// The develop render of a 6000 × 4000 float photo: a neutral preview at a 2048-pixel long edge,
// a full-size render with geometry (rotate 10°, distortion 30), and a typical edit (exposure,
// contrast, highlights, shadows, clarity, dehaze, vibrance, a tone curve, vignette and grain) at
// 2048 pixels and at full size, at 1 and 8 pool threads.
// Each render reports every pass's time and its ratio to a parallel copy of a buffer of the
// output's size (the memory-bandwidth floor), measured in the same arena. The primitives the
// later passes lean on (blur, downsample, output pixels) and the neighbourhood passes (texture,
// clarity) are measured on their own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include <tbb/task_arena.h>

#include "render/blur.h"
#include "render/output_pixels.h"
#include "render/pass.h"
#include "render/passes/texture_clarity.h"
#include "render/pipeline.h"
#include "render/resample.h"

namespace {

constexpr std::uint32_t kWidth = 6000;
constexpr std::uint32_t kHeight = 4000;

// A photo-like source: smooth gradients with fine texture, all in 0..1.
const render::SourcePixels& source() {
  static const render::SourcePixels pixels = [] {
    render::RenderedImage img = render::make_image(kWidth, kHeight);
    render::parallel_chunks(kHeight, 16, [&](std::size_t begin, std::size_t end) {
      for (std::size_t y = begin; y < end; ++y) {
        float* row = img.samples.data() + y * kWidth * 3;
        for (std::uint32_t x = 0; x < kWidth; ++x) {
          const std::uint32_t h = (x * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u);
          const float grain = static_cast<float>(h % 1024) / 1024.0f * 0.05f;
          row[x * 3 + 0] = static_cast<float>(x) / kWidth * 0.9f + grain;
          row[x * 3 + 1] = static_cast<float>(y) / kHeight * 0.9f + grain;
          row[x * 3 + 2] = 0.5f * (1.0f - static_cast<float>(x) / kWidth) + grain;
        }
      }
    });
    render::SourcePixels s;
    s.width = kWidth;
    s.height = kHeight;
    s.image = std::make_shared<const render::RenderedImage>(std::move(img));
    return s;
  }();
  return pixels;
}

// Best time of a parallel copy between two buffers of w × h pixels, in seconds.
double copy_seconds(std::uint32_t w, std::uint32_t h) {
  render::RenderedImage a = render::make_image(w, h);
  render::RenderedImage b = render::make_image(w, h);
  std::fill(a.samples.begin(), a.samples.end(), 0.5f);
  render::parallel_copy(a, b);  // first touch of the destination
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    render::parallel_copy(a, b);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                              .count());
  }
  benchmark::DoNotOptimize(b.samples.data());
  return best;
}

struct PassTimes {
  std::map<std::string, double> seconds;
  static void on_pass(void* c, std::string_view name, std::chrono::nanoseconds t) {
    static_cast<PassTimes*>(c)->seconds[std::string(name)] +=
        std::chrono::duration<double>(t).count();
  }
};

void run_render(benchmark::State& state, const render::RenderRequest& request,
                const settings::Settings& s) {
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  const render::SourcePixels& src = source();
  PassTimes times;
  const render::PassObserver observer{&times, &PassTimes::on_pass};
  std::uint32_t w = 0;
  std::uint32_t h = 0;
  for (auto _ : state) {
    arena.execute([&] {
      auto out = render::render_develop(src, s, request, {}, &observer);
      w = out->width;
      h = out->height;
      benchmark::DoNotOptimize(out->samples.data());
    });
  }
  const double copy = arena.execute([&] { return copy_seconds(w, h); });
  const double n = static_cast<double>(state.iterations());
  state.counters["copy_ms"] = copy * 1e3;
  for (const auto& [name, t] : times.seconds) {
    state.counters[name + "_ms"] = t / n * 1e3;
    state.counters[name + "_x_copy"] = t / n / copy;
  }
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}

void BM_RenderNeutralPreview2048(benchmark::State& state) {
  render::RenderRequest request;
  request.preview = true;
  request.long_edge = 2048;
  run_render(state, request, settings::Settings{});
}
BENCHMARK(BM_RenderNeutralPreview2048)
    ->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderFullSizeGeometry(benchmark::State& state) {
  settings::Settings s;
  s.transform.rotate = 10;
  s.lens.distortion = 30;
  run_render(state, render::RenderRequest{}, s);
}
BENCHMARK(BM_RenderFullSizeGeometry)
    ->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderFullSizeGeometryBicubic(benchmark::State& state) {
  settings::Settings s;
  s.transform.rotate = 10;
  s.lens.distortion = 30;
  render::RenderRequest request;
  request.high_quality = true;
  run_render(state, request, s);
}
BENCHMARK(BM_RenderFullSizeGeometryBicubic)
    ->ArgName("threads")->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Exposure, contrast, highlights, shadows, clarity 30, dehaze 20, vibrance, a tone curve, a
// vignette and grain.
settings::Settings typical_edit() {
  settings::Settings s;
  s.exposure = 0.4f;
  s.contrast = 18;
  s.highlights = -45;
  s.shadows = 35;
  s.clarity = 30;
  s.dehaze = 20;
  s.vibrance = 25;
  s.curve.rgb = {{0, 0.02f}, {0.25f, 0.22f}, {0.75f, 0.8f}, {1, 0.98f}};
  s.effects.vignette = -25;
  s.effects.grain = 20;
  return s;
}

void BM_RenderTypicalEdit2048(benchmark::State& state) {
  render::RenderRequest request;
  request.preview = true;
  request.long_edge = 2048;
  run_render(state, request, typical_edit());
}
BENCHMARK(BM_RenderTypicalEdit2048)
    ->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderTypicalEditFullSize(benchmark::State& state) {
  run_render(state, render::RenderRequest{}, typical_edit());
}
BENCHMARK(BM_RenderTypicalEditFullSize)
    ->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The neighbourhood passes on their own, on a render-sized image: Args are the thread count and
// the long edge (2048 or 6000), texture and clarity apart and together.
void run_texture_clarity(benchmark::State& state, float texture, float clarity) {
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  const auto edge = static_cast<std::uint32_t>(state.range(1));
  render::RenderRequest request;
  request.preview = true;
  request.long_edge = edge;
  const render::RenderedImage base =
      *render::render_develop(source(), settings::Settings{}, request);
  const render::TransferTables tables = render::build_transfer_tables();
  const float diagonal = std::hypot(static_cast<float>(base.width), static_cast<float>(base.height));
  render::RenderedImage img = base;
  for (auto _ : state) {
    state.PauseTiming();
    render::parallel_copy(base, img);
    state.ResumeTiming();
    arena.execute([&] { render::passes::texture_clarity(img, texture, clarity, diagonal, tables); });
    benchmark::DoNotOptimize(img.samples.data());
  }
  state.SetLabel(std::to_string(base.width) + "x" + std::to_string(base.height));
}

void BM_Clarity(benchmark::State& state) { run_texture_clarity(state, 0, 30); }
void BM_Texture(benchmark::State& state) { run_texture_clarity(state, 30, 0); }
void BM_TextureAndClarity(benchmark::State& state) { run_texture_clarity(state, 30, 30); }
BENCHMARK(BM_Clarity)
    ->ArgNames({"threads", "edge"})->ArgsProduct({{1, 8}, {2048, 6000}})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Texture)
    ->ArgNames({"threads", "edge"})->ArgsProduct({{1, 8}, {2048, 6000}})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextureAndClarity)
    ->ArgNames({"threads", "edge"})->ArgsProduct({{1, 8}, {2048, 6000}})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParallelCopyFullSize(benchmark::State& state) {
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  render::RenderedImage a = render::make_image(kWidth, kHeight);
  render::RenderedImage b = render::make_image(kWidth, kHeight);
  std::fill(a.samples.begin(), a.samples.end(), 0.5f);
  arena.execute([&] { render::parallel_copy(a, b); });
  for (auto _ : state) {
    arena.execute([&] { render::parallel_copy(a, b); });
    benchmark::DoNotOptimize(b.samples.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 *
                          static_cast<std::int64_t>(a.samples.size() * sizeof(float)));
}
BENCHMARK(BM_ParallelCopyFullSize)
    ->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GaussianBlurPlane(benchmark::State& state) {
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  const render::RenderedImage& img = *source().image;
  const render::Plane plane(img.samples.begin(), img.samples.begin() + kWidth * kHeight);
  for (auto _ : state) {
    arena.execute([&] {
      render::Plane out = render::gaussian_blur(plane, kWidth, kHeight, 8.0f);
      benchmark::DoNotOptimize(out.data());
    });
  }
}
BENCHMARK(BM_GaussianBlurPlane)
    ->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DownsampleByTwo(benchmark::State& state) {
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  const render::RenderedImage& img = *source().image;
  for (auto _ : state) {
    arena.execute([&] {
      render::RenderedImage out = render::downsample(img, 2);
      benchmark::DoNotOptimize(out.samples.data());
    });
  }
}
BENCHMARK(BM_DownsampleByTwo)
    ->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DisplayPixels2048(benchmark::State& state) {
  tbb::task_arena arena(8);
  render::RenderRequest request;
  request.preview = true;
  request.long_edge = 2048;
  const render::RenderedImage img =
      *render::render_develop(source(), settings::Settings{}, request);
  for (auto _ : state) {
    arena.execute([&] {
      render::DisplayPixels px = render::to_display_pixels(img);
      benchmark::DoNotOptimize(px.data());
    });
  }
}
BENCHMARK(BM_DisplayPixels2048)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OutputPixelsFullSize16(benchmark::State& state) {
  tbb::task_arena arena(8);
  const render::RenderedImage& img = *source().image;
  for (auto _ : state) {
    arena.execute([&] {
      imageio::PixelBuffer b = render::encode_output_pixels(
          img, render::OutputSpace::DisplayP3, render::OutputBits::Sixteen);
      benchmark::DoNotOptimize(b.samples.bytes().data());
    });
  }
}
BENCHMARK(BM_OutputPixelsFullSize16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
