// The detail passes on a 2048 × 1365 render (the 2048-pixel preview of a 3:2 photo): the luma
// and colour-difference round trip they all pay, sharpening with and without its edge mask,
// noise reduction (luma and colour parts alone and together) and fringe removal, at 1 and 8
// pool threads. Each pass runs on a fresh copy of the same image. A whole 2048-pixel render of a
// 3072 × 2048 photo with sharpening, noise reduction and fringe removal reports the share of
// each detail pass.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <tbb/task_arena.h>

#include "render/image.h"
#include "render/pass.h"
#include "render/passes/defringe.h"
#include "render/passes/noise_reduction.h"
#include "render/passes/planes.h"
#include "render/passes/sharpen.h"
#include "render/pipeline.h"
#include "render/transfer.h"

namespace {

constexpr std::uint32_t kWidth = 2048;
constexpr std::uint32_t kHeight = 1365;

// Smooth colour gradients with hashed fine noise and a few hard edges, in 0..1.
const render::RenderedImage& photo() {
  static const render::RenderedImage img = [] {
    render::RenderedImage im = render::make_image(kWidth, kHeight);
    render::parallel_chunks(kHeight, 16, [&](std::size_t begin, std::size_t end) {
      for (std::size_t y = begin; y < end; ++y) {
        float* row = im.samples.data() + y * kWidth * 3;
        for (std::uint32_t x = 0; x < kWidth; ++x) {
          const std::uint32_t h = (x * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u);
          const float grain = static_cast<float>(h % 1024) / 1024.0f * 0.04f;
          const float edge = ((x / 128) + (y / 128)) % 2 == 0 ? 0.0f : 0.35f;
          row[x * 3 + 0] = static_cast<float>(x) / kWidth * 0.5f + edge + grain;
          row[x * 3 + 1] = static_cast<float>(y) / kHeight * 0.5f + grain;
          row[x * 3 + 2] = 0.4f * (1.0f - static_cast<float>(x) / kWidth) + edge + grain;
        }
      }
    });
    return im;
  }();
  return img;
}

const render::TransferTables& tables() {
  static const render::TransferTables t = render::build_transfer_tables();
  return t;
}

template <class Pass>
void run_pass(benchmark::State& state, Pass pass) {
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  render::RenderedImage img = photo();
  for (auto _ : state) {
    state.PauseTiming();
    arena.execute([&] { render::parallel_copy(photo(), img); });
    state.ResumeTiming();
    arena.execute([&] { pass(img); });
    benchmark::DoNotOptimize(img.samples.data());
  }
  state.SetLabel(std::to_string(kWidth) + "x" + std::to_string(kHeight));
}

void BM_SplitMerge(benchmark::State& state) {
  run_pass(state, [](render::RenderedImage& img) {
    const auto p = render::passes::split_luma_chroma(img, tables());
    render::passes::merge_luma_chroma(img, p.luma, p.cb, p.cr, tables());
  });
}

void BM_Sharpen(benchmark::State& state) {
  run_pass(state, [](render::RenderedImage& img) {
    render::passes::apply_sharpening(img, 60, 1, 0, tables());
  });
}

void BM_SharpenMasked(benchmark::State& state) {
  run_pass(state, [](render::RenderedImage& img) {
    render::passes::apply_sharpening(img, 60, 1, 40, tables());
  });
}

void BM_LumaNoise(benchmark::State& state) {
  run_pass(state, [](render::RenderedImage& img) {
    render::passes::apply_noise_reduction(img, 40, 0, 1, tables());
  });
}

void BM_ColourNoise(benchmark::State& state) {
  run_pass(state, [](render::RenderedImage& img) {
    render::passes::apply_noise_reduction(img, 0, 25, 1, tables());
  });
}

void BM_NoiseReduction(benchmark::State& state) {
  run_pass(state, [](render::RenderedImage& img) {
    render::passes::apply_noise_reduction(img, 40, 25, 1, tables());
  });
}

void BM_Defringe(benchmark::State& state) {
  run_pass(state, [](render::RenderedImage& img) {
    render::passes::apply_defringe(img, 10, 5, tables());
  });
}

void BM_RenderWithDetail2048(benchmark::State& state) {
  static const render::SourcePixels source = [] {
    // The bench image's pattern at 1.5 times the size: the render samples it down to 2048.
    // The small image is made first: its own parallel fill must not start inside this one's.
    const render::RenderedImage& small = photo();
    render::RenderedImage big = render::make_image(3072, 2048);
    render::parallel_chunks(2048, 16, [&](std::size_t begin, std::size_t end) {
      for (std::size_t y = begin; y < end; ++y) {
        for (std::uint32_t x = 0; x < 3072; ++x) {
          const float* p =
              small.samples.data() +
              ((y * 2 / 3) * kWidth + std::min<std::uint32_t>(x * 2 / 3, kWidth - 1)) * 3;
          std::copy(p, p + 3, big.samples.data() + (y * 3072 + x) * 3);
        }
      }
    });
    render::SourcePixels s;
    s.width = 3072;
    s.height = 2048;
    s.image = std::make_shared<const render::FloatPicture>(render::into_picture(std::move(big)));
    return s;
  }();
  settings::Settings settings;
  settings.detail = {.sharpen = 40, .radius = 1, .masking = 25, .noise = 25, .color_noise = 25};
  settings.lens.purple = 8;
  render::RenderRequest request;
  request.preview = true;
  request.long_edge = 2048;
  std::map<std::string, double> seconds;
  const render::PassObserver observer{
      &seconds, [](void* c, std::string_view name, std::chrono::nanoseconds t) {
        (*static_cast<std::map<std::string, double>*>(c))[std::string(name)] +=
            std::chrono::duration<double>(t).count();
      }};
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  double runs = 0;
  for (auto _ : state) {
    auto out = arena.execute(
        [&] { return render::render_develop(source, settings, request, {}, &observer); });
    benchmark::DoNotOptimize(out);
    ++runs;
  }
  for (const auto& [name, t] : seconds) state.counters[name + "_ms"] = t / runs * 1e3;
}

#define DETAIL_BENCH(fn) \
  BENCHMARK(fn)->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()

DETAIL_BENCH(BM_SplitMerge);
DETAIL_BENCH(BM_Sharpen);
DETAIL_BENCH(BM_SharpenMasked);
DETAIL_BENCH(BM_LumaNoise);
DETAIL_BENCH(BM_ColourNoise);
DETAIL_BENCH(BM_NoiseReduction);
DETAIL_BENCH(BM_Defringe);
DETAIL_BENCH(BM_RenderWithDetail2048);

}  // namespace
BENCHMARK_MAIN();
