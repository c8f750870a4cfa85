// The inspector of Library mode on a 10,000-photo library with a vocabulary of 500 keywords,
// its current photo carrying 40 of them.
//
// BM_InspectorFrame: one frame (layout, prepaint, paint) of a 1920 x 1080 window showing the
//   inspector at its right edge beside an empty area.
// BM_EmptyColumnFrame, its floor: the same frame with an empty 320 px column in its place plus
//   the read_photo of the current photo that every inspector render makes.
// The rest of the window is empty in both, so the ratio of the two is stricter than one against
// a whole Library-mode frame with its grid.
// BM_LibraryModeFrame: one frame of the main window as the program starts it, in Library mode
//   with the same photo current: the grid, the sidebar and the inspector. Less the inspector's
//   share (the first two's difference), it is the frame with an empty column.
// BM_InspectorPaired/0 and /1: the inspector's window and its floor's, both open in one process
//   and drawn in turn within each iteration, the order swapped every pair, so that a busy
//   machine weighs on both alike; `ratio` is the median of the pairs' ratios (inspector over
//   floor), `ratio_min` and `ratio_max` their range. /0 has the empty area beside the column
//   (as BM_InspectorFrame); /1 has the Library-mode frame's sidebar, toolbar, grid and status
//   bar there, so its ratio is the Library-mode frame with the inspector against the same frame
//   with an empty column plus read_photo. Both report the allocations each side's frame makes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/assets.h"
#include "app/bench/alloc_count.h"
#include "app/bench/bench_home.h"
#include "app/editor/editor.h"
#include "app/editor/startup.h"
#include "app/panels/inspector_panel.h"
#include "app/views/library/filter_bar.h"
#include "app/views/library/grid.h"
#include "app/views/library/status_bar.h"
#include "app/views/sources/sources_sidebar.h"
#include "base/bench/paired.h"
#include "catalog/bench/catalog_fill.h"
#include "catalog/photos.h"
#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/init.h"
#include "library/edits.h"
#include "library/navigation.h"
#include "ui/bench/frames.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"
#include "ui/theme/palette.h"

namespace {

using photo_app::editor::Editor;
namespace library = photo_app::library;
namespace panels = photo_app::editor::panels;

// The library's first photo current and the only one selected, in Library mode, tagged with
// 40 of the library's 500 keywords.
void show_keyworded_photo(library::EditorState& s, library::LibraryHost& h) {
  if (!s.library || s.library->photos.empty()) std::abort();
  s.library->current = s.library->photos.front().id;
  s.library->selection = {*s.library->current};
  library::set_mode(s, h, library::Mode::Library);
  std::string words;
  for (int k = 0; k < 40; ++k) words += photo_app::catalog::fill::keyword_name(k) + ",";
  (void)library::edit_keywords(s, h, words);
  if (s.library->keywords.size() < 500) std::abort();
}

// An empty area, or Library mode's sidebar and centre column, and at the right the inspector
// or the floor's empty column.
struct InspectorView {
  std::optional<gui::Entity<Editor>> editor;
  bool inspector = true;
  bool library_frame = false;

  gui::AnyElement render(gui::Window& window, gui::Context<InspectorView>& cx) {
    return editor->update(cx, [&](Editor& e, gui::Context<Editor>& ecx) {
      auto row = gui::div().size_full().flex().flex_row();
      if (library_frame) {
        // As the main window lays Library mode out with the grid on show.
        row = std::move(row)
                  .child(photo_app::editor::sources_sidebar(e, window, ecx))
                  .child(gui::div()
                             .relative()
                             .flex_1()
                             .min_w(gui::px(0))
                             .h_full()
                             .flex()
                             .flex_col()
                             .child(photo_app::editor::toolbar_row(
                                 e, window, ecx,
                                 photo_app::editor::library_view_switch(e, ecx.weak_entity())
                                     .into_element()))
                             .child(gui::div()
                                        .flex_1()
                                        .min_h(gui::px(0))
                                        .flex()
                                        .child(photo_app::editor::grid_view(e, window, ecx)))
                             .child(photo_app::editor::status_bar(e, window, ecx)));
      } else {
        row = std::move(row).child(gui::div().flex_1().h_full());
      }
      if (inspector)
        return gui::AnyElement(std::move(row).child(panels::inspector_panel(e, window, ecx)));
      library::Library& lib = *e.state.library;
      auto photo = photo_app::catalog::read_photo(lib.catalog, *lib.current);
      benchmark::DoNotOptimize(photo);
      return gui::AnyElement(std::move(row).child(gui::div()
                                                      .w(gui::px(320))
                                                      .h_full()
                                                      .flex_shrink_0()
                                                      .bg(ui::theme::accent_palette(ecx).panel)));
    });
  }
};

struct Session {
  gui::TestAppContext cx;
  std::optional<gui::TestWindow<InspectorView>> w;

  explicit Session(bool inspector, bool library_frame = false) {
    ui::texts::set_current_language(0);
    gui::widgets::init(cx.app());
    ui::theme::install_brand_themes(cx.app());
    w.emplace(cx.open_window<InspectorView>({1920, 1080}, [&](gui::Window& window, gui::App& app) {
      return app.new_entity<InspectorView>([&](gui::Context<InspectorView>& vcx) {
        InspectorView v;
        v.editor = vcx.new_entity<Editor>(
            [&](gui::Context<Editor>& ecx) { return Editor::create({}, window, ecx); });
        return v;
      });
    }));
    cx.run_until_parked();
    update([](Editor& e, gui::Window& window, gui::Context<Editor>& ecx) {
      photo_app::editor::on_open_main_window_library(e, window, ecx, shell::kOnLaunchLastDocument,
                                                     {});
      e.with_library(&window, ecx, show_keyworded_photo);
    });
    cx.run_until_parked();
    // The floor reads the current photo, which the library has only now.
    (void)w->update([&](InspectorView& v, gui::Window& window, gui::Context<InspectorView>&) {
      v.inspector = inspector;
      v.library_frame = library_frame;
      window.refresh();
    });
    w->window().set_recording(false);
  }

  template <class F>
  void update(F&& f) {
    (void)w->update([&](InspectorView& v, gui::Window& window, gui::Context<InspectorView>& vcx) {
      v.editor->update(vcx, [&](Editor& e, gui::Context<Editor>& ecx) { f(e, window, ecx); });
    });
  }
};

photo_app::bench::BenchHome& home() {
  static photo_app::bench::BenchHome h("inspector-bench", 10'000);
  return h;
}

void run(benchmark::State& state, bool inspector) {
  home();
  Session s(inspector);
  // Warm the text and path caches.
  for (int i = 0; i < 3; ++i) {
    s.w->window().refresh();
    s.w->draw();
  }
  ui_bench::measure_frames(state, *s.w, /*refresh=*/true);
  state.counters["primitives"] = static_cast<double>(s.w->scene().size());
}

void BM_InspectorFrame(benchmark::State& state) {
  run(state, true);
}
BENCHMARK(BM_InspectorFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EmptyColumnFrame(benchmark::State& state) {
  run(state, false);
}
BENCHMARK(BM_EmptyColumnFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LibraryModeFrame(benchmark::State& state) {
  home();
  gui::TestAppContext cx(photo_app::app_asset_source());
  auto w = photo_app::bench::start_main_window(cx);
  w.resize({1920, 1080});
  cx.run_until_parked();
  auto editor = photo_app::editor::main_editor(cx.app());
  if (!editor) std::abort();
  editor->update(cx.app(), [](Editor& e, gui::Context<Editor>& ecx) {
    e.with_library(nullptr, ecx, show_keyworded_photo);
    ecx.notify();
  });
  cx.run_until_parked();
  if (editor->read(cx.app()).state.mode != library::Mode::Library) std::abort();
  w.window().set_recording(false);
  ui_bench::measure_frames(state, w, /*refresh=*/true);
  state.counters["primitives"] = static_cast<double>(w.scene().size());
}
BENCHMARK(BM_LibraryModeFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One frame of `s` after a refresh: its layout, prepaint and paint, in seconds.
double frame_seconds(Session& s) {
  return ui_bench::frame_seconds(*s.w);
}

void BM_InspectorPaired(benchmark::State& state) {
  home();
  const bool library_frame = state.range(0) != 0;
  Session candidate(true, library_frame);
  Session floor(false, library_frame);
  for (int i = 0; i < 3; ++i) {
    (void)frame_seconds(candidate);
    (void)frame_seconds(floor);
  }
  state.counters["frame_allocs"] =
      photo_app::bench::allocations_per_call(10, [&] { (void)frame_seconds(candidate); });
  state.counters["floor_allocs"] =
      photo_app::bench::allocations_per_call(10, [&] { (void)frame_seconds(floor); });
  base_bench::run_paired(
      state, "frame", [&] { return frame_seconds(candidate); }, "floor",
      [&] { return frame_seconds(floor); });
}
BENCHMARK(BM_InspectorPaired)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace

BENCHMARK_MAIN();
