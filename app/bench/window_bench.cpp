// The photo window with a 10,000-photo library open, at 1920 x 1080, started as the program
// starts it (the documents on their own thread, the shell's run function, the main window).
//
// BM_PhotoWindowFrame: one frame (layout, prepaint, paint; not the copy to the screen).
// BM_PlainDivFrame, its floor: the same frame with the title bar's controls and the body as
//   plain styled divs of the sizes the photo window's frame gave them.
// BM_StartToFirstFrame: from load_startup_documents to the main window's first drawn frame.
// BM_OpenLibraryAlone, its floor: open_library of the same library into a bare EditorState.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/assets.h"
#include "app/bench/bench_home.h"
#include "app/bridge_mode.h"
#include "app/main_window.h"
#include "app/shell_run.h"
#include "app/startup_documents.h"
#include "catalog/bench/catalog_fill.h"
#include "catalog/catalog.h"
#include "gui/platform/test/test_app_context.h"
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

// Plain boxes where the photo window drew its title bar's controls and its body.
struct PlainWindow {
  std::vector<gui::Bounds<gui::Pixels>> boxes;
  gui::AnyElement render(gui::Window&, gui::Context<PlainWindow>&) {
    auto root = div().size_full().relative().bg(gui::rgb(0xf4f4f5)).text_color(gui::rgb(0x18181b));
    for (const auto& b : boxes) {
      root = std::move(root).child(div()
                                       .absolute()
                                       .left(px(b.origin.x))
                                       .top(px(b.origin.y))
                                       .w(px(b.size.width))
                                       .h(px(b.size.height))
                                       .rounded(px(6))
                                       .border_1()
                                       .border_color(gui::rgb(0xd9d9dc))
                                       .bg(gui::rgb(0xffffff)));
    }
    return root;
  }
};

void BM_PlainDivFrame(benchmark::State& state) {
  home();
  std::vector<gui::Bounds<gui::Pixels>> boxes;
  {
    gui::TestAppContext cx(photo_app::app_asset_source());
    auto w = start(cx);
    w.resize(kScreen);
    cx.run_until_parked();
    w.window().set_recording(true);
    w.draw();
    for (const char* id : {"title-bar", "title-bar-logo", "home", "doc-title-chip", "undo", "redo",
                           "workspace", "mode-switch", "help", "export", "library-frame"}) {
      if (auto e = w.find(id)) boxes.push_back(e->bounds);
    }
  }
  gui::TestAppContext cx;
  auto w = cx.open_window<PlainWindow>(kScreen, [&](gui::Window&, gui::App& app) {
    return app.new_entity<PlainWindow>(
        [&](gui::Context<PlainWindow>&) { return PlainWindow{boxes}; });
  });
  measure_frames(state, w);
  state.counters["boxes"] = static_cast<double>(boxes.size());
}
BENCHMARK(BM_PlainDivFrame)->Unit(benchmark::kMillisecond);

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

}  // namespace

BENCHMARK_MAIN();
