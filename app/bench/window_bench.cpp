// The photo window with a 10,000-photo library open, at 1920 x 1080, started as the program
// starts it (the documents on their own thread, the shell's run function, the main window).
//
// BM_PhotoWindowFrame: one frame (layout, prepaint, paint; not the copy to the screen).
// BM_PlainDivFrame, its floor: the same frame with everything the photo window painted (the
//   title bar's controls and the body's boxes, texts, pictures and icons) as plain styled divs
//   of the same sizes at the same places.
// BM_FrameAgainstPlainDivs: the two frames in one run, paired, with the allocations each frame
//   makes.
// BM_StartToFirstFrame: from load_startup_documents to the main window's first drawn frame.
// BM_OpenLibraryAlone, its floor: open_library of the same library into a bare EditorState.
// BM_StartAgainstOpenLibrary: the two in one run, paired; ...UiThread: the same in the UI
//   thread's CPU time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/assets.h"
#include "app/bench/alloc_count.h"
#include "app/bench/bench_home.h"
#include "app/bridge_mode.h"
#include "app/main_window.h"
#include "app/shell_run.h"
#include "app/startup_documents.h"
#include "base/bench/paired.h"
#include "catalog/bench/catalog_fill.h"
#include "catalog/catalog.h"
#include "gui/canvas.h"
#include "gui/img.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/scene.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/root.h"
#include "library/editor_state.h"
#include "library/open.h"
#include "library/store.h"
#include "library/testing/fake_host.h"
#include "shell/core/app.h"
#include "ui/bench/frames.h"

namespace {

namespace fs = std::filesystem;
using gui::div;
using gui::px;

constexpr gui::Size<gui::Pixels> kScreen{1920, 1080};

// A temporary home whose photo.json names a library of 10,000 photos.
photo_app::bench::BenchHome& home() {
  static photo_app::bench::BenchHome h("window-bench", 10'000);
  return h;
}

// The start as main runs it, up to the first frame of the main window.
gui::TestWindow<gui::widgets::Root> start(gui::TestAppContext& cx) {
  return photo_app::bench::start_main_window(cx);
}

// Draws a frame per iteration (the window marked for drawing first) and reports the means.
template <class V>
void measure_frames(benchmark::State& state, gui::TestWindow<V>& w) {
  w.window().set_recording(false);
  ui_bench::measure_frames(state, w, /*refresh=*/true);
}

void BM_PhotoWindowFrame(benchmark::State& state) {
  home();
  gui::TestAppContext cx(photo_app::app_asset_source());
  auto w = start(cx);
  w.resize(kScreen);
  cx.run_until_parked();
  measure_frames(state, w);
  state.counters["primitives"] = static_cast<double>(w.scene().size());
}
BENCHMARK(BM_PhotoWindowFrame)->Unit(benchmark::kMillisecond);

// The photo window's frame as plain styled divs: every box, text, picture and icon the real
// frame painted, each one div (or text, picture or icon) of its size at its place, with its
// colours, corners, borders and shadows, inside a box of its clip where it was clipped. No
// listeners, ids, tooltips or layout beyond the places themselves.
struct PlainWindow {
  struct Run {
    gui::Bounds<gui::Pixels> clip;
    bool clipped = false;
    std::vector<gui::Primitive> primitives;
  };
  std::vector<Run> runs;

  static gui::Div placed(gui::Bounds<gui::Pixels> b, gui::Point<> origin, float opacity) {
    auto d = div()
                 .absolute()
                 .left(px(b.origin.x - origin.x))
                 .top(px(b.origin.y - origin.y))
                 .w(px(b.size.width))
                 .h(px(b.size.height));
    if (opacity != 1) d = std::move(d).opacity(opacity);
    return d;
  }
  template <class E>
  static E&& with_corners(E&& e, const gui::Corners<gui::Pixels>& r) {
    return std::move(e)
        .rounded_tl(px(r.top_left))
        .rounded_tr(px(r.top_right))
        .rounded_br(px(r.bottom_right))
        .rounded_bl(px(r.bottom_left));
  }

  static gui::AnyElement element(const gui::Primitive& p, gui::Point<> origin) {
    return std::visit(
        [&](const auto& q) -> gui::AnyElement {
          using P = std::decay_t<decltype(q)>;
          if constexpr (std::is_same_v<P, gui::QuadPrimitive>) {
            const gui::PaintQuad& quad = q.quad;
            return with_corners(placed(quad.bounds, origin, q.opacity), quad.corner_radii)
                .bg(quad.background)
                .border_t(quad.border_widths.top)
                .border_r(quad.border_widths.right)
                .border_b(quad.border_widths.bottom)
                .border_l(quad.border_widths.left)
                .border_color(quad.border_color);
          } else if constexpr (std::is_same_v<P, gui::ShadowPrimitive>) {
            return with_corners(placed(q.bounds, origin, q.opacity), q.corner_radii)
                .shadow(q.shadows);
          } else if constexpr (std::is_same_v<P, gui::TextPrimitive>) {
            return div()
                .absolute()
                .left(px(q.origin.x - origin.x))
                .top(px(q.origin.y - origin.y))
                .when(q.opacity != 1, [&](gui::Div d) { return std::move(d).opacity(q.opacity); })
                .whitespace_nowrap()
                .font_family(q.font.family)
                .font_weight(q.font.weight)
                .text_size(px(q.size))
                .line_height(px(q.line_height))
                .text_color(q.color)
                .child(gui::SharedString(q.text));
          } else if constexpr (std::is_same_v<P, gui::ImagePrimitive>) {
            return with_corners(placed(q.bounds, origin, q.opacity), q.corner_radii)
                .overflow_hidden()
                .child(gui::img(q.image).object_fit(q.fit).size_full());
          } else if constexpr (std::is_same_v<P, gui::SvgPrimitive>) {
            return placed(q.bounds, origin, q.opacity)
                .text_color(q.color)
                .child(gui::widgets::icon_path(q.path).size_full());
          } else {
            // A path: a canvas of its bounds that paints the same path.
            const gui::Bounds<gui::Pixels> b = q.path.bounds();
            return placed(b, origin, q.opacity)
                .child(
                    gui::canvas([](gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) { return 0; },
                                [path = q.path, color = q.color](gui::Bounds<gui::Pixels>, int&,
                                                                 gui::Window& w, gui::App&) {
                                  w.paint_path(path, color);
                                })
                        .size_full());
          }
        },
        p);
  }

  gui::AnyElement render(gui::Window&, gui::Context<PlainWindow>&) {
    auto root = div().size_full().relative();
    for (const Run& run : runs) {
      if (!run.clipped) {
        for (const gui::Primitive& p : run.primitives) root = std::move(root).child(element(p, {}));
        continue;
      }
      auto box = placed(run.clip, {}, 1).overflow_hidden();
      for (const gui::Primitive& p : run.primitives)
        box = std::move(box).child(element(p, run.clip.origin));
      root = std::move(root).child(std::move(box));
    }
    return root;
  }
};

gui::Bounds<gui::Pixels> clip_of(const gui::Primitive& p) {
  return std::visit([](const auto& q) { return q.clip; }, p);
}

// The photo window's last frame, cut into runs of primitives that share a clip.
PlainWindow plain_window(const gui::Scene& scene) {
  PlainWindow plain;
  const gui::Bounds<gui::Pixels> screen{{0, 0}, kScreen};
  for (const gui::Primitive& p : scene.primitives()) {
    const gui::Bounds<gui::Pixels> clip = clip_of(p);
    if (plain.runs.empty() || plain.runs.back().clip != clip) {
      const bool whole = clip.origin.x <= 0 && clip.origin.y <= 0 &&
                         clip.origin.x + clip.size.width >= screen.size.width &&
                         clip.origin.y + clip.size.height >= screen.size.height;
      plain.runs.push_back({clip, !whole, {}});
    }
    plain.runs.back().primitives.push_back(p);
  }
  return plain;
}

// The photo window, started as the program starts it, and its frame as plain divs, both open
// in one context.
struct WindowAndFloor {
  gui::TestAppContext cx{photo_app::app_asset_source()};
  gui::TestWindow<gui::widgets::Root> real = start(cx);
  std::optional<gui::TestWindow<PlainWindow>> plain;
  std::size_t primitives = 0;

  WindowAndFloor() {
    real.resize(kScreen);
    cx.run_until_parked();
    real.window().set_recording(false);
    real.window().refresh();
    real.draw();
    primitives = real.scene().size();
    plain.emplace(cx.open_window<PlainWindow>(kScreen, [&](gui::Window&, gui::App& app) {
      return app.new_entity<PlainWindow>(
          [&](gui::Context<PlainWindow>&) { return plain_window(real.scene()); });
    }));
    plain->window().set_recording(false);
    plain->draw();
  }
};

void BM_PlainDivFrame(benchmark::State& state) {
  home();
  WindowAndFloor both;
  measure_frames(state, *both.plain);
  state.counters["primitives"] = static_cast<double>(both.plain->scene().size());
  state.counters["real_primitives"] = static_cast<double>(both.primitives);
}
BENCHMARK(BM_PlainDivFrame)->Unit(benchmark::kMillisecond);

// The two frames in turn, the order swapped every pair: `ratio` is the photo window's over the
// plain divs'.
void BM_FrameAgainstPlainDivs(benchmark::State& state) {
  home();
  WindowAndFloor both;
  state.counters["frame_allocs"] =
      photo_app::bench::allocations_per_call(10, [&] { (void)ui_bench::frame_seconds(both.real); });
  state.counters["plain_allocs"] = photo_app::bench::allocations_per_call(
      10, [&] { (void)ui_bench::frame_seconds(*both.plain); });
  base_bench::run_paired(
      state, "frame", [&] { return ui_bench::frame_seconds(both.real); }, "plain",
      [&] { return ui_bench::frame_seconds(*both.plain); });
  state.counters["primitives"] = static_cast<double>(both.primitives);
}
BENCHMARK(BM_FrameAgainstPlainDivs)->Unit(benchmark::kMillisecond);

// The wall clock, in seconds.
double wall_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// From load_startup_documents to the main window's first frame, in seconds of `clock`; the
// test context is made before and dropped after.
template <double (*clock)()>
double start_seconds() {
  gui::TestAppContext cx(photo_app::app_asset_source());
  const double t0 = clock();
  auto w = start(cx);
  benchmark::DoNotOptimize(w.frame_count());
  return clock() - t0;
}

// open_library of the same library into a bare EditorState, in seconds of `clock`.
template <double (*clock)()>
double open_library_seconds() {
  const fs::path library = home().library;
  photo_app::library::EditorState editor;
  photo_app::library::testing::FakeHost host(editor);
  const double t0 = clock();
  if (!photo_app::library::open_library(editor, host, library)) std::abort();
  benchmark::DoNotOptimize(editor.library);
  return clock() - t0;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  home();
  for (auto _ : state) {
    state.PauseTiming();
    {
      gui::TestAppContext cx(photo_app::app_asset_source());
      state.ResumeTiming();
      auto w = start(cx);
      benchmark::DoNotOptimize(w.frame_count());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenLibraryAlone(benchmark::State& state) {
  const fs::path library = home().library;
  for (auto _ : state) {
    photo_app::library::EditorState editor;
    photo_app::library::testing::FakeHost host(editor);
    if (!photo_app::library::open_library(editor, host, library)) std::abort();
    benchmark::DoNotOptimize(editor.library);
  }
}
BENCHMARK(BM_OpenLibraryAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pairs of a start and an open the paired start benchmarks take: an odd count, so that
// the median is one pair's ratio.
constexpr benchmark::IterationCount kStartPairs = 15;

// The two in turn, the order swapped every pair: `ratio` is the start's over the open's.
void BM_StartAgainstOpenLibrary(benchmark::State& state) {
  home();
  base_bench::run_paired(state, "start", start_seconds<wall_seconds>, "open_library",
                         open_library_seconds<wall_seconds>);
}
// A pair takes about half a second: the default run made two, too few for a median.
BENCHMARK(BM_StartAgainstOpenLibrary)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kStartPairs);

// The same in the UI thread's CPU time, which a loaded machine disturbs less: what the start
// keeps on the UI thread beside the open.
void BM_StartAgainstOpenLibraryUiThread(benchmark::State& state) {
  home();
  base_bench::run_paired(state, "start", start_seconds<photo_app::bench::thread_seconds>,
                         "open_library", open_library_seconds<photo_app::bench::thread_seconds>);
}
BENCHMARK(BM_StartAgainstOpenLibraryUiThread)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kStartPairs);

}  // namespace

BENCHMARK_MAIN();
