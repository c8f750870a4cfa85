// The develop panel of a library's photo open for editing, in its advanced form with every
// section open, 16 tone-curve points and a histogram of the photo.
//
// BM_AdvancedPanelFrame: one frame of a 340 x 4000 window showing only the panel, alternately
// with the histogram and the curve painted and with both left as empty boxes of their size
// (the floor), so that the machine's load falls on both alike. Counters: frame_ms and
// floor_ms (UI thread CPU time of a whole frame, mean), ratio, and paints_ms, the difference,
// which is what the two pictures cost.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/bench/bench_home.h"
#include "app/editor/editor.h"
#include "app/editor/startup.h"
#include "app/panels/develop_panel.h"
#include "app/preferences.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/init.h"
#include "library/navigation.h"
#include "settings/histogram.h"
#include "shell/core/preferences.h"
#include "shell/ui/preferences.h"
#include "ui/bench/frames.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"

namespace {

using photo_app::editor::Editor;
namespace library = photo_app::library;
namespace panels = photo_app::editor::panels;

double thread_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A view showing the develop panel of its Editor, with or without the two pictures.
struct PanelView {
  std::optional<gui::Entity<Editor>> editor;
  panels::PanelPictures pictures;

  gui::AnyElement render(gui::Window& window, gui::Context<PanelView>& cx) {
    return editor->update(cx, [&](Editor& e, gui::Context<Editor>& ecx) {
      return panels::develop_panel(e, window, ecx, pictures);
    });
  }
};

struct Session {
  gui::TestAppContext cx;
  std::optional<gui::TestWindow<PanelView>> w;

  Session() {
    ui::texts::set_current_language(0);
    gui::widgets::init(cx.app());
    ui::theme::install_brand_themes(cx.app());
    auto prefs = std::make_shared<photo_app::Preferences>(photo_app::current_preferences(cx.app()));
    prefs->advanced = true;
    shell::set_preferences(shell::preferences(cx.app()), std::move(prefs), cx.app());
    w.emplace(cx.open_window<PanelView>({340, 4000}, [&](gui::Window& window, gui::App& app) {
      return app.new_entity<PanelView>([&](gui::Context<PanelView>& vcx) {
        PanelView v;
        v.editor = vcx.new_entity<Editor>(
            [&](gui::Context<Editor>& ecx) { return Editor::create({}, window, ecx); });
        return v;
      });
    }));
    cx.run_until_parked();
    update(photo_app::bench::open_first_in_edit);
    cx.run_until_parked();
    update([](Editor& e, gui::Window&, gui::Context<Editor>&) {
      if (!e.state.loaded_photo) std::abort();
      library::LoadedPhoto& photo = *e.state.loaded_photo;
      photo.settings.curve.rgb.clear();
      for (int i = 0; i < 16; ++i) {
        const float x = static_cast<float>(i) / 15;
        photo.settings.curve.rgb.push_back({x, x * x * (3 - 2 * x)});
      }
      // A histogram of a smooth ramp, so that every bin holds pixels.
      std::vector<std::uint8_t> rgba(256 * 256 * 4);
      for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<std::uint8_t>(i / 4 % 256);
        rgba[i + 1] = static_cast<std::uint8_t>(i / 1024);
        rgba[i + 2] = static_cast<std::uint8_t>(255 - i / 1024);
        rgba[i + 3] = 255;
      }
      photo.histogram = std::make_shared<settings::Histogram>(settings::compute_histogram(rgba));
    });
    cx.run_until_parked();
  }

  // The parts of the frames with the pictures, summed (wall time).
  double layout_ms = 0, prepaint_ms = 0, paint_ms = 0, present_ms = 0;

  template <class F>
  void update(F&& f) {
    (void)w->update([&](PanelView& v, gui::Window& window, gui::Context<PanelView>& vcx) {
      v.editor->update(vcx, [&](Editor& e, gui::Context<Editor>& ecx) { f(e, window, ecx); });
    });
  }

  // One frame of the panel with or without its pictures; its UI thread CPU time.
  double frame(bool pictures) {
    (void)w->update([&](PanelView& v, gui::Window& window, gui::Context<PanelView>&) {
      v.pictures = {.histogram = pictures, .curve = pictures};
      window.refresh();
    });
    const double t0 = thread_seconds();
    w->draw();
    const double spent = thread_seconds() - t0;
    if (pictures) {
      const gui::FrameTimings& t = w->window().last_frame_timings();
      auto ms = [](gui::Duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
      };
      layout_ms += ms(t.layout);
      prepaint_ms += ms(t.prepaint);
      paint_ms += ms(t.paint);
      present_ms += ms(t.present);
    }
    return spent;
  }
};

void BM_AdvancedPanelFrame(benchmark::State& state) {
  photo_app::bench::BenchHome home("develop-panel-bench", 1);
  Session s;
  // Warm the text and path caches of both forms.
  for (int i = 0; i < 3; ++i) {
    (void)s.frame(true);
    (void)s.frame(false);
  }
  s.layout_ms = s.prepaint_ms = s.paint_ms = s.present_ms = 0;
  const ui_bench::PairedFrames sums =
      ui_bench::measure_against_floor(state, [&](bool candidate) { return s.frame(candidate); });
  const double n = static_cast<double>(state.iterations());
  state.counters["paints_ms"] = 1e3 * (sums.candidate - sums.floor) / n;
  state.counters["layout_ms"] = s.layout_ms / n;
  state.counters["prepaint_ms"] = s.prepaint_ms / n;
  state.counters["paint_ms"] = s.paint_ms / n;
  state.counters["present_ms"] = s.present_ms / n;
  state.counters["primitives"] = static_cast<double>(s.w->scene().size());
}
BENCHMARK(BM_AdvancedPanelFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
