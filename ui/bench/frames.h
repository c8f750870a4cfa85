// The frame loop the kit's benchmarks share: a 1920 x 1080 test window whose root view is V,
// redrawn each iteration. Reports the mean time of layout (render, request layout, compute),
// prepaint and paint (the scene) as the window measures them; drawing the scene into the
// window's image is the painter's and not counted.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/init.h"
#include "ui/theme/overrides.h"

namespace ui_bench {

// A 1920 x 1080 test window with the kit's widgets and themes, whose root view is the V that
// `make()` returns. Element records are off: a bench measures the frame, not the test's
// snapshots.
template <class V, class Make>
gui::TestWindow<V> open_bench_window(gui::TestAppContext& cx, Make make) {
  auto w = cx.open_window<V>({1920, 1080}, [&make](gui::Window&, gui::App& app) {
    gui::widgets::init(app);
    ui::theme::install_brand_themes(app);
    return app.new_entity<V>([&make](gui::Context<V>&) { return make(); });
  });
  w.window().set_recording(false);
  return w;
}

// Draws a frame of `w` per iteration and reports the mean layout, prepaint and paint times and
// their sum. `refresh` marks the window for drawing first, for a view whose state never changes
// between frames.
template <class V>
void measure_frames(benchmark::State& state, gui::TestWindow<V>& w, bool refresh = false) {
  double layout = 0, prepaint = 0, paint = 0;
  auto ms = [](gui::Duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  for (auto _ : state) {
    if (refresh) w.window().refresh();
    w.draw();
    const gui::FrameTimings& t = w.window().last_frame_timings();
    layout += ms(t.layout);
    prepaint += ms(t.prepaint);
    paint += ms(t.paint);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["layout_ms"] = layout / n;
  state.counters["prepaint_ms"] = prepaint / n;
  state.counters["paint_scene_ms"] = paint / n;
  state.counters["frame_ms"] = (layout + prepaint + paint) / n;
}

// One frame of `w` after a refresh: its layout, prepaint and paint, in seconds.
template <class V>
double frame_seconds(gui::TestWindow<V>& w) {
  w.window().refresh();
  w.draw();
  const gui::FrameTimings& t = w.window().last_frame_timings();
  return std::chrono::duration<double>(t.layout + t.prepaint + t.paint).count();
}

// The sums, in seconds, of the frames measure_against_floor drew.
struct PairedFrames {
  double candidate = 0;
  double floor = 0;
};

// Draws the tree measured (`frame(true)`) and its floor (`frame(false)`) one after the other in
// each iteration, each call answering its seconds; the candidate's time is the iteration's
// (for benchmarks on manual time). Reports the means as frame_ms and floor_ms and their ratio.
template <class Frame>
PairedFrames measure_against_floor(benchmark::State& state, Frame&& frame) {
  PairedFrames sums;
  for (auto _ : state) {
    const double c = frame(true);
    const double f = frame(false);
    sums.candidate += c;
    sums.floor += f;
    state.SetIterationTime(c);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_ms"] = 1e3 * sums.candidate / n;
  state.counters["floor_ms"] = 1e3 * sums.floor / n;
  state.counters["ratio"] = sums.candidate / sums.floor;
  return sums;
}

template <class V>
void run_frames(benchmark::State& state) {
  gui::TestAppContext cx(std::make_unique<gui::widgets::IconAssets>());
  auto w = open_bench_window<V>(cx, [] { return V{}; });
  const auto frames = w.frame_count();
  measure_frames(state, w);
  const double n = static_cast<double>(state.iterations());
  state.counters["primitives"] = static_cast<double>(w.scene().size());
  // A steady tree draws one frame per redraw: more would mean a measurement that never settles.
  state.counters["frames_per_draw"] = static_cast<double>(w.frame_count() - frames) / n;
}

}  // namespace ui_bench
