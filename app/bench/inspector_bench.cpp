// The inspector of Library mode on a 10,000-photo library with a vocabulary of 500 keywords,
// its current photo carrying 40 of them.
//
// BM_InspectorFrame: one frame of a 1920 x 1080 window showing the inspector at its right edge
// beside an empty area, alternately with the inspector and with an empty 320 px column plus the
// read_photo of the current photo that every inspector render makes (the floor), so that the
// machine's load falls on both alike. The rest of the window is empty in both, so the ratio is
// stricter than one against a whole Library-mode frame with its grid. Counters: frame_ms and
// floor_ms (UI thread CPU time of a whole frame, mean), ratio, and panel_ms, the difference.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "app/bench/bench_home.h"
#include "app/editor/editor.h"
#include "app/editor/startup.h"
#include "app/panels/inspector_panel.h"
#include "catalog/bench/catalog_fill.h"
#include "catalog/photos.h"
#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/init.h"
#include "library/edits.h"
#include "library/navigation.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"
#include "ui/theme/palette.h"

namespace {

using photo_app::editor::Editor;
namespace library = photo_app::library;
namespace panels = photo_app::editor::panels;

// An empty area and, at the right, the inspector or the floor's empty column.
struct InspectorView {
  std::optional<gui::Entity<Editor>> editor;
  bool inspector = true;

  gui::AnyElement render(gui::Window& window, gui::Context<InspectorView>& cx) {
    gui::AnyElement column = editor->update(cx, [&](Editor& e, gui::Context<Editor>& ecx) {
      if (inspector) return panels::inspector_panel(e, window, ecx);
      library::Library& lib = *e.state.library;
      auto photo = photo_app::catalog::read_photo(lib.catalog, *lib.current);
      benchmark::DoNotOptimize(photo);
      return gui::AnyElement(gui::div()
                                 .w(gui::px(320))
                                 .h_full()
                                 .flex_shrink_0()
                                 .bg(ui::theme::accent_palette(ecx).panel));
    });
    return gui::div()
        .size_full()
        .flex()
        .flex_row()
        .child(gui::div().flex_1().h_full())
        .child(std::move(column));
  }
};

struct Session {
  gui::TestAppContext cx;
  std::optional<gui::TestWindow<InspectorView>> w;

  Session() {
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
      e.with_library(&window, ecx, [](library::EditorState& s, library::LibraryHost& h) {
        if (!s.library || s.library->photos.empty()) std::abort();
        s.library->current = s.library->photos.front().id;
        s.library->selection = {*s.library->current};
        library::set_mode(s, h, library::Mode::Library);
        std::string words;
        for (int k = 0; k < 40; ++k) words += photo_app::catalog::fill::keyword_name(k) + ",";
        (void)library::edit_keywords(s, h, words);
        if (s.library->keywords.size() < 500) std::abort();
      });
    });
    cx.run_until_parked();
  }

  template <class F>
  void update(F&& f) {
    (void)w->update([&](InspectorView& v, gui::Window& window, gui::Context<InspectorView>& vcx) {
      v.editor->update(vcx, [&](Editor& e, gui::Context<Editor>& ecx) { f(e, window, ecx); });
    });
  }

  double frame(bool inspector) {
    (void)w->update([&](InspectorView& v, gui::Window& window, gui::Context<InspectorView>&) {
      v.inspector = inspector;
      window.refresh();
    });
    const double t0 = photo_app::bench::thread_seconds();
    w->draw();
    return photo_app::bench::thread_seconds() - t0;
  }
};

void BM_InspectorFrame(benchmark::State& state) {
  photo_app::bench::BenchHome home("inspector-bench", 10'000);
  Session s;
  for (int i = 0; i < 3; ++i) {
    (void)s.frame(true);
    (void)s.frame(false);
  }
  double candidate = 0, floor = 0;
  for (auto _ : state) {
    const double c = s.frame(true);
    const double f = s.frame(false);
    candidate += c;
    floor += f;
    state.SetIterationTime(c);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_ms"] = 1e3 * candidate / n;
  state.counters["floor_ms"] = 1e3 * floor / n;
  state.counters["ratio"] = candidate / floor;
  state.counters["panel_ms"] = 1e3 * (candidate - floor) / n;
}
BENCHMARK(BM_InspectorFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
