// A 1920 x 1080 frame of 300 fit labels in cells of 140 px (two in three of them cut, with
// their tooltips) and an overflow row of 40 icon buttons in a 900 px bar (so that about half
// of them are hidden behind its more button), against the same tree with plain truncated
// text and the 40 buttons in a clipped row: what measuring the labels and the row costs. The
// paired runs draw a candidate and the floor in turn and give the figure to read.
#include <benchmark/benchmark.h>

#include <string>

#include "base/bench/paired.h"
#include "ui/bench/frames.h"
#include "ui/components/overflow.h"
#include "ui/fit/fit_label.h"
#include "ui/theme/palette.h"
#include "ui/widgets/icon_button.h"

namespace {

using gui::div;
using gui::px;
using gui::widgets::IconName;

constexpr int kLabels = 300, kItems = 40;
constexpr IconName kIcons[] = {IconName::RotateCcw, IconName::RotateCw, IconName::Crop,
                               IconName::Flag,      IconName::Tag,      IconName::Copy,
                               IconName::Images,    IconName::Info};

std::string title_of(int i) {
  if (i % 3 == 0) return "Photo " + std::to_string(i);
  return "Harbour at dusk, frame " + std::to_string(i) + " of the evening walk";
}

gui::AnyElement tool(int i) {
  return ui::widgets::IconButton{.icon = gui::widgets::icon(kIcons[i % 8]),
                                 .id = gui::ElementId("tool", static_cast<std::uint64_t>(i)),
                                 .tip = ui::components::tooltip::Tip{.title = "Rotate"}}
      .into_element();
}

template <class Label, class Row>
gui::AnyElement page(const ui::theme::AccentPalette& p, Label label, Row row) {
  auto cells = div().flex().flex_row().flex_wrap().gap(px(6));
  for (int i = 0; i < kLabels; ++i) {
    cells = std::move(cells).child(div().w(px(140)).h(px(20)).flex().child(label(i)));
  }
  return div()
      .size_full()
      .flex()
      .flex_col()
      .gap(px(8))
      .p(px(8))
      .bg(p.background)
      .text_color(p.text)
      .text_size(px(13))
      .child(div().w(px(900)).h(px(36)).flex().child(row()))
      .child(std::move(cells));
}

gui::AnyElement fit_label(int i) {
  return ui::fit::FitLabel(gui::ElementId("label", static_cast<std::uint64_t>(i)), title_of(i))
      .into_element();
}

gui::AnyElement overflow_row() {
  ui::components::overflow::OverflowRow row{.id = "bar", .gap = 4};
  for (int i = 0; i < kItems; ++i) {
    row.items.push_back({tool(i), ui::components::menu::MenuEntry{
                                      .id = gui::ElementId("entry", static_cast<std::uint64_t>(i)),
                                      .label = "Rotate"}});
  }
  return std::move(row).into_element();
}

gui::AnyElement plain_row() {
  auto row = div().flex().items_center().gap(px(4)).overflow_hidden();
  for (int i = 0; i < kItems; ++i) row = std::move(row).child(tool(i));
  return row;
}

struct Fitted {
  gui::AnyElement render(gui::Window&, gui::Context<Fitted>& cx) {
    return page(ui::theme::accent_palette(cx), fit_label, overflow_row);
  }
};

// The fit labels with the plain row of the floor: what the labels alone cost.
struct LabelsOnly {
  gui::AnyElement render(gui::Window&, gui::Context<LabelsOnly>& cx) {
    return page(ui::theme::accent_palette(cx), fit_label, plain_row);
  }
};

struct Floor {
  gui::AnyElement render(gui::Window&, gui::Context<Floor>& cx) {
    return page(
        ui::theme::accent_palette(cx),
        [](int i) { return gui::AnyElement(div().min_w(px(20)).truncate().child(title_of(i))); },
        plain_row);
  }
};

void BM_FitFloorFrame(benchmark::State& state) {
  ui_bench::run_frames<Floor>(state);
}
void BM_FitLabelsAndOverflowFrame(benchmark::State& state) {
  ui_bench::run_frames<Fitted>(state);
}
void BM_FitLabelsOnlyFrame(benchmark::State& state) {
  ui_bench::run_frames<LabelsOnly>(state);
}
BENCHMARK(BM_FitFloorFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitLabelsAndOverflowFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitLabelsOnlyFrame)->Unit(benchmark::kMillisecond);

// The candidate V and the floor, each in an app of its own, drawn in turn (the order swapped
// every pair) so that load on the shared machine weighs on both alike: `ratio` is the median
// of the pairs' ratios. A steady tree must draw one frame per redraw on both sides.
template <class V>
void run_paired_frames(benchmark::State& state) {
  gui::TestAppContext candidate_cx(std::make_unique<gui::widgets::IconAssets>());
  gui::TestAppContext floor_cx(std::make_unique<gui::widgets::IconAssets>());
  auto candidate = ui_bench::open_bench_window<V>(candidate_cx, [] { return V{}; });
  auto floor = ui_bench::open_bench_window<Floor>(floor_cx, [] { return Floor{}; });
  // Past the first frames, which measure and settle, and with the text caches warm.
  for (int i = 0; i < 3; ++i) {
    (void)ui_bench::frame_seconds(candidate);
    (void)ui_bench::frame_seconds(floor);
  }
  const auto frames = candidate.frame_count() + floor.frame_count();
  base_bench::run_paired(
      state, "frame", [&] { return ui_bench::frame_seconds(candidate); }, "floor",
      [&] { return ui_bench::frame_seconds(floor); });
  const double n = static_cast<double>(state.iterations());
  state.counters["frames_per_draw"] =
      static_cast<double>(candidate.frame_count() + floor.frame_count() - frames) / (2 * n);
  state.counters["primitives"] = static_cast<double>(candidate.scene().size());
}
void BM_FitLabelsAndOverflowPaired(benchmark::State& state) {
  run_paired_frames<Fitted>(state);
}
void BM_FitLabelsOnlyPaired(benchmark::State& state) {
  run_paired_frames<LabelsOnly>(state);
}
BENCHMARK(BM_FitLabelsAndOverflowPaired)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_FitLabelsOnlyPaired)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
