// One drag step on a column of 60 sliders in a 1920 x 1080 window: a pointer move with the left
// button held, the change callback storing the value in the panel's view, and the next frame.
// Against the floor of the same column drawn as plain divs (the same boxes, colours and texts),
// whose one window-wide listener stores the value the same way. The step is timed from the
// pointer move to the end of the frame, less drawing the scene into the window's image (the
// painter's, not the kit's); the frame's own layout, prepaint and paint are reported beside it.
// The paired run takes the two steps in turn and gives the figure to read.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/bench/paired.h"
#include "gui/canvas.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/icon.h"
#include "ui/bench/frames.h"
#include "ui/components/slider.h"
#include "ui/components/slider_value.h"
#include "ui/theme/palette.h"

namespace {

using gui::div;
using gui::px;
using gui::relative;

constexpr int kSliders = 60;
constexpr int kDragged = 10;  // a slider in view
constexpr float kPad = 16, kWidth = 360, kGap = 10;

const char* const kLabels[] = {"Exposure", "Contrast", "Highlights", "Shadows",
                               "Whites",   "Blacks",   "Texture",    "Clarity"};

gui::Div page(const ui::theme::AccentPalette& p) {
  return div()
      .size_full()
      .overflow_hidden()
      .flex()
      .flex_col()
      .gap(px(kGap))
      .p(px(kPad))
      .bg(p.background)
      .text_color(p.text)
      .text_size(px(13));
}

double start_value(int i) {
  return (i * 37 % 200) - 100;
}

struct Kit {
  std::vector<double> values;
  gui::AnyElement render(gui::Window&, gui::Context<Kit>& cx) {
    auto inner = div().w(px(kWidth)).flex().flex_col().gap(px(kGap));
    for (int i = 0; i < kSliders; ++i) {
      inner = std::move(inner).child(ui::components::slider::Slider{
          .id = gui::ElementId("slider", static_cast<std::uint64_t>(i)),
          .label = kLabels[i % 8],
          .value = values[static_cast<std::size_t>(i)],
          .min = -100,
          .max = 100,
          .default_value = 0,
          .step = 1,
          .on_change = ui::components::slider::change_handler(
              [self = cx.weak_entity(), i](double v, gui::Window&, gui::App& a) {
                (void)self.update(a, [&](Kit& k, gui::Context<Kit>& c) {
                  k.values[static_cast<std::size_t>(i)] = v;
                  c.notify();
                });
              })}.into_element());
    }
    return page(ui::theme::accent_palette(cx)).child(std::move(inner));
  }
};

// The same rows as plain divs: no ids, no per-element state, no focus, tooltips or listeners;
// while dragging, one window-wide move listener maps the pointer onto the dragged row.
struct Floor {
  std::vector<double> values;
  bool dragging = true;
  gui::AnyElement render(gui::Window&, gui::Context<Floor>& cx) {
    const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
    auto inner = div().w(px(kWidth)).flex().flex_col().gap(px(kGap));
    for (int i = 0; i < kSliders; ++i) {
      const double value = values[static_cast<std::size_t>(i)];
      const float f = static_cast<float>((value + 100) / 200);
      const float a = std::min(0.5f, f), b = std::max(0.5f, f);
      inner = std::move(inner).child(
          div()
              .flex()
              .flex_col()
              .w_full()
              .gap(px(2))
              .child(div()
                         .flex()
                         .flex_row()
                         .items_center()
                         .gap(px(6))
                         .child(div()
                                    .flex_1()
                                    .min_w(px(0))
                                    .text_size(px(13))
                                    .line_height(px(18))
                                    .text_color(p.text)
                                    .child(kLabels[i % 8]))
                         // The reset button's place, kept while it is hidden.
                         .when(value != 0,
                               [](gui::Div d) {
                                 return std::move(d).child(div().w(px(22)).h(px(22)).invisible());
                               })
                         .child(div()
                                    .min_w(px(42))
                                    .h(px(22))
                                    .px(px(6))
                                    .flex()
                                    .items_center()
                                    .justify_end()
                                    .rounded(px(4))
                                    .text_size(px(12))
                                    .line_height(px(16))
                                    .font_family("Cascadia Mono")
                                    .text_color(p.text_muted)
                                    .child(ui::components::slider::format_slider_value(value, 0))))
              .child(div()
                         .relative()
                         .h(px(18))
                         .w_full()
                         .rounded(px(4))
                         .child(div()
                                    .absolute()
                                    .left(px(0))
                                    .right(px(0))
                                    .top(px(7))
                                    .h(px(4))
                                    .rounded(px(4))
                                    .bg(p.well))
                         .child(div()
                                    .absolute()
                                    .left(relative(0.5f))
                                    .top(px(4))
                                    .w(px(1))
                                    .h(px(10))
                                    .bg(p.border_strong))
                         .child(div()
                                    .absolute()
                                    .left(relative(a))
                                    .w(relative(b - a))
                                    .top(px(7))
                                    .h(px(4))
                                    .rounded(px(4))
                                    .bg(p.text_muted))
                         .child(div()
                                    .absolute()
                                    .left(relative(f))
                                    .ml(px(-8))
                                    .top(px(1))
                                    .w(px(16))
                                    .h(px(16))
                                    .rounded(px(9999))
                                    .bg(p.thumb)
                                    .shadow({{p.thumb_border, {0, 0}, 0, 1},
                                             {p.thumb_shadow, {0, 1}, 3, 0}}))));
    }
    auto drag = gui::canvas(
        [](gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) {},
        [dragging = dragging, self = cx.weak_entity()](gui::Bounds<gui::Pixels>, gui::Window& w,
                                                       gui::App&) {
          if (!dragging) return;
          w.on_mouse_event<gui::MouseMoveEvent>([self](const gui::MouseMoveEvent& e,
                                                       gui::DispatchPhase phase, gui::Window&,
                                                       gui::App& a) {
            if (phase != gui::DispatchPhase::Capture || e.pressed_button != gui::MouseButton::Left)
              return;
            const float t = std::clamp((e.position.x - kPad) / kWidth, 0.0f, 1.0f);
            const double v = std::round(-100 + 200 * static_cast<double>(t));
            (void)self.update(a, [&](Floor& fl, gui::Context<Floor>& c) {
              fl.values[kDragged] = v;
              c.notify();
            });
          });
        });
    return page(p).child(std::move(inner)).child(std::move(drag).absolute().size_full());
  }
};

// The dragged slider's track: its header row and rows above it are all of one height.
constexpr float kRow = 22 + 2 + 18;
constexpr float kTrackY = kPad + kDragged * (kRow + kGap) + 22 + 2 + 9;

// A window of V in an app of its own, with the left button pressed on the dragged track.
template <class V>
struct Drag {
  gui::TestAppContext cx{std::make_unique<gui::widgets::IconAssets>()};
  gui::TestWindow<V> w = ui_bench::open_bench_window<V>(cx, [] {
    V v;
    for (int i = 0; i < kSliders; ++i) v.values.push_back(start_value(i));
    return v;
  });
  std::uint64_t steps = 0;
  double frame_ms = 0;

  Drag() {
    const gui::Point<> press{kPad + kWidth / 2, kTrackY};
    w.mouse_move(press);
    w.mouse_down(press);
  }

  // One step, back or forth across the track so that every move changes the value: its
  // seconds from the pointer move to the end of the frame, less drawing the scene.
  double step() {
    const float x = kPad + kWidth * (steps++ % 2 == 0 ? 0.3f : 0.7f);
    const auto start = std::chrono::steady_clock::now();
    cx.dispatch(w.handle().window_id(),
                gui::MouseMoveEvent{{x, kTrackY}, gui::MouseButton::Left, {}});
    const auto end = std::chrono::steady_clock::now();
    const gui::FrameTimings& t = w.window().last_frame_timings();
    frame_ms += std::chrono::duration<double, std::milli>(t.layout + t.prepaint + t.paint).count();
    return std::chrono::duration<double>(end - start - t.present).count();
  }

  bool moved() { return w.root().read(cx.app()).values[kDragged] != start_value(kDragged); }
};

template <class V>
void run_drag(benchmark::State& state) {
  Drag<V> d;
  for (auto _ : state) state.SetIterationTime(d.step());
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_ms"] = d.frame_ms / n;
  state.counters["primitives"] = static_cast<double>(d.w.scene().size());
  if (!d.moved()) state.SkipWithError("the drag changed nothing");
}

void BM_FloorDragStep(benchmark::State& state) {
  run_drag<Floor>(state);
}
void BM_KitDragStep(benchmark::State& state) {
  run_drag<Kit>(state);
}
BENCHMARK(BM_FloorDragStep)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_KitDragStep)->Unit(benchmark::kMillisecond)->UseManualTime();

// The kit's step and the floor's taken in turn, the order swapped every pair, so that load on
// the shared machine weighs on both alike: `ratio` is the median of the pairs' step ratios,
// `frame_ratio` the ratio of the mean frames (layout, prepaint and paint) alone.
void BM_KitDragStepPaired(benchmark::State& state) {
  Drag<Kit> kit;
  Drag<Floor> floor;
  for (int i = 0; i < 4; ++i) {
    (void)kit.step();
    (void)floor.step();
  }
  const double kit_frames = kit.frame_ms, floor_frames = floor.frame_ms;
  base_bench::run_paired(
      state, "kit", [&] { return kit.step(); }, "floor", [&] { return floor.step(); });
  const double n = static_cast<double>(state.iterations());
  state.counters["kit_frame_ms"] = (kit.frame_ms - kit_frames) / n;
  state.counters["floor_frame_ms"] = (floor.frame_ms - floor_frames) / n;
  state.counters["frame_ratio"] = (kit.frame_ms - kit_frames) / (floor.frame_ms - floor_frames);
  if (!kit.moved() || !floor.moved()) state.SkipWithError("the drag changed nothing");
}
BENCHMARK(BM_KitDragStepPaired)->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace

BENCHMARK_MAIN();
