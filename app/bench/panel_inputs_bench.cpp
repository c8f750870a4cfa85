// A drag of 60 pointer moves on the develop panel's two pointer controls, on the Editor with a
// library's photo open for editing. Each iteration runs the drag four times, one after the
// other, so that the machine's load falls on all alike: through the control's window move
// listener (geometry, the commit as an Editor update, the update's effects) and as the
// library's commit alone with the same values, each followed at every move by the window's next
// frame and what it defers (the photo canvas's preview refresh); then both again without
// frames.
//
// BM_GradingWheelDrag: on_grading_wheel_move beside set_grading_wheel.
// BM_CurvePointDrag: on_curve_point_drag of the middle point beside set_curve_points.
// Counters (the best drag of each): listener_ms and commit_ms with their frames, ratio =
// listener / commit; bare_listener_ms, bare_commit_ms and bare_ratio the same without frames.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/bench/bench_home.h"
#include "app/bridge_mode.h"
#include "app/editor/editor.h"
#include "app/editor/panel_inputs.h"
#include "app/editor/startup.h"
#include "catalog/bench/catalog_fill.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/init.h"
#include "library/navigation.h"
#include "library/panel_edits.h"
#include "library/store.h"
#include "shell/core/app.h"
#include "shell/core/preferences.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"

namespace {

namespace fs = std::filesystem;
using photo_app::editor::Editor;
namespace library = photo_app::library;

constexpr int kMoves = 60;
constexpr gui::Bounds<> kWheel{{20, 20}, {128, 128}};
constexpr gui::Bounds<> kCurve{{200, 20}, {200, 100}};

// The Editor in its window with the home's library open and its one photo loaded.
struct Session {
  gui::TestAppContext cx;
  std::optional<gui::TestWindow<Editor>> w;

  Session() {
    ui::texts::set_current_language(0);
    gui::widgets::init(cx.app());
    ui::theme::install_brand_themes(cx.app());
    w.emplace(cx.open_window<Editor>({800, 600}, [&](gui::Window& window, gui::App& app) {
      return app.new_entity<Editor>(
          [&](gui::Context<Editor>& ecx) { return Editor::create({}, window, ecx); });
    }));
    w->window().set_recording(false);
    cx.run_until_parked();
    w->update(photo_app::bench::open_first_in_edit);
    cx.run_until_parked();
    if (!editor().state.loaded_photo) std::abort();
    // The commit must write: a drag that changes nothing would measure nothing.
    const std::size_t steps = editor().state.library->undo_stack.size();
    commit([](library::EditorState& st, library::LibraryHost& h) {
      library::set_grading_luminance(st, h, 10);
    });
    if (editor().state.library->undo_stack.size() != steps + 1) std::abort();
  }
  const Editor& editor() { return w->root().read(cx.app()); }
  gui::WeakEntity<Editor> weak() { return w->root().downgrade(); }
  // The library's commit alone, as one Editor update.
  template <class F>
  void commit(F&& f) {
    w->update([&](Editor& e, gui::Window& window, gui::Context<Editor>& ecx) {
      e.with_library(&window, ecx, f);
    });
  }
  // The frame after a move, and the Editor updates it defers.
  void next_frame() {
    w->window().refresh();
    w->draw();
    cx.run_until_parked();
  }
};

template <class Drag>
double seconds_of(Drag&& drag) {
  const auto t0 = std::chrono::steady_clock::now();
  drag();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Best {
  double listener = 1e9, commit = 1e9, bare_listener = 1e9, bare_commit = 1e9;
};

// One iteration's four drags, `listener(i)` and `commit(i)` running move i: both with the
// frame after each move (which goes first alternates between iterations), then both without.
template <class Listener, class Commit>
void drag_both_ways(Session& s, Best& best, bool listener_first, Listener&& listener,
                    Commit&& commit) {
  const auto framed = [&](auto& move) {
    return seconds_of([&] {
      for (int i = 0; i < kMoves; ++i) {
        move(i);
        s.next_frame();
      }
    });
  };
  const auto bare = [&](auto& move) {
    return seconds_of([&] {
      for (int i = 0; i < kMoves; ++i) move(i);
    });
  };
  if (listener_first) best.listener = std::min(best.listener, framed(listener));
  best.commit = std::min(best.commit, framed(commit));
  if (!listener_first) best.listener = std::min(best.listener, framed(listener));
  best.bare_listener = std::min(best.bare_listener, bare(listener));
  best.bare_commit = std::min(best.bare_commit, bare(commit));
}

void report(benchmark::State& state, const Best& best) {
  state.counters["listener_ms"] = best.listener * 1e3;
  state.counters["commit_ms"] = best.commit * 1e3;
  state.counters["ratio"] = best.listener / best.commit;
  state.counters["bare_listener_ms"] = best.bare_listener * 1e3;
  state.counters["bare_commit_ms"] = best.bare_commit * 1e3;
  state.counters["bare_ratio"] = best.bare_listener / best.bare_commit;
}

void BM_GradingWheelDrag(benchmark::State& state) {
  photo_app::bench::BenchHome home("panel-bench", 1);
  Session s;
  // A circle round the wheel's centre at 40 px, one point per move.
  std::array<gui::Point<>, kMoves> points;
  std::array<photo_app::editor::WheelValue, kMoves> values;
  for (int i = 0; i < kMoves; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kMoves;
    points[i] = {84 + 40 * std::cos(a), 84 - 40 * std::sin(a)};
    values[i] = photo_app::editor::wheel_value(kWheel, points[i]);
  }
  const photo_app::editor::WheelInputState wheel{
      std::make_shared<std::optional<gui::Bounds<>>>(kWheel), std::make_shared<bool>(true)};
  gui::Window& window = s.w->window();
  const gui::WeakEntity<Editor> weak = s.weak();
  Best best;
  bool listener_first = true;
  for (auto _ : state) {
    drag_both_ways(
        s, best, std::exchange(listener_first, !listener_first),
        [&](int i) {
          photo_app::editor::on_grading_wheel_move(weak, wheel, points[i], window, s.cx.app());
        },
        [&](int i) {
          s.commit([&](library::EditorState& st, library::LibraryHost& h) {
            library::set_grading_wheel(st, h, values[i].hue, values[i].amount);
          });
        });
  }
  report(state, best);
}
BENCHMARK(BM_GradingWheelDrag)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_CurvePointDrag(benchmark::State& state) {
  photo_app::bench::BenchHome home("panel-bench", 1);
  Session s;
  const settings::PointList start{{0, 0}, {0.5f, 0.5f}, {1, 1}};
  s.commit([&](library::EditorState& st, library::LibraryHost& h) {
    library::set_curve_points(st, h, start);
  });
  // The middle point swept from x 0.2 to 0.8 and back up and down.
  std::array<gui::Point<>, kMoves> points;
  std::array<settings::PointList, kMoves> lists;
  for (int i = 0; i < kMoves; ++i) {
    const float t = static_cast<float>(i) / (kMoves - 1);
    points[i] = {kCurve.origin.x + (0.2f + 0.6f * t) * kCurve.size.width,
                 kCurve.origin.y + (1 - (0.3f + 0.4f * t)) * kCurve.size.height};
    lists[i] = *photo_app::editor::curve_point_moved(
        start, 1, photo_app::editor::curve_position(kCurve, points[i]));
  }
  const photo_app::editor::CurveInputState curve{
      std::make_shared<std::optional<gui::Bounds<>>>(kCurve),
      std::make_shared<std::optional<std::size_t>>(1)};
  gui::Window& window = s.w->window();
  const gui::WeakEntity<Editor> weak = s.weak();
  Best best;
  bool listener_first = true;
  for (auto _ : state) {
    drag_both_ways(
        s, best, std::exchange(listener_first, !listener_first),
        [&](int i) {
          photo_app::editor::on_curve_point_drag(weak, curve, points[i], window, s.cx.app());
        },
        [&](int i) {
          s.commit([&](library::EditorState& st, library::LibraryHost& h) {
            library::set_curve_points(st, h, lists[i]);
          });
        });
  }
  report(state, best);
}
BENCHMARK(BM_CurvePointDrag)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
