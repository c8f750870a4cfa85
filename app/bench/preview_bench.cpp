// A 24 MP photo in a 1920 x 1080 Editor window with the render benchmark's typical edit.
//
// BM_SliderStepToCompleteFrame: one slider step on the fitted photo, from the changed settings
// and `refresh_preview` through the render, its hand-back to the Editor and `show_on_canvas`,
// to the canvas's frame pass reporting every visible tile complete at the new generation (the
// tiles rendered on the canvas's pool).
// BM_RenderPreviewJobAlone, its floor: render_preview_job of the same job at the same long edge.
// The photo's working source there is what its load gives: 2560 x 1707 pixels standing for the
// 6000 x 4000 photo (the fitted long edge, 1536, is within it, so no full decode runs).
//
// BM_ActualSizeToCompleteFrame: from `toggle_actual_size` on the fitted photo, whose file is a
// 6000 x 4000 JPEG, to the frame pass reporting complete at 1:1 at the render of the decoded
// full-resolution picture (full decode, render, hand-over, tiles), paired in the same run with
// its floor: the full-size decode of the same file and render_develop of the same settings at
// full size, back to back. BM_FullDecodeAndRenderAlone: the floor on its own. BM_ActualSizePieces:
// the decode, the full-size render and the interim render of the switch, apart and overlapped.
//
// BM_ExposureSliderStep: the same photo in a library open for editing, one pointer move on the
// develop panel's "exposure" slider: the slider's listener, the commit to the catalogue, the
// window's re-render with the panel, the render, its hand-back and the frame pass reporting
// complete. BM_RenderDevelopAlone, its floor: render_develop of the step's settings at the
// step's long edge.
//
// The slider steps end with the first window frame whose pass reports complete (FrameWatch):
// the ring around the view and the coarser level that the pool goes on with after it are not
// part of the step, as a window shows the new picture whole at that frame.
//
// BM_SliderStepPaired and BM_ExposureSliderStepPaired: each step beside its floor in turn
// (base/bench/paired.h), the order swapped every pair, both started settled (no tile job of
// an earlier step left running, nor the look previews its commit asked for); `ratio` is the
// median of the pairs' ratios of the step over the floor.
//
// BM_EditorWindowFrame: one frame of the Editor's window (each redraw of a step costs one).
// BM_PhotoTileSourceTile: one 256 x 256 tile of the fitted view, on one thread.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/bench/bench_home.h"
#include "app/bench/working_source.h"
#include "app/bridge_mode.h"
#include "app/editor/editor.h"
#include "app/editor/panel_inputs.h"
#include "app/editor/preview.h"
#include "app/editor/preview_job.h"
#include "app/editor/startup.h"
#include "app/setters.h"
#include "base/bench/paired.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/init.h"
#include "imageio/export_encoder.h"
#include "library/edits.h"
#include "library/errors.h"
#include "library/navigation.h"
#include "render/bench/typical_edit.h"
#include "render/image.h"
#include "render/pipeline.h"
#include "shell/core/app.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"

namespace {

namespace fs = std::filesystem;
using photo_app::editor::Editor;

using photo_app::bench::kFullHeight;
using photo_app::bench::kFullWidth;
using photo_app::bench::kSourceHeight;
using photo_app::bench::kSourceWidth;
constexpr gui::Size<gui::Pixels> kCanvas{1920, 1080};

struct Home {
  fs::path folder;
  Home() {
    std::string pattern = (fs::temp_directory_path() / "zv-preview-bench-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    ::setenv("HOME", folder.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    shell::set_app(photo_app::kProductApp);
  }
  ~Home() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

// The Editor's window with the photo loaded, its source decoded and the canvas laid out over
// the window and fitted by a first render.
struct Session {
  gui::TestAppContext cx;
  std::optional<gui::TestWindow<Editor>> w;

  // The photo of `file` (its working source decoded from it), else the synthetic source; with
  // `in_library`, the first photo of the home's library open for editing stands for it.
  explicit Session(const fs::path& file = {}, bool in_library = false) {
    ui::texts::set_current_language(0);
    // toggle_actual_size then goes to 1:1 at once instead of over the virtual clock.
    cx.platform().set_animations_enabled(false);
    gui::widgets::init(cx.app());
    ui::theme::install_brand_themes(cx.app());
    w.emplace(cx.open_window<Editor>(kCanvas, [&](gui::Window& window, gui::App& app) {
      return app.new_entity<Editor>(
          [&](gui::Context<Editor>& ecx) { return Editor::create({}, window, ecx); });
    }));
    cx.run_until_parked();
    if (in_library) {
      w->update(photo_app::bench::open_first_in_edit);
      cx.run_until_parked();
      if (!editor().state.loaded_photo) std::abort();
    }
    w->update([&](Editor& e, gui::Window&, gui::Context<Editor>& ecx) {
      photo_app::library::LoadedPhoto photo;
      if (in_library) {
        photo = std::move(*e.state.loaded_photo);
        photo.load_error.reset();
      }
      photo.photo_id = in_library ? photo.photo_id : 1;
      photo.image_size = {kFullWidth, kFullHeight};
      photo.loading = false;
      if (file.empty()) {
        photo.source_image = photo_app::bench::working_source(true);
      } else {
        photo.path = file;
        auto source = photo_app::library::load_image_file(file, true, kSourceWidth);
        if (!source) std::abort();
        photo.source_image = std::move(*source);
      }
      photo.settings = render::bench::typical_edit();
      e.state.loaded_photo = std::move(photo);
      e.canvas.update(ecx, [](canvas::view::TileCanvas& c, auto&) {
        *c.element_bounds = gui::Bounds<gui::Pixels>{{0, 0}, kCanvas};
        c.view.viewport = {double(kCanvas.width), double(kCanvas.height)};
      });
      photo_app::editor::refresh_preview(e, ecx);
    });
    cx.run_until_parked();
    frames_until_complete();
  }

  Editor& editor() { return const_cast<Editor&>(w->root().read(cx.app())); }

  // Frame passes until one reports every visible tile cached at the canvas's generation and
  // `settled()` holds. As in the window, a pass follows each redraw (arriving tiles ask for
  // one, and so does a new picture), so the pool is fed again as soon as a batch is in. The
  // number of passes.
  template <class Settled>
  int frames_until_complete(Settled settled) {
    for (int passes = 1;; ++passes) {
      bool complete = false;
      bool pending = false;
      w->update([&](Editor& e, gui::Window& window, gui::Context<Editor>& ecx) {
        e.canvas.update(ecx, [&](canvas::view::TileCanvas& c, auto& ccx) {
          complete = c.prepaint_tiles(window, ccx).complete;
          pending = !c.pending.empty();
        });
      });
      if (complete && settled()) return passes;
      const std::uint64_t drawn = w->frame_count();
      cx.run_until(
          [&] {
            return w->frame_count() != drawn ||
                   (pending && editor().canvas.read(cx.app()).pending.empty());
          },
          std::chrono::seconds(30));
      if (passes > 1000) std::abort();
    }
  }
  int frames_until_complete() {
    return frames_until_complete([] { return true; });
  }

  // Runs the application until no tile job of the canvas is left (the ring and the coarser
  // level a step goes on with after its frame is complete) and no look preview renders (a
  // step's commit asks for them; they wait for its render), so that what follows starts on
  // idle pools.
  void settle() {
    cx.run_until(
        [&] {
          const Editor& e = editor();
          return e.canvas.read(cx.app()).pending.empty() &&
                 !(e.state.loaded_photo && e.state.loaded_photo->look_previews_loading);
        },
        std::chrono::seconds(30));
  }
};

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Whether every visible tile of the canvas's level is cached at the canvas's generation, as the
// frame pass works it out. Right after a frame this is what that frame's pass reported: the
// pass drains the tile channel, and nothing else takes tiles in while the window draws.
bool canvas_complete(const canvas::view::TileCanvas& c) {
  const canvas::view::ViewState& v = c.view;
  const std::int32_t level = canvas::view::tile_level(v.transform.zoom * v.scale_factor);
  const std::optional<canvas::view::TileRange> range = canvas::view::visible_tile_range(c, level);
  if (!range) return false;
  const std::uint64_t rotation = canvas::view::rotation_bits(v.transform.rotation);
  for (std::int32_t r = range->first_row; r <= range->last_row; ++r) {
    for (std::int32_t col = range->first_column; col <= range->last_column; ++col) {
      const auto it = c.cache.find(canvas::view::TileKey{level, rotation, col, r});
      if (it == c.cache.end() || it->second.generation != c.generation) return false;
    }
  }
  return true;
}

// What the watched frames of the steps spent on the UI thread, by part of the frame.
struct FrameSpent {
  gui::FrameTimings sum{};
  void add(const gui::FrameTimings& t) {
    sum.layout += t.layout;
    sum.prepaint += t.prepaint;
    sum.paint += t.paint;
    sum.present += t.present;
  }
  void report(benchmark::State& state, double steps) const {
    auto ms = [steps](gui::Duration d) {
      return 1e3 * std::chrono::duration<double>(d).count() / std::max(steps, 1.0);
    };
    state.counters["layout_ms"] = ms(sum.layout);
    state.counters["prepaint_ms"] = ms(sum.prepaint);
    state.counters["paint_ms"] = ms(sum.paint);
    state.counters["present_ms"] = ms(sum.present);
  }
};

// The end of a step as the window shows it: the first window frame whose canvas pass reports
// complete at a generation newer than the one the step started from. The window goes on with
// the ring around the view and the coarser level after that frame; the step does not wait for
// them (`Session::settle` does, before whatever is measured next).
//
// Each frame is looked at right after it is drawn, through a next-frame callback armed by the
// notification that asks for the frame (the canvas's, when tiles arrive or a picture is
// installed, or the Editor's): arming one adds no frame to a window that is to draw anyway.
// A window whose frame holds the photo canvas runs the pass itself; one that does not (the
// session without a library shows no photo view) gets the pass from the watch, in that frame,
// as the canvas element would run it.
struct FrameWatch {
  Session& s;
  bool stand_in = false;  // the watch runs the frame's pass
  std::uint64_t from_generation = 0;
  bool watching = false;
  bool armed = false;
  std::optional<Clock::time_point> handed_over, complete;
  std::uint64_t first_frame = 0;  // the window's frame count at the start
  std::uint64_t frames = 0;       // frames drawn until the complete one, with it
  std::uint64_t looked_at = 0;    // of those, the ones the watch saw
  std::uint64_t tiles_in = 0;     // tiles of the new generation cached by the complete frame
  FrameSpent spent;               // the watched frames' parts, added up
  gui::Subscription on_canvas, on_editor;

  explicit FrameWatch(Session& session) : s(session), stand_in(!session.w->find("photo-canvas")) {
    on_canvas = s.cx.app().observe(s.editor().canvas, [this](auto, gui::App&) { notified(); });
    on_editor = s.cx.app().observe(s.w->root(), [this](auto, gui::App&) { notified(); });
  }

  void start() {
    from_generation = s.editor().canvas.read(s.cx.app()).generation;
    watching = true;
    handed_over.reset();
    complete.reset();
    first_frame = s.w->frame_count();
    frames = looked_at = tiles_in = 0;
    spent = {};
  }

  // Runs the application until the complete frame has been drawn; the time from `t0` to the
  // end of that frame, in seconds.
  double until_complete(Clock::time_point t0) {
    if (!s.cx.run_until([&] { return complete.has_value(); }, std::chrono::seconds(30)))
      std::abort();
    return std::chrono::duration<double>(*complete - t0).count();
  }

 private:
  void notified() {
    if (!watching) return;
    if (!handed_over && s.editor().canvas.read(s.cx.app()).generation != from_generation)
      handed_over = Clock::now();
    if (armed) return;
    armed = true;
    s.w->window().on_next_frame([this](gui::Window& window, gui::App& app) {
      armed = false;
      if (!watching) return;
      ++looked_at;
      spent.add(window.last_frame_timings());
      const gui::Entity<canvas::view::TileCanvas>& canvas = s.editor().canvas;
      bool done = false;
      if (stand_in) {
        done = canvas.update(app, [&](canvas::view::TileCanvas& c, auto& ccx) {
          return c.prepaint_tiles(window, ccx).complete && c.generation != from_generation;
        });
      } else {
        const canvas::view::TileCanvas& c = canvas.read(app);
        done = c.generation != from_generation && canvas_complete(c);
      }
      if (!done) return;
      complete = Clock::now();
      frames = window.frame_count() - first_frame;
      const canvas::view::TileCanvas& c = canvas.read(app);
      tiles_in = static_cast<std::uint64_t>(std::count_if(
          c.cache.begin(), c.cache.end(),
          [&](const auto& entry) { return entry.second.generation == c.generation; }));
      watching = false;
    });
  }
};

// One slider step of the fitted photo: from the changed settings and `refresh_preview` to the
// end of the window frame that reports the view complete at the step's render (FrameWatch).
double slider_step_seconds(Session& s, FrameWatch& watch, float exposure) {
  watch.start();
  const auto t0 = Clock::now();
  s.w->update([&](Editor& e, gui::Window&, gui::Context<Editor>& ecx) {
    e.state.loaded_photo->settings.exposure = exposure;
    e.state.loaded_photo->rerender = true;
    photo_app::editor::refresh_preview(e, ecx);
  });
  return watch.until_complete(t0);
}

// What a watched step's counters add up.
struct WatchCounts {
  double render_seconds = 0;  // from the start to the picture's hand-over to the canvas
  double tile_seconds = 0;    // from there to the end of the complete frame
  std::uint64_t frames = 0, missed = 0, tiles_in = 0;
  FrameSpent spent;

  void add(const FrameWatch& watch, Clock::time_point t0) {
    const Clock::time_point handed_over = watch.handed_over.value_or(*watch.complete);
    render_seconds += std::chrono::duration<double>(handed_over - t0).count();
    tile_seconds += std::chrono::duration<double>(*watch.complete - handed_over).count();
    frames += watch.frames;
    missed += watch.frames - watch.looked_at;
    tiles_in += watch.tiles_in;
    spent.add(watch.spent.sum);
  }
  void report(benchmark::State& state, double steps) const {
    steps = std::max(steps, 1.0);
    spent.report(state, steps);
    state.counters["render_ms"] = 1e3 * render_seconds / steps;
    state.counters["tiles_ms"] = 1e3 * tile_seconds / steps;
    state.counters["window_frames"] = double(frames) / steps;
    // Frames the watch did not look at (it would then report a later one): none expected.
    state.counters["unwatched_frames"] = double(missed);
    // Tiles the pool had rendered for the step by its complete frame: the visible ones and
    // whatever of the ring and the coarser level went before them.
    state.counters["tiles_in"] = double(tiles_in) / steps;
  }
};

void BM_SliderStepToCompleteFrame(benchmark::State& state) {
  Home home;
  Session s;
  FrameWatch watch(s);
  WatchCounts counts;
  float exposure = 0.4f;
  std::uint64_t tile_jobs = 0;
  for (auto _ : state) {
    s.settle();
    exposure = exposure >= 0.6f ? 0.4f : exposure + 0.01f;  // one slider step
    const std::uint64_t jobs0 = s.editor().canvas.read(s.cx.app()).next_job_id;
    const auto t0 = Clock::now();
    state.SetIterationTime(slider_step_seconds(s, watch, exposure));
    counts.add(watch, t0);
    tile_jobs += s.editor().canvas.read(s.cx.app()).next_job_id - jobs0;
  }
  counts.report(state, double(state.iterations()));
  // Tile jobs started by the end of the complete frame and until the loop saw it.
  state.counters["tile_jobs"] = double(tile_jobs) / double(state.iterations());
  const auto& photo = *s.editor().state.loaded_photo;
  state.counters["long_edge"] = photo.preview ? photo.preview->long_edge : 0;
}
BENCHMARK(BM_SliderStepToCompleteFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

// The render job of a slider step on the fitted view: at the long edge of the step's renders
// (the fitted view's, not the first render's).
photo_app::editor::PreviewRenderJob fitted_step_job(Session& s) {
  const Editor& e = s.editor();
  const std::uint32_t long_edge =
      photo_app::editor::preview_long_edge(*e.state.loaded_photo, e.canvas, false, s.cx.app());
  return photo_app::editor::preview_job_for(e, *e.state.loaded_photo->source_image, long_edge,
                                            e.state.loaded_photo->render_generation->load());
}

void BM_RenderPreviewJobAlone(benchmark::State& state) {
  Home home;
  Session s;
  photo_app::editor::PreviewRenderJob job = fitted_step_job(s);
  const std::uint32_t long_edge = job.long_edge;
  float exposure = 0.4f;
  for (auto _ : state) {
    exposure = exposure >= 0.6f ? 0.4f : exposure + 0.01f;
    job.settings.exposure = exposure;
    auto result = photo_app::editor::render_preview_job(job);
    if (!result) std::abort();
    benchmark::DoNotOptimize(result);
  }
  state.counters["long_edge"] = long_edge;
}
BENCHMARK(BM_RenderPreviewJobAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The slider step and render_preview_job of the same settings in turn.
void BM_SliderStepPaired(benchmark::State& state) {
  Home home;
  Session s;
  FrameWatch watch(s);
  WatchCounts counts;
  photo_app::editor::PreviewRenderJob job = fitted_step_job(s);
  const std::uint32_t long_edge = job.long_edge;
  // The n-th step and the n-th floor render the n-th slider position.
  const auto exposure_at = [](int n) { return 0.4f + 0.01f * static_cast<float>(n % 21); };
  int steps = 0, renders = 0;
  base_bench::run_paired(
      state, "step",
      [&] {
        s.settle();
        const auto t0 = Clock::now();
        const double took = slider_step_seconds(s, watch, exposure_at(steps));
        counts.add(watch, t0);
        ++steps;
        return took;
      },
      "floor",
      [&] {
        s.settle();
        job.settings.exposure = exposure_at(renders++);
        // A render whose number is not the photo's last is given up: the steps count on.
        job.number = s.editor().state.loaded_photo->render_generation->load();
        const auto t0 = Clock::now();
        auto result = photo_app::editor::render_preview_job(job);
        const double took = seconds_since(t0);
        if (!result) std::abort();
        benchmark::DoNotOptimize(result);
        return took;
      });
  counts.report(state, steps);
  state.counters["long_edge"] = long_edge;
}
BENCHMARK(BM_SliderStepPaired)->Unit(benchmark::kMillisecond)->UseRealTime();

bool showing_full_resolution(Session& s) {
  const auto& photo = *s.editor().state.loaded_photo;
  return photo.full_image && photo.preview && !photo.render_in_flight && !photo.rerender &&
         photo.preview->long_edge == kFullWidth;
}

// What the steps of the actual-size switch add up to, for its counters.
struct ActualSizeCounts {
  double decode_seconds = 0;  // from the switch to the full-resolution picture's arrival
  int passes = 0;
  std::uint64_t tile_jobs = 0;
  std::uint64_t frames = 0;
};

// One switch from the fitted photo to the frame pass reporting complete at 1:1 at the render
// of the decoded full-resolution picture, in seconds; the switch back to the fit after it is
// not counted.
double actual_size_seconds(Session& s, ActualSizeCounts& counts) {
  // Each step starts fitted, with no full-resolution picture decoded yet.
  s.w->update([&](Editor& e, gui::Window&, gui::Context<Editor>&) {
    e.state.loaded_photo->full_image.reset();
  });
  const std::uint64_t jobs0 = s.editor().canvas.read(s.cx.app()).next_job_id;
  const std::uint64_t frames0 = s.w->frame_count();

  const auto t0 = std::chrono::steady_clock::now();
  s.w->update([&](Editor& e, gui::Window&, gui::Context<Editor>& ecx) {
    photo_app::editor::toggle_actual_size(e, ecx);
  });
  s.cx.run_until([&] { return s.editor().state.loaded_photo->full_image.has_value(); },
                 std::chrono::seconds(60));
  const auto t1 = std::chrono::steady_clock::now();
  counts.passes += s.frames_until_complete([&] { return showing_full_resolution(s); });
  const auto t2 = std::chrono::steady_clock::now();
  counts.decode_seconds += std::chrono::duration<double>(t1 - t0).count();
  counts.tile_jobs += s.editor().canvas.read(s.cx.app()).next_job_id - jobs0;
  counts.frames += s.w->frame_count() - frames0;

  // Back to the fit (its long edge is within the working source).
  s.w->update([&](Editor& e, gui::Window&, gui::Context<Editor>& ecx) {
    photo_app::editor::toggle_actual_size(e, ecx);
  });
  s.frames_until_complete([&] {
    const auto& photo = *s.editor().state.loaded_photo;
    return !photo.render_in_flight && photo.preview && photo.preview->long_edge < kFullWidth;
  });
  return std::chrono::duration<double>(t2 - t0).count();
}

// The full-size decode of `file` and render_develop of `settings` at full size, back to back,
// in seconds; `decode_seconds` gains the decode's part.
double full_decode_and_render_seconds(const fs::path& file, const settings::Settings& settings,
                                      double& decode_seconds) {
  const render::RenderRequest request{.preview = true, .long_edge = kFullWidth};
  const auto t0 = std::chrono::steady_clock::now();
  auto full = photo_app::library::load_image_file(file, false, 0);
  if (!full) std::abort();
  const auto t1 = std::chrono::steady_clock::now();
  auto rendered = render::render_develop(*full, settings, request);
  if (!rendered || rendered->width != kFullWidth) std::abort();
  benchmark::DoNotOptimize(rendered);
  const auto t2 = std::chrono::steady_clock::now();
  decode_seconds += std::chrono::duration<double>(t1 - t0).count();
  return std::chrono::duration<double>(t2 - t0).count();
}

// The switch beside its floor in the same run, in pairs: `ratio` is the median of the pairs'
// switch over floor.
void BM_ActualSizeToCompleteFrame(benchmark::State& state) {
  Home home;
  const fs::path file = photo_app::bench::write_photo_jpeg(home.folder);
  Session s(file);
  // The decode and the render of the working source at 1:1 start together and overlap, as on
  // the window platform's workers.
  s.cx.platform().test_dispatcher().run_background_on_workers();
  const settings::Settings settings = render::bench::typical_edit();
  ActualSizeCounts counts;
  double floor_decode_seconds = 0;
  base_bench::run_paired(
      state, "toggle", [&] { return actual_size_seconds(s, counts); }, "floor",
      [&] { return full_decode_and_render_seconds(file, settings, floor_decode_seconds); });
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["until_decoded_ms"] = 1e3 * counts.decode_seconds / n;
  state.counters["floor_decode_ms"] = 1e3 * floor_decode_seconds / n;
  state.counters["frames"] = counts.passes / n;
  state.counters["tile_jobs"] = double(counts.tile_jobs) / n;
  state.counters["window_frames"] = double(counts.frames) / n;
  const auto& photo = *s.editor().state.loaded_photo;
  state.counters["long_edge"] = photo.preview ? photo.preview->long_edge : 0;
}
BENCHMARK(BM_ActualSizeToCompleteFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullDecodeAndRenderAlone(benchmark::State& state) {
  Home home;
  const fs::path file = photo_app::bench::write_photo_jpeg(home.folder);
  const settings::Settings settings = render::bench::typical_edit();
  double decode_seconds = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(full_decode_and_render_seconds(file, settings, decode_seconds));
  }
  state.counters["decode_ms"] = 1e3 * decode_seconds / double(state.iterations());
}
BENCHMARK(BM_FullDecodeAndRenderAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pieces of the switch and of its floor, each timed on its own in every iteration: the full
// decode (decode_ms), render_develop of the decoded picture at full size (render_ms), the
// interim render of the working source at the full long edge that the switch shows first
// (interim_ms), and the decode and that interim render started together, as the switch starts
// them (beside_ms, until both are done). The switch costs about beside + render against the
// floor's decode + render.
void BM_ActualSizePieces(benchmark::State& state) {
  Home home;
  const fs::path file = photo_app::bench::write_photo_jpeg(home.folder);
  auto working = photo_app::library::load_image_file(file, true, kSourceWidth);
  if (!working) std::abort();
  const settings::Settings settings = render::bench::typical_edit();
  const render::RenderRequest request{.preview = true, .long_edge = kFullWidth};
  const auto develop = [&](const render::SourcePixels& source) {
    auto rendered = render::render_develop(source, settings, request);
    if (!rendered || rendered->width != kFullWidth) std::abort();
    benchmark::DoNotOptimize(rendered->samples.data());
  };
  double decode = 0, full_render = 0, interim = 0, beside = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    {
      auto full = photo_app::library::load_image_file(file, false, 0);
      if (!full) std::abort();
      decode += seconds_since(t0);
      t0 = Clock::now();
      develop(*full);
      full_render += seconds_since(t0);
    }
    t0 = Clock::now();
    develop(*working);
    interim += seconds_since(t0);
    t0 = Clock::now();
    {
      bool decoded = false;
      std::thread decoder(
          [&] { decoded = photo_app::library::load_image_file(file, false, 0).has_value(); });
      develop(*working);
      decoder.join();
      if (!decoded) std::abort();
    }
    beside += seconds_since(t0);
  }
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["decode_ms"] = 1e3 * decode / n;
  state.counters["render_ms"] = 1e3 * full_render / n;
  state.counters["interim_ms"] = 1e3 * interim / n;
  state.counters["beside_ms"] = 1e3 * beside / n;
}
BENCHMARK(BM_ActualSizePieces)->Unit(benchmark::kMillisecond)->UseRealTime();

// One pointer move on the develop panel's "exposure" slider in a session on the library's
// photo, to the frame pass reporting complete: the slider's listener, the commit, the window's
// re-render with the panel, the render, its hand-back and the tiles.
struct ExposureSteps {
  Session& s;
  std::optional<gui::ElementSnapshot> track;
  gui::Bounds<> b;
  photo_app::SliderSetter setter;
  int step = 0;
  double input_seconds = 0, render_seconds = 0, tile_seconds = 0;
  int steps = 0;
  std::uint64_t frames = 0, missed = 0, tiles_in = 0;
  FrameSpent spent;
  FrameWatch watch;

  explicit ExposureSteps(Session& session)
      : s(session),
        setter(*photo_app::find_setter(photo_app::develop_slider_setters(), "exposure")),
        watch(session) {
    // Background work on workers, as on the window platform: the test platform otherwise runs
    // it on this thread, so that the photo's new thumbnail and the look previews the step
    // starts would be waited for inside the step.
    s.cx.platform().test_dispatcher().run_background_on_workers();
    // The photo's stored settings become the typical edit: each step's commit edits what is
    // stored, so without it the steps would render the library's plain settings.
    s.w->update([](Editor& e, gui::Window& window, gui::Context<Editor>& ecx) {
      e.with_library(&window, ecx,
                     [](photo_app::library::EditorState& st, photo_app::library::LibraryHost& h) {
                       photo_app::library::edit_loaded_photo(
                           st, h, "Typical edit", {},
                           [](auto& edits) { edits.settings = render::bench::typical_edit(); });
                     });
    });
    s.cx.run_until_parked();
    (void)s.frames_until_complete();
    // The slider as the window shows it; a window whose frame does not place the develop
    // panel is driven through the slider's listener with the row's setter instead.
    track = s.w->find("exposure/track");
    if (!track) return;
    b = track->bounds;
    s.w->mouse_move({b.origin.x + b.size.width / 2, b.center().y});
    s.w->mouse_down({b.origin.x + b.size.width / 2, b.center().y});
    s.cx.run_until_parked();
    // The press's render too: the first step must not find it still running.
    (void)s.frames_until_complete([&] {
      const auto& p = *s.editor().state.loaded_photo;
      return !p.render_in_flight && !p.rerender;
    });
  }

  // One step; its duration in seconds.
  double operator()() {
    watch.start();
    const auto t0 = Clock::now();
    const std::uint64_t revision = s.editor().state.loaded_photo->preview_revision;
    // Forty positions across the middle of the track, one slider unit apart.
    step = (step + 1) % 40;
    if (track) {
      const float x = b.origin.x + b.size.width * (0.4f + 0.005f * static_cast<float>(step));
      s.cx.dispatch(s.w->handle().window_id(),
                    gui::MouseMoveEvent{{x, b.center().y}, gui::MouseButton::Left, {}});
    } else {
      photo_app::editor::on_develop_slider_change(s.w->root().downgrade(), "exposure", "Brightness",
                                                  setter, static_cast<float>(step - 20),
                                                  s.w->window(), s.cx.app());
    }
    const auto t1 = Clock::now();
    // The render, its hand-back and the tiles, to the complete frame; the library's own
    // follow-up work (the photo's new thumbnail) goes on in the background as in the window,
    // and is not waited for.
    const double took = watch.until_complete(t0);
    if (s.editor().state.loaded_photo->preview_revision == revision) std::abort();
    const Clock::time_point t2 = std::max(t1, watch.handed_over.value_or(*watch.complete));
    input_seconds += std::chrono::duration<double>(t1 - t0).count();
    render_seconds += std::chrono::duration<double>(t2 - t1).count();
    tile_seconds += std::chrono::duration<double>(*watch.complete - t2).count();
    frames += watch.frames;
    missed += watch.frames - watch.looked_at;
    tiles_in += watch.tiles_in;
    spent.add(watch.spent.sum);
    ++steps;
    return took;
  }

  void report(benchmark::State& state) const {
    const double n = std::max(steps, 1);
    state.counters["input_ms"] = 1e3 * input_seconds / n;
    state.counters["render_ms"] = 1e3 * render_seconds / n;
    state.counters["tiles_ms"] = 1e3 * tile_seconds / n;
    state.counters["window_frames"] = double(frames) / n;
    state.counters["unwatched_frames"] = double(missed);
    state.counters["tiles_in"] = double(tiles_in) / n;
    state.counters["through_pointer"] = track ? 1 : 0;
    spent.report(state, n);
  }
};

void BM_ExposureSliderStep(benchmark::State& state) {
  photo_app::bench::BenchHome home("preview-bench", 1);
  Session s({}, true);
  ExposureSteps steps(s);
  const std::uint64_t first_render = s.editor().state.loaded_photo->render_generation->load();
  for (auto _ : state) {
    // Each step starts settled, as in the paired run.
    s.settle();
    state.SetIterationTime(steps());
  }
  const double n = static_cast<double>(state.iterations());
  steps.report(state);
  const auto& photo = *s.editor().state.loaded_photo;
  state.counters["long_edge"] = photo.preview ? photo.preview->long_edge : 0;
  state.counters["renders"] =
      double(s.editor().state.loaded_photo->render_generation->load() - first_render) / n;
  state.counters["undo_steps"] = static_cast<double>(s.editor().state.library->undo_stack.size());
}
BENCHMARK(BM_ExposureSliderStep)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_RenderDevelopAlone(benchmark::State& state) {
  photo_app::bench::BenchHome home("preview-bench", 1);
  Session s({}, true);
  const Editor& e = s.editor();
  const std::uint32_t long_edge =
      photo_app::editor::preview_long_edge(*e.state.loaded_photo, e.canvas, false, s.cx.app());
  const render::SourcePixels source = *e.state.loaded_photo->source_image;
  settings::Settings settings = e.state.loaded_photo->settings;
  const render::RenderRequest request{.preview = true, .long_edge = long_edge};
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % 40;
    settings.exposure = static_cast<float>(step - 20) / 20;
    auto rendered = render::render_develop(source, settings, request);
    if (!rendered) std::abort();
    benchmark::DoNotOptimize(rendered);
  }
  state.counters["long_edge"] = long_edge;
}
BENCHMARK(BM_RenderDevelopAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The exposure step and render_develop of the photo's settings at the step's long edge in
// turn.
void BM_ExposureSliderStepPaired(benchmark::State& state) {
  photo_app::bench::BenchHome home("preview-bench", 1);
  Session s({}, true);
  ExposureSteps steps(s);
  const render::SourcePixels source = *s.editor().state.loaded_photo->source_image;
  std::uint32_t long_edge = 0;
  base_bench::run_paired(
      state, "step",
      [&] {
        s.settle();
        return steps();
      },
      "floor",
      [&] {
        s.settle();
        // The settings and long edge the last step rendered.
        const Editor& e = s.editor();
        const settings::Settings settings = e.state.loaded_photo->settings;
        long_edge = photo_app::editor::preview_long_edge(*e.state.loaded_photo, e.canvas, false,
                                                         s.cx.app());
        const render::RenderRequest request{.preview = true, .long_edge = long_edge};
        const auto t0 = Clock::now();
        auto rendered = render::render_develop(source, settings, request);
        const double took = seconds_since(t0);
        if (!rendered) std::abort();
        benchmark::DoNotOptimize(rendered);
        return took;
      });
  steps.report(state);
  state.counters["long_edge"] = long_edge;
}
BENCHMARK(BM_ExposureSliderStepPaired)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of the Editor's window, drawn headless: what each redraw of a step costs the UI
// thread.
void BM_EditorWindowFrame(benchmark::State& state) {
  Home home;
  Session s;
  for (auto _ : state) s.w->draw();
}
BENCHMARK(BM_EditorWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One 256 x 256 tile of the fitted view from the step's tile source, on one thread: what each
// tile job of the step costs the canvas's pool.
void BM_PhotoTileSourceTile(benchmark::State& state) {
  Home home;
  Session s;
  const canvas::view::TileCanvas& canvas = s.editor().canvas.read(s.cx.app());
  const std::shared_ptr<const canvas::view::TileSource> source = canvas.source;
  const canvas::view::ViewTransform view = canvas.view.transform;
  canvas::view::TileRequest request;
  request.key.level = static_cast<std::int32_t>(std::ceil(std::log2(view.zoom) - 0.01));
  request.key.column = 1;
  request.key.row = 1;
  request.image_to_tile = canvas::view::image_to_tile(request.key);
  const std::function<bool()> never = [] { return false; };
  for (auto _ : state) {
    auto tile = source->render_tile(request, never);
    if (!tile) std::abort();
    benchmark::DoNotOptimize(tile);
  }
  state.counters["level"] = request.key.level;
}
BENCHMARK(BM_PhotoTileSourceTile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
