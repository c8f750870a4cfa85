// The develop panel's tone curve plot, painted into a 256 x 160 canvas element of a headless
// window, one frame per iteration. Only the paint call is timed (manual time, the UI thread's
// CPU time); the rest of the frame is the window's.
//
// BM_ToneCurvePlot: paint_tone_curve of a five-point curve (grid, 65 samples, five dots).
// BM_GridAndPolylineAlone, its floor: the same three grid paths and the same 65 plot positions
//   (worked out beforehand) stroked as one polyline, with no curve and no dots.
#include <benchmark/benchmark.h>

#include <time.h>

#include <array>
#include <vector>

#include "app/window/painters.h"
#include "canvas/polyline.h"
#include "gui/canvas.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/scene.h"
#include "gui/tests/tree_view.h"
#include "render/passes/tone_table.h"

namespace {

using photo_app::window::ToneCurvePlot;

constexpr gui::Bounds<gui::Pixels> kPlot{{12, 8}, {256, 160}};

const ToneCurvePlot& plot() {
  static const ToneCurvePlot p{{{0, 0}, {0.25f, 0.2f}, {0.5f, 0.55f}, {0.75f, 0.8f}, {1, 1}},
                               gui::hsla(0, 0, 0.5f, 0.3f),
                               gui::hsla(0, 0, 0.9f, 1),
                               gui::hsla(0.6f, 0.8f, 0.5f, 1)};
  return p;
}

// The plot's 65 positions relative to its origin, as paint_tone_curve strokes them.
const std::array<gui::Point<double>, 65>& samples() {
  static const std::array<gui::Point<double>, 65> line = [] {
    std::array<gui::Point<double>, 65> l;
    const auto curve = render::passes::build_curve(plot().points);
    for (int j = 0; j < 65; ++j) {
      const float x = static_cast<float>(j) / 64;
      const float y = render::passes::curve_value(*curve, x);
      l[j] = {static_cast<double>(x) * kPlot.size.width,
              (1.0 - static_cast<double>(y)) * kPlot.size.height};
    }
    return l;
  }();
  return line;
}

void paint_floor(gui::Bounds<gui::Pixels> b, gui::Window& window) {
  const ToneCurvePlot& p = plot();
  for (int i = 1; i <= 3; ++i) {
    const float t = static_cast<float>(i) * 0.25f;
    auto grid = gui::PathBuilder::stroke(1)
                    .move_to({b.origin.x + b.size.width * t, b.origin.y})
                    .line_to({b.origin.x + b.size.width * t, b.origin.y + b.size.height})
                    .move_to({b.origin.x, b.origin.y + b.size.height * t})
                    .line_to({b.origin.x + b.size.width, b.origin.y + b.size.height * t})
                    .build();
    if (grid) window.paint_path(std::move(*grid), p.grid_colour);
  }
  canvas::view::paint_polyline(window, b.origin, samples(), false, 2, p.curve_colour);
}

// The calling thread's CPU time: on a shared machine wall time also counts the time the
// thread waited for a core.
double thread_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <bool Floor>
void run(benchmark::State& state) {
  gui::TestAppContext cx;
  double paint_seconds = 0;
  auto w = gui_test::open_tree(cx, {280, 176}, [&](gui::Window&, gui::App&) {
    return gui::div().size_full().child(
        gui::canvas(
            [](gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) {},
            [&](gui::Bounds<gui::Pixels> b, gui::Window& window, gui::App&) {
              const auto start = std::chrono::steady_clock::now();
              if constexpr (Floor) {
                paint_floor(b, window);
              } else {
                photo_app::window::paint_tone_curve(plot(), b, window);
              }
              paint_seconds =
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            })
            .absolute()
            .left(gui::px(kPlot.origin.x))
            .top(gui::px(kPlot.origin.y))
            .w(gui::px(kPlot.size.width))
            .h(gui::px(kPlot.size.height)));
  });
  w.window().set_recording(false);
  for (auto _ : state) {
    w.draw();
    state.SetIterationTime(paint_seconds);
  }
}

void BM_ToneCurvePlot(benchmark::State& state) {
  run<false>(state);
}
void BM_GridAndPolylineAlone(benchmark::State& state) {
  run<true>(state);
}

// Floor and candidate alternate, so that a busy machine weighs on both alike. A frame costs
// far more than the paint call it times, so the count is fixed rather than left to the clock.
BENCHMARK(BM_GridAndPolylineAlone)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);
BENCHMARK(BM_ToneCurvePlot)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_GridAndPolylineAlone)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);
BENCHMARK(BM_ToneCurvePlot)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
