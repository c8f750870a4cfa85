// The History tab of the left edit column, on a 10,000-photo library whose photo open for
// editing has many recorded steps, each with its own settings.
//
// BM_HistoryTabFrame/300 and BM_HistoryTabFrame/5000: one frame (layout, prepaint, paint) of a
// 1920 x 1080 window showing the left column at its left edge beside an empty area, the
// History tab chosen, the photo carrying that many steps. The list shows the 300 newest in
// both, so the second should cost what the first does.
// BM_LooksTabFrame: the same frame with the Looks tab chosen, its previews rendered.
// BM_HistoryTabPaired: the History tab over 5,000 steps and over 300, in two libraries open in
//   one process and drawn in turn within each iteration, the order swapped every pair, so that
//   a busy machine weighs on both alike; `ratio` is the median of the pairs' ratios (5,000 over
//   300), `ratio_min` and `ratio_max` their range.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/bench/bench_home.h"
#include "app/editor/editor.h"
#include "app/panels/history_panel.h"
#include "base/bench/paired.h"
#include "catalog/catalog.h"
#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/init.h"
#include "settings/settings.h"
#include "settings/write_json.h"
#include "ui/bench/frames.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"

namespace {

using photo_app::editor::Editor;
namespace library = photo_app::library;
namespace panels = photo_app::editor::panels;

// The left column and, at the right, an empty area.
struct HistoryView {
  std::optional<gui::Entity<Editor>> editor;

  gui::AnyElement render(gui::Window& window, gui::Context<HistoryView>& cx) {
    gui::AnyElement column = editor->update(cx, [&](Editor& e, gui::Context<Editor>& ecx) {
      return panels::history_panel(e, window, ecx);
    });
    return gui::div()
        .size_full()
        .flex()
        .flex_row()
        .child(std::move(column))
        .child(gui::div().flex_1().h_full());
  }
};

photo_app::bench::BenchHome& home() {
  static photo_app::bench::BenchHome h("history-bench", 10'000);
  return h;
}

struct Session {
  gui::TestAppContext cx;
  std::optional<gui::TestWindow<HistoryView>> w;

  // The first photo open for editing with `steps` recorded steps, each a different exposure;
  // the left column on `tab`.
  Session(int steps, std::uint8_t tab) {
    ui::texts::set_current_language(0);
    gui::widgets::init(cx.app());
    ui::theme::install_brand_themes(cx.app());
    w.emplace(cx.open_window<HistoryView>({1920, 1080}, [&](gui::Window& window, gui::App& app) {
      return app.new_entity<HistoryView>([&](gui::Context<HistoryView>& vcx) {
        HistoryView v;
        v.editor = vcx.new_entity<Editor>(
            [&](gui::Context<Editor>& ecx) { return Editor::create({}, window, ecx); });
        return v;
      });
    }));
    cx.run_until_parked();
    update(photo_app::bench::open_first_in_edit);
    cx.run_until_parked();
    update([steps, tab](Editor& e, gui::Window&, gui::Context<Editor>& ecx) {
      if (!e.state.library || !e.state.loaded_photo) std::abort();
      auto& db = e.state.library->catalog.connection();
      const std::int64_t photo = e.state.loaded_photo->photo_id;
      if (!db.execute_batch("BEGIN")) std::abort();
      auto clear = db.prepare("DELETE FROM history WHERE photo = ?1");
      if (!clear || !clear->bind(1, photo).execute()) std::abort();
      settings::Settings recorded = settings::default_settings();
      for (int i = 0; i < steps; ++i) {
        recorded.exposure = static_cast<float>(i % 400) / 100 - 2;
        recorded.contrast = static_cast<float>(i % 50);
        auto insert =
            db.prepare("INSERT INTO history (photo, label, settings, at) VALUES (?1, ?2, ?3, ?4)");
        if (!insert || !insert->bind(1, photo)
                            .bind(2, std::string(i % 2 ? "Exposure" : "Contrast"))
                            .bind(3, settings::settings_to_json(recorded))
                            .bind(4, std::int64_t{1'700'000'000} + i)
                            .execute()) {
          std::abort();
        }
      }
      if (!db.execute_batch("COMMIT")) std::abort();
      e.left_panel_tab() = tab;
      ecx.notify();
    });
    cx.run_until_parked();
    w->window().set_recording(false);
  }

  template <class F>
  void update(F&& f) {
    (void)w->update([&](HistoryView& v, gui::Window& window, gui::Context<HistoryView>& vcx) {
      v.editor->update(vcx, [&](Editor& e, gui::Context<Editor>& ecx) { f(e, window, ecx); });
    });
  }
};

void run(benchmark::State& state, int steps, std::uint8_t tab) {
  home();
  Session s(steps, tab);
  // Warm the text and path caches.
  for (int i = 0; i < 3; ++i) {
    s.w->window().refresh();
    s.w->draw();
  }
  ui_bench::measure_frames(state, *s.w, /*refresh=*/true);
  state.counters["primitives"] = static_cast<double>(s.w->scene().size());
}

void BM_HistoryTabFrame(benchmark::State& state) {
  run(state, static_cast<int>(state.range(0)), 1);
}
BENCHMARK(BM_HistoryTabFrame)->Arg(300)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LooksTabFrame(benchmark::State& state) {
  run(state, 0, 0);
}
BENCHMARK(BM_LooksTabFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One frame of `s` after a refresh: its layout, prepaint and paint, in seconds.
double frame_seconds(Session& s) {
  return ui_bench::frame_seconds(*s.w);
}

void BM_HistoryTabPaired(benchmark::State& state) {
  // Each session opens the library its home names as it starts, so each home comes just
  // before its session: the two never share a history table.
  home();
  Session many(5000, 1);
  static photo_app::bench::BenchHome other("history-bench-300", 10'000);
  Session few(300, 1);
  for (int i = 0; i < 3; ++i) {
    (void)frame_seconds(many);
    (void)frame_seconds(few);
  }
  base_bench::run_paired(
      state, "frame_5000", [&] { return frame_seconds(many); }, "frame_300",
      [&] { return frame_seconds(few); });
}
BENCHMARK(BM_HistoryTabPaired)->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace

BENCHMARK_MAIN();
