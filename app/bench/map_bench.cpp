// The map view's three costs, each beside its floor in the same run:
//
// BM_MapFrame: one frame (render, layout, prepaint, paint) of the map view with 10,000 pins
// at 1920 × 1080, fitted over one continent and four doublings in, the base map held; the
// floor is the same frame with the groups as plain styled divs at the same places over the
// held picture. Frames alternate; times are the UI thread's CPU time.
// BM_PinRecompute: the pins recomputed on a 100,000-photo catalogue with 10,000 positions,
// beside stepping the same statement alone on the catalogue's connection.
// BM_DrawBaseMap: the whole world drawn at 1920 × 1080 device pixels, beside the document
// renderer alone on the same document.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <optional>
#include <random>
#include <vector>

#include "app/assets.h"
#include "app/bench/bench_home.h"
#include "app/editor/editor.h"
#include "app/editor/startup.h"
#include "app/views/map/base_map.h"
#include "app/views/map/map_groups.h"
#include "app/views/map/map_view.h"
#include "catalog/lists.h"
#include "gui/div.h"
#include "gui/img.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/init.h"
#include "library/map_navigation.h"
#include "library/photo_list.h"
#include "library/testing/fake_host.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"
#include "ui/theme/palette.h"

namespace {

using photo_app::editor::Editor;
namespace library = photo_app::library;
namespace editor = photo_app::editor;
namespace catalog = photo_app::catalog;

// The positions go to ids 1, 11, 21 and so on, so kPlaced times 10 must not exceed kPhotos: with
// 10,000 placed the last id is 99,991.
constexpr int kPhotos = 100'000;
constexpr int kPlaced = 10'000;

// CPU time of the calling thread alone, in seconds. Waiting and work done on other threads do not
// count, so a busy machine disturbs it less than a wall clock would.
double thread_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Every tenth photo placed over Europe (latitude 36..70, longitude −10..40), clustered about
// some cities as holiday photos are.
void place_photos(catalog::Catalog& catalog) {
  // The fixed seed repeats the same draws on every run, so the groups, and with them the work
  // measured, stay comparable between runs.
  std::mt19937_64 rng(60);
  std::uniform_real_distribution<double> lat(36, 70), lon(-10, 40), near(-0.05, 0.05);
  std::vector<std::pair<double, double>> cities(60);
  for (auto& c : cities) c = {lat(rng), lon(rng)};
  // One transaction holds all 10,000 updates; without it SQLite would commit each of them by
  // itself.
  if (!catalog.connection().execute_batch("BEGIN")) std::abort();
  for (int i = 0; i < kPlaced; ++i) {
    auto update =
        catalog.connection().prepare("UPDATE photos SET lat = ?2, lon = ?3 WHERE id = ?1");
    if (!update) std::abort();
    const auto& c = cities[static_cast<std::size_t>(i) % cities.size()];
    // One photo in four lies anywhere in the area, 2,500 in all; the other 7,500 lie within 0.05
    // degrees of a city. As 60 is a multiple of 4, those fall about 45 of the 60 cities.
    const bool spread = i % 4 == 0;
    // The chained calls are evaluated left to right, so the latitude is drawn before the longitude
    // and the sequence of draws is fixed.
    update->bind(1, std::int64_t{i} * 10 + 1)
        .bind(2, spread ? lat(rng) : c.first + near(rng))
        .bind(3, spread ? lon(rng) : c.second + near(rng));
    // An update that matches no row still succeeds, so a wrong id does not stop here; it shows in
    // Session's count of the map points.
    if (!update->execute()) std::abort();
  }
  if (!catalog.connection().execute_batch("COMMIT")) std::abort();
}

// The member builds the library before the constructor's body opens its catalogue. That connection
// closes when the body ends, before a benchmark opens the catalogue again.
struct Home {
  photo_app::bench::BenchHome home{"map-bench", kPhotos};
  Home() {
    auto catalog = catalog::open_or_create_catalog(home.library);
    if (!catalog) std::abort();
    place_photos(*catalog);
  }
};

// Built on the first call and kept until the program ends, so the benchmarks that need the library
// share one costly set-up.
Home& shared_home() {
  static Home home;
  return home;
}

// Where the floor draws the candidate's markers.
struct FloorPin {
  // In pixels from the top left corner of the map, already moved from the group's centre to the
  // marker's corner.
  float left, top, side;
  bool many;
  std::string label;
};

// The window's root view. It draws either the real map view or the floor's plain tree from the
// same Editor, so both kinds of frame pass through the same window and the same entity.
struct MapStand {
  std::optional<gui::Entity<Editor>> editor;
  bool floor = false;
  std::vector<FloorPin> floor_pins;

  gui::AnyElement render(gui::Window& window, gui::Context<MapStand>& cx) {
    if (!floor) {
      return editor->update(cx, [&](Editor& e, gui::Context<Editor>& ecx) {
        return editor::map_view(e, window, ecx);
      });
    }
    // The floor reads the Editor without updating it, and takes its picture and map size from the
    // same state as the real view.
    const Editor& e = editor->read(cx);
    const auto& p = ui::theme::accent_palette(cx);
    const library::EditorState& s = e.state;
    gui::Div layer = gui::div().absolute().inset_0();
    if (e.map_picture) {
      layer = std::move(layer).child(gui::img(e.map_picture->picture)
                                         .absolute()
                                         .left(gui::px(0))
                                         .top(gui::px(0))
                                         .w(gui::px(s.map_size[0]))
                                         .h(gui::px(s.map_size[1])));
    }
    for (const FloorPin& f : floor_pins) {
      gui::Div pin = gui::div()
                         .absolute()
                         .left(gui::px(f.left))
                         .top(gui::px(f.top))
                         .w(gui::px(f.side))
                         .h(gui::px(f.side))
                         .rounded(gui::px(9999))
                         .border(2)
                         .border_color(p.panel)
                         .bg(p.text)
                         .flex()
                         .items_center()
                         .justify_center()
                         .text_color(p.panel);
      // A single pin is a bare dot; a group also carries its count, so that the floor pays for
      // shaping and painting text as well.
      if (f.many) {
        pin = std::move(pin)
                  .text_size(gui::px(12))
                  .line_height(gui::px(16))
                  .font_weight(600)
                  .child(gui::SharedString(f.label));
      }
      layer = std::move(layer).child(std::move(pin));
    }
    // The bar at the bottom takes 44 of the window's 1080 px, which leaves 1036 px for the map's
    // area.
    return gui::div()
        .size_full()
        .flex()
        .flex_col()
        .child(gui::div()
                   .relative()
                   .flex_grow(1)
                   .min_h(gui::px(0))
                   .overflow_hidden()
                   .bg(p.shadow)
                   .child(std::move(layer)))
        .child(gui::div().h(gui::px(44)).flex_shrink_0().bg(p.panel));
  }
};

// Brings one window to the state to be measured: library open, map mode, camera zoomed in, picture
// held and the floor's markers worked out. The window is declared after the app context, so it is
// destroyed first.
struct Session {
  gui::TestAppContext cx{photo_app::app_asset_source()};
  std::optional<gui::TestWindow<MapStand>> w;

  Session() {
    // The library has to exist before the Editor is created and told to open it.
    shared_home();
    ui::texts::set_current_language(0);
    gui::widgets::init(cx.app());
    ui::theme::install_brand_themes(cx.app());
    w.emplace(cx.open_window<MapStand>(
        gui::Size<gui::Pixels>{1920, 1080}, [&](gui::Window& window, gui::App& app) {
          return app.new_entity<MapStand>([&](gui::Context<MapStand>& scx) {
            MapStand s;
            s.editor = scx.new_entity<Editor>(
                [&](gui::Context<Editor>& ecx) { return Editor::create({}, window, ecx); });
            return s;
          });
        }));
    w->window().set_recording(false);
    cx.run_until_parked();
    in_editor([&](Editor& e, gui::Window& window, gui::Context<Editor>& ecx) {
      editor::on_open_main_window_library(e, window, ecx, shell::kOnLaunchLastDocument, {});
      if (!e.state.library) std::abort();
      e.state.mode = library::Mode::Map;
    });
    // The map gets its size and its first camera through drawing, so tasks and frames take turns
    // here. The check below aborts if four rounds did not position it.
    for (int i = 0; i < 4; ++i) {
      cx.run_until_parked();
      w->draw();
    }
    // Four doublings in from the fit, and the picture of that camera held.
    in_editor([&](Editor& e, gui::Window&, gui::Context<Editor>& ecx) {
      // A count of exactly kPlaced also proves that every update in place_photos found its row.
      if (!e.state.map_positioned || e.state.map_points->size() != kPlaced) std::abort();
      // Four doublings are a factor of 2 x 2 x 2 x 2 = 16.
      e.state.map_scale *= 16;
      ecx.notify();
    });
    cx.run_until(
        [&] {
          // Comparing the scales matters: the picture drawn for the first fit is already held and
          // would otherwise end the wait at once, leaving the new picture's arrival inside the
          // measured frames.
          cx.run_until_parked();
          w->draw();
          return !editor().map_render_pending && editor().map_picture &&
                 editor().map_picture->scale == editor().state.map_scale;
        },
        std::chrono::seconds(120));
    if (!editor().map_picture) std::abort();
    // The floor's markers: the candidate's groups at the places it draws them.
    const library::EditorState& s = editor().state;
    const auto groups = editor::group_pins(*s.map_points, s.map_scale);
    std::vector<FloorPin> pins;
    for (const editor::PinGroup& g : groups) {
      // Map coordinates become pixels about the middle of the view. With a scale of 100,000 and a
      // width of 1920, a group 0.001 to the right of the camera's centre lies at 960 + 100 = 1060,
      // and its 26 px marker starts at 1047.
      const double x = (g.centre.x - s.map_center[0]) * s.map_scale + s.map_size[0] / 2.0;
      const double y = (g.centre.y - s.map_center[1]) * s.map_scale + s.map_size[1] / 2.0;
      // The largest marker reaches 13 px from its centre, so one whose centre is more than 20 px
      // outside cannot touch the view.
      if (x < -20 || y < -20 || x > s.map_size[0] + 20 || y > s.map_size[1] + 20) continue;
      const bool many = g.ids.size() > 1;
      const float side = many ? 26 : 16;
      pins.push_back(
          {float(x) - side / 2, float(y) - side / 2, side, many, std::to_string(g.ids.size())});
    }
    // Taken before the vector is moved into the view below.
    visible = pins.size();
    (void)w->update([&](MapStand& v, gui::Window&, gui::Context<MapStand>&) {
      v.floor_pins = std::move(pins);
    });
  }

  // Runs f with the Editor, the window and the Editor's context, going through the root view's
  // update. References handed to f are for use during that call.
  template <class F>
  void in_editor(F&& f) {
    (void)w->update([&](MapStand& s, gui::Window& window, gui::Context<MapStand>& scx) {
      s.editor->update(scx, [&](Editor& e, gui::Context<Editor>& ecx) { f(e, window, ecx); });
    });
  }
  const Editor& editor() { return w->root().read(cx.app()).editor->read(cx.app()); }

  // Draws one frame of the chosen tree and returns its CPU seconds. Switching the tree and marking
  // the view as changed happen before the clock starts, so just the draw is timed.
  double frame(bool floor) {
    (void)w->update([&](MapStand& v, gui::Window&, gui::Context<MapStand>& scx) {
      v.floor = floor;
      scx.notify();
    });
    const double t0 = thread_seconds();
    w->draw();
    return thread_seconds() - t0;
  }
  std::size_t visible = 0;
};

// The benchmark's own time covers both frames of an iteration, so the counters are the figures to
// read. Totals of 0.30 s and 0.24 s over 60 iterations give 5 ms, 4 ms and a ratio of 1.25.
void BM_MapFrame(benchmark::State& state) {
  Session s;
  double candidate = 0, floor = 0;
  for (auto _ : state) {
    candidate += s.frame(false);
    floor += s.frame(true);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["frame_ms"] = candidate / n * 1e3;
  state.counters["floor_ms"] = floor / n * 1e3;
  state.counters["ratio"] = candidate / floor;
  state.counters["markers"] = static_cast<double>(s.visible);
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

// Runs without a window: the state, a fake host and a library on the shared catalogue are enough.
void BM_PinRecompute(benchmark::State& state) {
  shared_home();
  auto catalog = catalog::open_catalog(shared_home().home.library);
  if (!catalog) std::abort();
  library::EditorState s;
  library::testing::FakeHost host{s};
  s.library.emplace(library::fresh_library(std::move(*catalog), library::SortOrder::TakenNewest));
  library::Library& lib = *s.library;
  library::reload_sources(lib, host);
  if (lib.photos.size() != kPhotos) std::abort();
  double candidate = 0, floor = 0;
  std::size_t pins = 0;
  for (auto _ : state) {
    double t0 = thread_seconds();
    // Points held from the previous pass must not count as valid, or the pass would have nothing
    // to recompute.
    s.map_points_valid = false;
    library::recompute_map_points(s);
    candidate += thread_seconds() - t0;
    pins = s.map_points->size();
    t0 = thread_seconds();
    // The floor's time includes preparing the statement, not just stepping it.
    auto query = lib.catalog.connection().prepare(catalog::geotag_query);
    std::size_t rows = 0;
    // A false outer result ends the loop through its condition, an empty inner one through the
    // break; what remains is a row to count.
    while (auto row = catalog::next_geotag_row(*query)) {
      if (!*row) break;
      benchmark::DoNotOptimize((*row)->lat);
      ++rows;
    }
    floor += thread_seconds() - t0;
    benchmark::DoNotOptimize(rows);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["recompute_ms"] = candidate / n * 1e3;
  state.counters["floor_ms"] = floor / n * 1e3;
  state.counters["ratio"] = candidate / floor;
  state.counters["pins"] = static_cast<double>(pins);
}
BENCHMARK(BM_PinRecompute)->Unit(benchmark::kMillisecond)->Iterations(30);

// Times three things on the same request: the complete drawing, the building of the scene, and the
// renderer on that scene. The ratio sets the complete drawing against the renderer alone, so the
// scene's cost stays in it.
void BM_DrawBaseMap(benchmark::State& state) {
  const editor::BaseMapColours colours{{0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}};
  // The whole world's width across 1920 device pixels.
  const editor::BaseMapAsk ask = editor::base_map_ask({0.5, 0.5}, 1920, {1920, 1080}, 1, colours);
  const editor::WorldOutline& outline = editor::world_outline();
  // Built once ahead of the loop to prove that the request yields a scene; the loop then uses its
  // own scenes without testing them.
  const auto scene = editor::base_map_scene(ask.request, outline);
  if (!scene) std::abort();
  double candidate = 0, floor = 0, scene_build = 0;
  for (auto _ : state) {
    double t0 = thread_seconds();
    auto picture = editor::draw_base_map(ask.request, outline);
    candidate += thread_seconds() - t0;
    benchmark::DoNotOptimize(picture.get());
    t0 = thread_seconds();
    auto built = editor::base_map_scene(ask.request, outline);
    scene_build += thread_seconds() - t0;
    benchmark::DoNotOptimize(built->width);
    t0 = thread_seconds();
    document::Pixmap pixels = editor::render_base_map_scene(*built, colours.water);
    floor += thread_seconds() - t0;
    benchmark::DoNotOptimize(pixels.pixels.data());
  }
  // With 12 ms for the drawing, 2 ms for the scene and 8 ms for the renderer, the ratio is 1.5 and
  // 2 ms belong to neither part.
  const auto n = static_cast<double>(state.iterations());
  state.counters["draw_ms"] = candidate / n * 1e3;
  state.counters["scene_ms"] = scene_build / n * 1e3;
  state.counters["floor_ms"] = floor / n * 1e3;
  state.counters["ratio"] = candidate / floor;
}
BENCHMARK(BM_DrawBaseMap)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
