// Mask coverage: rasterising brush areas into their grid, filling a coverage plane of a
// 2048-pixel output from each kind of prepared mask, and the whole mask stage with eight masks,
// at 1 and 8 pool threads.
// Brush cases: 200 hand-painted strokes of 24 points; and the largest areas the settings
// limits let through, 512 strokes of 4096 points, with a brush as wide as the photo spread over
// the frame ("wide"), or with the smallest brush piled into one band of grid rows
// ("one band"), where painting cannot spread over the pool. The last two end at the work
// bound of a brush area; the figures show what that bound costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include <tbb/task_arena.h>

#include "render/passes/local_adjustments.h"
#include "render/passes/masks.h"
#include "render/pipeline.h"
#include "render/transfer.h"
#include "settings/coverage.h"
#include "settings/geometry.h"
#include "settings/settings.h"

namespace {

constexpr double kWidth = 6000;
constexpr double kHeight = 4000;

struct Lcg {
  std::uint32_t s = 12345;
  float next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) * (1.0f / 16777216.0f);
  }
};

settings::Stroke walk(Lcg& rng, std::size_t points, float step, float size, float y_span) {
  settings::Stroke st;
  st.size = size;
  st.feather = 60;
  st.flow = 80;
  float x = rng.next();
  float y = rng.next() * y_span;
  for (std::size_t i = 0; i < points; ++i) {
    st.points.push_back({x, y});
    x = std::fmod(x + (rng.next() - 0.5f) * 2 * step + 1.0f, 1.0f);
    y = std::fmod(y + (rng.next() - 0.5f) * 2 * step * y_span + y_span, y_span);
  }
  return st;
}

std::vector<settings::Stroke> strokes(int which) {
  Lcg rng;
  std::vector<settings::Stroke> list;
  switch (which) {
    case 0:  // hand-painted
      for (int i = 0; i < 200; ++i) list.push_back(walk(rng, 24, 0.01f, 0.03f, 1.0f));
      break;
    case 1:  // wide
      for (int i = 0; i < 512; ++i) list.push_back(walk(rng, 4096, 0.05f, 1.0f, 1.0f));
      break;
    default:  // one band: all points within the first 0.008 of the height (3 grid rows)
      for (int i = 0; i < 512; ++i) list.push_back(walk(rng, 4096, 0.3f, 0.001f, 0.008f));
      break;
  }
  return list;
}

void BM_PrepareBrush(benchmark::State& state) {
  const std::vector<settings::Stroke> list = strokes(static_cast<int>(state.range(0)));
  tbb::task_arena arena(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    arena.execute([&] {
      render::passes::PreparedMask m = render::passes::prepare_brush(list, kWidth, kHeight);
      benchmark::DoNotOptimize(m.brush_cells.data());
    });
  }
}
BENCHMARK(BM_PrepareBrush)
    ->ArgNames({"strokes", "threads"})
    ->ArgsProduct({{0, 1, 2}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

settings::Area area(int kind) {
  switch (kind) {
    case 0:
      return settings::Area{settings::Area::Linear{0.2f, 0.1f, 0.7f, 0.8f}};
    case 1:
      return settings::Area{settings::Area::Radial{0.45f, 0.5f, 0.3f, 0.2f, 60}};
    case 2:
      return settings::Area{settings::Area::Brush{strokes(0)}};
    default: {
      std::vector<std::uint8_t> bytes(512 * 384);
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
      settings::Area::Detected d;
      d.width = 512;
      d.height = 384;
      d.coverage = settings::encode_mask_bitmap(bytes);
      return settings::Area{d};
    }
  }
}

// A 2048 × 1365 plane, with a crop angle so that every pixel takes the rotated mapping.
void BM_FillCoveragePlane(benchmark::State& state) {
  settings::Settings s;
  s.crop.angle = 3;
  const settings::Geometry g = settings::transform_geometry(s, 6000, 4000);
  const render::passes::PreparedMask m =
      render::passes::prepare_mask(area(static_cast<int>(state.range(0))), kWidth, kHeight);
  const render::passes::CoverageMapping mapping =
      render::passes::plan_coverage_mapping(g, 2048, 1365);
  std::vector<float> plane(std::size_t{2048} * 1365);
  tbb::task_arena arena(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    arena.execute([&] { render::passes::fill_coverage_plane(m, mapping, false, 80, plane); });
    benchmark::DoNotOptimize(plane.data());
  }
}
BENCHMARK(BM_FillCoveragePlane)
    ->ArgNames({"kind", "threads"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The mask stage alone on a 2048 × 1365 output of a 6000 × 4000 photo: eight masks (three
// linear, four radial, a brush of 200 strokes), five of them per-pixel only, one each with
// clarity, dehaze, and sharpness with texture.
void BM_LocalMasks(benchmark::State& state) {
  using settings::Area;
  using settings::Local;
  const auto local = [](std::initializer_list<std::pair<float Local::*, float>> values) {
    Local l;
    for (const auto& [field, value] : values) l.*field = value;
    return l;
  };
  const auto mask = [](Area area, Local adjust, bool invert = false) {
    settings::Mask m;
    m.area = std::move(area);
    m.adjust = adjust;
    m.invert = invert;
    return m;
  };
  settings::Settings s;
  s.masks = {
      mask({Area::Linear{0.5f, 0.0f, 0.5f, 0.45f}},
           local(
               {{&Local::exposure, -0.6f}, {&Local::highlights, -30}, {&Local::temperature, -10}})),
      mask({Area::Linear{0.5f, 1.0f, 0.5f, 0.6f}},
           local({{&Local::exposure, 0.3f}, {&Local::shadows, 20}})),
      mask({Area::Linear{0.0f, 0.5f, 0.3f, 0.5f}},
           local({{&Local::contrast, 15}, {&Local::saturation, -10}})),
      mask({Area::Radial{0.45f, 0.4f, 0.12f, 0.16f, 60}},
           local({{&Local::exposure, 0.35f}, {&Local::clarity, -20}, {&Local::temperature, 8}})),
      mask({Area::Radial{0.5f, 0.5f, 0.45f, 0.4f, 80}}, local({{&Local::exposure, -0.4f}}), true),
      mask({Area::Radial{0.7f, 0.3f, 0.08f, 0.08f, 50}},
           local({{&Local::dehaze, 25}, {&Local::contrast, 10}})),
      mask({Area::Radial{0.25f, 0.7f, 0.1f, 0.06f, 40}},
           local({{&Local::sharpness, 40}, {&Local::texture, 20}})),
      mask({Area::Brush{strokes(0)}},
           local({{&Local::exposure, 0.2f}, {&Local::saturation, 15}, {&Local::whites, 10}})),
  };
  const render::TransferTables tables = render::build_transfer_tables();
  render::passes::LocalMaskInputs in;
  in.geometry = settings::transform_geometry(s, 6000, 4000);
  in.full_width = kWidth;
  in.full_height = kHeight;
  in.render_scale = 2048.0f / 6000.0f;
  in.output_diagonal = static_cast<float>(std::hypot(2048.0, 1365.0));
  in.tables = &tables;
  render::RenderedImage original = render::make_image(2048, 1365);
  for (std::size_t i = 0; i < original.samples.size(); ++i) {
    original.samples[i] = static_cast<float>((i * 2654435761u) % 1000) / 1000.0f * 0.8f + 0.05f;
  }
  render::RenderedImage image = original;
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    image.samples = original.samples;
    state.ResumeTiming();
    arena.execute([&] {
      auto r = render::passes::apply_local_masks(image, s, in, {});
      benchmark::DoNotOptimize(r);
    });
  }
}
BENCHMARK(BM_LocalMasks)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The worst mask stage a settings text can ask for: a 2048-pixel render of a 6000 × 4000 photo
// with 32 brush masks of 512 strokes of 4096 points ("wide" 1 or "one band" 2), each with every
// local value set, dehaze, texture, clarity and sharpness included. Brush painting is bounded
// per render; the rest is the cost of 32 full-image developments.
void BM_RenderCraftedMasks(benchmark::State& state) {
  static const render::SourcePixels source = [] {
    render::RenderedImage img = render::make_image(6000, 4000);
    for (std::size_t i = 0; i < img.samples.size(); ++i) {
      img.samples[i] = static_cast<float>((i * 2654435761u) % 1000) / 1000.0f * 0.8f + 0.05f;
    }
    render::SourcePixels s;
    s.width = 6000;
    s.height = 4000;
    s.image = std::make_shared<const render::FloatPicture>(render::into_picture(std::move(img)));
    return s;
  }();
  settings::Local all{0.5f, 20, -20, 30, 10, -10, 15, -5, 10, 25, 30, 20, 40};
  settings::Settings s;
  const std::vector<settings::Stroke> list = strokes(static_cast<int>(state.range(0)));
  for (int k = 0; k < 32; ++k) {
    settings::Mask m;
    m.area = settings::Area{settings::Area::Brush{list}};
    m.adjust = all;
    m.adjust.sharpness = k % 2 == 0 ? 40 : -40;
    s.masks.push_back(m);
  }
  render::RenderRequest request;
  request.preview = true;
  request.long_edge = 2048;
  tbb::task_arena arena(8);
  for (auto _ : state) {
    arena.execute([&] {
      auto r = render::render_develop(source, s, request);
      benchmark::DoNotOptimize(r);
    });
  }
}
BENCHMARK(BM_RenderCraftedMasks)
    ->ArgName("strokes")
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
