// One frame of the photo window in Edit mode while a crop drag moves, on a 24 MP photo with
// the render benchmark's typical edit and 256 retouch spots, fitted in a 1920 x 1080 window:
// the Editor's render (the photo area, its overlay built), layout, the canvas's tile pass
// (warm), the overlays' paint and the scene's painting into the window's picture.
//
// BM_DragFrame/overlay:1 draws each frame with the crop tool (frame, bands, thirds, handles);
// /spots:1 with the spot tool instead (256 circles, their sources and links). In the same loop
// every iteration also draws the frame without overlays, the tool off and the rest alike: the
// floor, alternating with the candidate. Times are the UI thread's CPU time
// (CLOCK_THREAD_CPUTIME_ID), since the machine is shared.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/assets.h"
#include "app/bench/bench_home.h"
#include "app/bench/working_source.h"
#include "app/bridge_mode.h"
#include "app/editor/editor.h"
#include "app/editor/preview.h"
#include "app/editor/startup.h"
#include "catalog/bench/catalog_fill.h"
#include "catalog/catalog.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/init.h"
#include "library/store.h"
#include "render/bench/typical_edit.h"
#include "render/image.h"
#include "shell/core/app.h"
#include "shell/core/preferences.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"

namespace {

namespace fs = std::filesystem;
using photo_app::editor::Editor;
namespace library = photo_app::library;

using photo_app::bench::kFullHeight;
using photo_app::bench::kFullWidth;
using photo_app::bench::kSourceHeight;
using photo_app::bench::kSourceWidth;
constexpr gui::Size<gui::Pixels> kScreen{1920, 1080};
constexpr int kSpots = 256;

double thread_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The photo window with the photo in Edit mode, rendered for the crop tool and fitted, every
// tile of the fitted view cached.
struct Session {
  gui::TestAppContext cx{photo_app::app_asset_source()};
  std::optional<gui::TestWindow<Editor>> w;

  Session() {
    // Background work on workers, as on the window platform: the test platform otherwise runs
    // it on this thread, inside the measured frames (a drag that changes the crop restarts
    // the look previews, sixteen renders that the program runs off the UI thread).
    cx.platform().test_dispatcher().run_background_on_workers();
    ui::texts::set_current_language(0);
    gui::widgets::init(cx.app());
    ui::theme::install_brand_themes(cx.app());
    w.emplace(cx.open_window<Editor>(kScreen, [&](gui::Window& window, gui::App& app) {
      return app.new_entity<Editor>(
          [&](gui::Context<Editor>& ecx) { return Editor::create({}, window, ecx); });
    }));
    w->window().set_recording(false);
    cx.run_until_parked();
    w->update([&](Editor& e, gui::Window& window, gui::Context<Editor>& ecx) {
      photo_app::editor::on_open_main_window_library(e, window, ecx, shell::kOnLaunchLastDocument,
                                                     {});
      if (!e.state.library || e.state.library->photos.empty()) std::abort();
      e.state.library->current = e.state.library->photos.front().id;
      e.state.library->selection = {e.state.library->photos.front().id};
      // Edit mode without the photo's own load: the bench's photo is planted below.
      e.state.mode = library::Mode::Edit;
      // Every tile of a view rendered in one frame pass, on this thread: the headless window
      // fails a run that keeps drawing frames, as batches of pool results would while the view
      // fills. Once every tile is cached, the measured frames start no job either way.
      e.canvas.update(ecx, [](canvas::view::TileCanvas& c, auto&) {
        c.pool = nullptr;
        c.max_in_flight = 1 << 20;
      });
    });
    cx.run_until_parked();
    w->update([&](Editor& e, gui::Window&, gui::Context<Editor>& ecx) {
      library::LoadedPhoto photo;
      photo.photo_id = *e.state.library->current;
      photo.image_size = {kFullWidth, kFullHeight};
      photo.loading = false;
      photo.source_image = photo_app::bench::working_source(false);
      photo.settings = render::bench::typical_edit();
      photo.settings.crop = {0.1f, 0.1f, 0.9f, 0.9f, 0};
      photo.settings.spots.clear();
      for (int i = 0; i < kSpots; ++i) {
        settings::Spot spot;
        spot.x = 0.05f + 0.9f * float(i % 16) / 15;
        spot.y = 0.05f + 0.9f * float(i / 16) / 15;
        spot.source_x = std::min(spot.x + 0.02f, 1.0f);
        spot.source_y = spot.y;
        spot.radius = 0.01f;
        photo.settings.spots.push_back(spot);
      }
      photo.selected_spot = 3;
      e.state.loaded_photo = std::move(photo);
      e.state.tool = library::EditTool::Crop;
      ecx.notify();
    });
    // The render, its hand-over and the tiles of the fitted view.
    cx.run_until(
        [&] {
          const auto& p = *editor().state.loaded_photo;
          return p.preview && p.preview->whole_frame && p.fitted && !p.render_in_flight &&
                 editor().canvas.read(cx.app()).pending.empty();
        },
        std::chrono::seconds(60));
    // A drag under way; no render starts during the measured frames.
    w->update([&](Editor& e, gui::Window&, gui::Context<Editor>&) {
      library::LoadedPhoto& p = *e.state.loaded_photo;
      p.canvas_drag = library::CropCornerDrag{0, {p.settings.crop, 0, 0}};
      p.render_in_flight = true;
    });
    cx.run_until_parked();
  }

  Editor& editor() { return const_cast<Editor&>(w->root().read(cx.app())); }

  // One frame with `tool` after the drag moved the box by a step; its UI thread CPU time.
  double frame(library::EditTool tool, float left) {
    w->update([&](Editor& e, gui::Window&, gui::Context<Editor>& ecx) {
      e.state.tool = tool;
      e.state.loaded_photo->settings.crop.left = left;
      ecx.notify();
    });
    const double t0 = thread_seconds();
    w->draw();
    const double spent = thread_seconds() - t0;
    const gui::FrameTimings& t = w->window().last_frame_timings();
    present_ms = std::chrono::duration<double, std::milli>(t.present).count();
    return spent;
  }
  double present_ms = 0;  // of the last frame: the painter drawing the scene (wall time)
};

void BM_DragFrame(benchmark::State& state) {
  photo_app::bench::BenchHome home("canvas-frame-bench", 1);
  Session s;
  const library::EditTool tool =
      state.range(0) == 0 ? library::EditTool::Crop : library::EditTool::Spots;
  double candidate = 0, floor = 0, candidate_present = 0, floor_present = 0;
  float left = 0.1f;
  for (auto _ : state) {
    left = left >= 0.2f ? 0.1f : left + 0.001f;
    const double c = s.frame(tool, left);
    candidate_present += s.present_ms;
    const double f = s.frame(library::EditTool::None, left);
    floor_present += s.present_ms;
    candidate += c;
    floor += f;
    state.SetIterationTime(c);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_ms"] = 1e3 * candidate / n;
  state.counters["floor_ms"] = 1e3 * floor / n;
  state.counters["ratio"] = candidate / floor;
  // The painter's share (wall time), beside the UI thread's CPU time above.
  state.counters["present_ms"] = candidate_present / n;
  state.counters["floor_present_ms"] = floor_present / n;
  (void)s.frame(tool, left);
  state.counters["primitives"] = static_cast<double>(s.w->scene().size());
}
BENCHMARK(BM_DragFrame)
    ->ArgName("spots")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
