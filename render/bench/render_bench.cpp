// The develop render of a 6000 × 4000 float photo: a neutral preview at a 2048-pixel long edge,
// a full-size render with geometry (rotate 10°, distortion 30), a typical edit (exposure,
// contrast, highlights, shadows, clarity, dehaze, vibrance, a tone curve, vignette and grain) at
// 2048 pixels and at full size, local work (eight masks, 50 spots, sharpening and noise
// reduction) at 2048 pixels, at 1 and 8 pool threads, and the largest masks and spots the
// settings limits allow.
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
#include <utility>
#include <vector>

#include <tbb/task_arena.h>

#include "render/bench/bench_source.h"
#include "render/bench/typical_edit.h"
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
  static const render::SourcePixels pixels = render::bench::make_photo_source(kWidth, kHeight);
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
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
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
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RenderFullSizeGeometry(benchmark::State& state) {
  settings::Settings s;
  s.transform.rotate = 10;
  s.lens.distortion = 30;
  run_render(state, render::RenderRequest{}, s);
}
BENCHMARK(BM_RenderFullSizeGeometry)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RenderFullSizeGeometryBicubic(benchmark::State& state) {
  settings::Settings s;
  s.transform.rotate = 10;
  s.lens.distortion = 30;
  render::RenderRequest request;
  request.high_quality = true;
  run_render(state, request, s);
}
BENCHMARK(BM_RenderFullSizeGeometryBicubic)
    ->ArgName("threads")
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

using render::bench::typical_edit;

void BM_RenderTypicalEdit2048(benchmark::State& state) {
  render::RenderRequest request;
  request.preview = true;
  request.long_edge = 2048;
  run_render(state, request, typical_edit());
}
BENCHMARK(BM_RenderTypicalEdit2048)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RenderTypicalEditFullSize(benchmark::State& state) {
  run_render(state, render::RenderRequest{}, typical_edit());
}
BENCHMARK(BM_RenderTypicalEditFullSize)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The typical edit with lateral colour correction: the estimate on a small copy of the source
// and two more samples per pixel in the geometry pass.
void BM_RenderTypicalEditRemoveFringes2048(benchmark::State& state) {
  render::RenderRequest request;
  request.preview = true;
  request.long_edge = 2048;
  settings::Settings s = typical_edit();
  s.lens.remove_fringes = true;
  run_render(state, request, s);
}
BENCHMARK(BM_RenderTypicalEditRemoveFringes2048)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A small fixed generator, so that every run lays out the same strokes and spots.
struct Lcg {
  std::uint32_t state = 12345;
  float next() {  // 0..1
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
  }
  float between(float lo, float hi) { return lo + (hi - lo) * next(); }
};

// A brush stroke of `points` points: a random walk from a random start, steps of `step`.
settings::Stroke walk_stroke(Lcg& rng, std::size_t points, float step, float size) {
  settings::Stroke stroke;
  stroke.size = size;
  stroke.feather = 60;
  stroke.flow = 80;
  float x = rng.between(0.05f, 0.95f);
  float y = rng.between(0.05f, 0.95f);
  for (std::size_t i = 0; i < points; ++i) {
    stroke.points.push_back({x, y});
    x = std::clamp(x + rng.between(-step, step), 0.0f, 1.0f);
    y = std::clamp(y + rng.between(-step, step), 0.0f, 1.0f);
  }
  return stroke;
}

settings::Mask make_mask(std::uint32_t id, settings::Area area, settings::Local adjust,
                         bool invert = false) {
  settings::Mask m;
  m.id = id;
  m.name = "mask " + std::to_string(id);
  m.area = std::move(area);
  m.invert = invert;
  m.adjust = adjust;
  return m;
}

// `count` spots scattered over the frame, each with its source a little to the side: mostly
// heal, some clone, a few red eye.
std::vector<settings::Spot> scattered_spots(Lcg& rng, std::size_t count, float radius_lo,
                                            float radius_hi) {
  std::vector<settings::Spot> spots;
  for (std::size_t i = 0; i < count; ++i) {
    settings::Spot spot;
    spot.x = rng.between(0.05f, 0.95f);
    spot.y = rng.between(0.05f, 0.95f);
    spot.radius = rng.between(radius_lo, radius_hi);
    spot.source_x = std::clamp(spot.x + rng.between(-0.06f, 0.06f), 0.0f, 1.0f);
    spot.source_y = std::clamp(spot.y + rng.between(-0.06f, 0.06f), 0.0f, 1.0f);
    spot.mode = i % 25 == 24 ? settings::SpotMode::RedEye
                : i % 6 == 5 ? settings::SpotMode::Clone
                             : settings::SpotMode::Heal;
    spots.push_back(spot);
  }
  return spots;
}

// Local work: eight masks (three linear, four radial, a brush of 200 strokes), 50 spots,
// sharpening and noise reduction, on the neutral settings (base 0) or the typical edit (1).
settings::Settings masked_edit(bool on_typical_edit) {
  settings::Settings s = on_typical_edit ? typical_edit() : settings::Settings{};
  using settings::Area;
  using settings::Local;
  Local sky;
  sky.exposure = -0.6f;
  sky.highlights = -30;
  sky.temperature = -10;
  Local ground;
  ground.exposure = 0.3f;
  ground.shadows = 20;
  Local side;
  side.contrast = 15;
  side.saturation = -10;
  Local face;
  face.exposure = 0.35f;
  face.clarity = -20;
  face.temperature = 8;
  Local surround;
  surround.exposure = -0.4f;
  Local haze;
  haze.dehaze = 25;
  haze.contrast = 10;
  Local crisp;
  crisp.sharpness = 40;
  crisp.texture = 20;
  Local painted;
  painted.exposure = 0.2f;
  painted.saturation = 15;
  painted.whites = 10;
  Lcg rng;
  Area::Brush brush;
  for (int i = 0; i < 200; ++i) brush.strokes.push_back(walk_stroke(rng, 24, 0.01f, 0.03f));
  s.masks = {
      make_mask(1, {Area::Linear{0.5f, 0.0f, 0.5f, 0.45f}}, sky),
      make_mask(2, {Area::Linear{0.5f, 1.0f, 0.5f, 0.6f}}, ground),
      make_mask(3, {Area::Linear{0.0f, 0.5f, 0.3f, 0.5f}}, side),
      make_mask(4, {Area::Radial{0.45f, 0.4f, 0.12f, 0.16f, 60}}, face),
      make_mask(5, {Area::Radial{0.5f, 0.5f, 0.45f, 0.4f, 80}}, surround, true),
      make_mask(6, {Area::Radial{0.7f, 0.3f, 0.08f, 0.08f, 50}}, haze),
      make_mask(7, {Area::Radial{0.25f, 0.7f, 0.1f, 0.06f, 40}}, crisp),
      make_mask(8, {std::move(brush)}, painted),
  };
  s.spots = scattered_spots(rng, 50, 0.005f, 0.02f);
  s.detail.sharpen = 40;
  s.detail.radius = 1;
  s.detail.masking = 25;
  s.detail.noise = 20;
  s.detail.color_noise = 25;
  return s;
}

void BM_RenderMaskedEdit2048(benchmark::State& state) {
  render::RenderRequest request;
  request.preview = true;
  request.long_edge = 2048;
  run_render(state, request, masked_edit(state.range(1) != 0));
}
BENCHMARK(BM_RenderMaskedEdit2048)
    ->ArgNames({"threads", "base"})
    ->ArgsProduct({{1, 8}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The largest settings the limits let through: one brush mask of 512 strokes of 4096 points
// and 256 spots. Arg "big" 0: strokes and spots of ordinary sizes (brush 0.05, spot radius up
// to 0.02); 1: every stroke 1.0 wide and every spot at the largest radius, 0.25.
settings::Settings crafted_settings(bool big) {
  settings::Settings s;
  Lcg rng;
  settings::Area::Brush brush;
  for (int i = 0; i < 512; ++i) {
    brush.strokes.push_back(walk_stroke(rng, 4096, 0.002f, big ? 1.0f : 0.05f));
  }
  settings::Local adjust;
  adjust.exposure = 0.5f;
  adjust.clarity = 20;
  s.masks = {make_mask(1, {std::move(brush)}, adjust)};
  s.spots =
      big ? scattered_spots(rng, 256, 0.25f, 0.25f) : scattered_spots(rng, 256, 0.005f, 0.02f);
  return s;
}

void BM_RenderCraftedMasksSpots2048(benchmark::State& state) {
  render::RenderRequest request;
  request.preview = true;
  request.long_edge = 2048;
  run_render(state, request, crafted_settings(state.range(1) != 0));
}
BENCHMARK(BM_RenderCraftedMasksSpots2048)
    ->ArgNames({"threads", "big"})
    ->ArgsProduct({{8}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(2);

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
  const float diagonal =
      std::hypot(static_cast<float>(base.width), static_cast<float>(base.height));
  render::RenderedImage img = base;
  for (auto _ : state) {
    state.PauseTiming();
    render::parallel_copy(base, img);
    state.ResumeTiming();
    arena.execute(
        [&] { render::passes::texture_clarity(img, texture, clarity, diagonal, tables); });
    benchmark::DoNotOptimize(img.samples.data());
  }
  state.SetLabel(std::to_string(base.width) + "x" + std::to_string(base.height));
}

void BM_Clarity(benchmark::State& state) {
  run_texture_clarity(state, 0, 30);
}
void BM_Texture(benchmark::State& state) {
  run_texture_clarity(state, 30, 0);
}
void BM_TextureAndClarity(benchmark::State& state) {
  run_texture_clarity(state, 30, 30);
}
BENCHMARK(BM_Clarity)
    ->ArgNames({"threads", "edge"})
    ->ArgsProduct({{1, 8}, {2048, 6000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Texture)
    ->ArgNames({"threads", "edge"})
    ->ArgsProduct({{1, 8}, {2048, 6000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_TextureAndClarity)
    ->ArgNames({"threads", "edge"})
    ->ArgsProduct({{1, 8}, {2048, 6000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One plane of the full-size photo (edge 6000: 6000 × 4000) or of a 2048-pixel render
// (2048 × 1365), sigma 8.
void BM_GaussianBlurPlane(benchmark::State& state) {
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  const render::FloatPicture& img = *source().image;
  const bool full = state.range(1) == 6000;
  const std::uint32_t w = full ? kWidth : 2048;
  const std::uint32_t h = full ? kHeight : 1365;
  const render::Plane plane(img.samples().begin(), img.samples().begin() + std::size_t{w} * h);
  for (auto _ : state) {
    arena.execute([&] {
      render::Plane out = render::gaussian_blur(plane, w, h, 8.0f);
      benchmark::DoNotOptimize(out.data());
    });
  }
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(BM_GaussianBlurPlane)
    ->ArgNames({"threads", "edge"})
    ->ArgsProduct({{1, 8}, {2048, 6000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DownsampleByTwo(benchmark::State& state) {
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  const render::FloatPicture& img = *source().image;
  for (auto _ : state) {
    arena.execute([&] {
      render::RenderedImage out = render::downsample(img, 2);
      benchmark::DoNotOptimize(out.samples.data());
    });
  }
}
BENCHMARK(BM_DownsampleByTwo)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
  // The source's values as a rendered image, copied once.
  static const render::RenderedImage img = render::downsample(*source().image, 1);
  for (auto _ : state) {
    arena.execute([&] {
      imageio::PixelBuffer b = render::encode_output_pixels(img, render::OutputSpace::DisplayP3,
                                                            render::OutputBits::Sixteen);
      benchmark::DoNotOptimize(b.samples.bytes().data());
    });
  }
}
BENCHMARK(BM_OutputPixelsFullSize16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
