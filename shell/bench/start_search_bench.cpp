// A keystroke into the start screen's search in a 1920 x 1080 window, with 7 tasks, 7 samples
// and 20 recent files (the most the list keeps), each of which the query finds.
//
// BM_SearchKeystroke: each iteration types one more letter or takes one away ("t", "ta", "t"
// ...) and draws the frame that follows: the search and its order inside the render, layout,
// prepaint and paint as the window measures them. The floor, drawn in turn (the order swapped every
// pair) in the same run, is the same page with the hit rows as plain styled divs (no ids, focus,
// listeners or icons) and the hits worked out beforehand. Counters: frame_ms, floor_ms, ratio (the
// median of the pairs' ratios, with ratio_min, ratio_max and ratio_mean), the parts of the real
// frame and the UI thread's CPU time of each whole draw (the painter included). BM_SearchAlone: the
// search and its order over the same lists, outside any frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bench/paired.h"
#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/init.h"
#include "gui/widgets/input.h"
#include "shell/bench/start_bench.h"
#include "shell/core/app.h"
#include "shell/ui/home/start_parts.h"
#include "shell/ui/home/start_screen.h"
#include "shell/ui/home/start_search.h"
#include "shell/ui/tests/home_content.h"
#include "ui/bench/frames.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"
#include "ui/theme/palette.h"

namespace {

namespace fs = std::filesystem;
using gui::px;
using shell::home::view::StartScreen;

using shell_bench::kBenchApp;
using shell_bench::plain_text;

using shell_bench::thread_seconds;

// The searching page as the screen builds it (its root with the same listeners, the rail, the
// search field, the scrolling column, the idle tour), but with the hit rows and their group
// labels as plain styled divs: no ids, focus, listeners or icons, and the hits worked out
// beforehand.
struct PlainSearch {
  std::vector<shell::home::StartHit> hits;
  gui::Entity<StartScreen> screen;  // what the rail's items would select a page of
  std::optional<gui::Entity<gui::widgets::InputState>> input;
  std::optional<gui::Entity<ui::components::tour::Tour>> tour;
  gui::FocusHandle focus = gui::FocusHandle::create();
  gui::ScrollHandle scroll;

  gui::AnyElement render(gui::Window& window, gui::Context<PlainSearch>& cx) {
    const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
    if (!input) {
      input = gui::widgets::InputState::create(window, cx);
      input->update(cx, [](gui::widgets::InputState& s, gui::Context<gui::widgets::InputState>& c) {
        s.set_value("ta", c);
      });
      tour = cx.new_entity<ui::components::tour::Tour>(
          [](gui::Context<ui::components::tour::Tour>& c) {
            return ui::components::tour::Tour(c);
          });
    }
    gui::AnyElement rail = shell::home::view::build_nav_rail(
        shell::home::view::RailInput{
            .page = shell::home::view::Page::Home,
            .searching = true,
            .screen = screen,
            .icon = "icons/aperture.svg",
            .accent = p.accent,
            .brand_logo = false,
            .has_templates = false,
            .samples = 7,
            .has_guides = true,
        },
        window, cx);
    auto header =
        gui::div()
            .flex()
            .flex_wrap()
            .items_end()
            .justify_between()
            .gap(px(24))
            .mb(px(4))
            .child(gui::div()
                       .flex_grow(1)
                       .flex_shrink(1)
                       .flex_basis(gui::relative(0))
                       .min_w(px(260))
                       .flex()
                       .flex_col()
                       .gap(px(6))
                       .child(plain_text("What would you like to do?", 30, 36, 700, p.text))
                       .child(plain_text(
                           "Pick a task and Zorv Vantorra guides you through it, or start "
                           "from scratch.",
                           14, 20, 400, p.text_muted)))
            .child(shell::home::view::start_search_field(
                *input, shell::home::view::SearchPlaceholder::TasksFiles, window, cx));
    auto body = gui::div().mt(px(24)).flex().flex_col().gap(px(2));
    std::optional<shell::home::HitKind> group;
    for (const shell::home::StartHit& hit : hits) {
      if (group != hit.source) {
        group = hit.source;
        body = std::move(body).child(
            plain_text(hit.file ? "Your files" : "Start with a task", 12, 16, 600, p.text_muted)
                .pt(px(14))
                .pb(px(6))
                .px(px(8)));
      }
      body = std::move(body).child(
          gui::div()
              .h(px(44))
              .px(px(8))
              .flex()
              .items_center()
              .gap(px(10))
              .rounded(px(6))
              .child(gui::div().w(px(16)).h(px(16)).bg(p.text_muted))
              .child(gui::div()
                         .flex()
                         .flex_col()
                         .min_w(px(0))
                         .child(plain_text(hit.title, 13, 18, 600, p.text))
                         .child(plain_text(hit.detail, 12, 16, 400, p.text_muted))));
    }
    auto column = gui::div()
                      .w_full()
                      .max_w(px(1080))
                      .mx(gui::auto_len())
                      .pt(px(36))
                      .px(px(40))
                      .pb(px(40))
                      .flex()
                      .flex_col()
                      .child(std::move(header))
                      .child(std::move(gui::div().flex().flex_col().child(std::move(body))));
    return gui::div()
        .id("start-screen")
        .track_focus(focus)
        .key_context("StartScreen")
        .relative()
        .size_full()
        .flex()
        .flex_row()
        .bg(p.background)
        .text_color(p.text)
        .border(2)
        .border_color(gui::transparent_black())
        .drag_over<gui::ExternalPaths>(
            [&](gui::StyleRefinement s) { return std::move(s).border_color(p.accent); })
        .on_drop<gui::ExternalPaths>([](const gui::ExternalPaths&, gui::Window&, gui::App&) {})
        .on_key_down([](const gui::KeyDownEvent&, gui::Window&, gui::App&) {})
        .on_layout([](gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) {})
        .child(std::move(rail))
        .child(gui::div()
                   .id("start-main")
                   .flex_grow(1)
                   .flex_shrink(1)
                   .flex_basis(gui::relative(0))
                   .min_w(px(0))
                   .h_full()
                   .overflow_y_scroll()
                   .track_scroll(scroll)
                   .child(std::move(column)))
        .child(*tour);
  }
};

struct Session {
  gui::TestAppContext cx{std::make_unique<gui::widgets::IconAssets>()};
  std::string folder;
  std::optional<gui::TestWindow<StartScreen>> real;
  std::optional<gui::TestWindow<PlainSearch>> plain;
  bool longer = false;
  double layout_ms = 0, prepaint_ms = 0, paint_ms = 0, cpu_ms = 0, floor_cpu_ms = 0;

  Session() {
    shell::set_app(kBenchApp);
    ui::texts::set_current_language(0);
    gui::widgets::init(cx.app());
    ui::theme::install_brand_themes(cx.app());
    // Files that are there, so that the screen keeps listing them.
    folder = (fs::temp_directory_path() / "zv-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) folder = fs::temp_directory_path().string();
    auto content = std::make_shared<shell::home::testing::HomeContent>();
    content->task_count = 7;
    content->sample_count = 7;
    fs::create_directories(fs::path(folder) / "travel data");
    for (int i = 0; i < 20; ++i) {
      const fs::path file = fs::path(folder) / "travel data" / fmt::format("IMG_{:04}.jpg", i);
      std::ofstream(file) << "x";
      content->recent.push_back(file);
    }
    auto host = std::make_shared<shell::home::testing::HomeHost>();
    host->content = content;
    shell::set_host(cx.app(), host);
    real.emplace(cx.open_window<StartScreen>({1920, 1080}, [](gui::Window& w, gui::App& a) {
      auto search = gui::widgets::InputState::create(w, a);
      auto tour =
          a.new_entity<ui::components::tour::Tour>([](gui::Context<ui::components::tour::Tour>& c) {
            return ui::components::tour::Tour(c);
          });
      auto learn =
          a.new_entity<shell::learn::LearnPanel>([&](gui::Context<shell::learn::LearnPanel>& c) {
            return shell::learn::LearnPanel(w, c);
          });
      return a.new_entity<StartScreen>([&](gui::Context<StartScreen>& c) {
        return StartScreen(search, tour, learn, shell::home::view::SearchPlaceholder::TasksFiles, w,
                           c);
      });
    }));
    std::vector<shell::home::StartHit> hits = shell::home::view::start_search(
        "ta", content->tasks(), {}, content->recent_files(cx.app()));
    const gui::Entity<StartScreen> screen = real->root();
    plain.emplace(cx.open_window<PlainSearch>({1920, 1080}, [&](gui::Window&, gui::App& a) {
      return a.new_entity<PlainSearch>([&](gui::Context<PlainSearch>&) {
        return PlainSearch{.hits = std::move(hits), .screen = screen};
      });
    }));
    real->window().set_recording(false);
    plain->window().set_recording(false);
    type();
    cx.run_until_parked();
  }
  ~Session() {
    std::error_code ec;
    fs::remove_all(fs::path(folder) / "travel data", ec);
    fs::remove(folder, ec);
  }

  // One letter more or one less in the field; the screen redraws as for a typed key.
  void type() {
    longer = !longer;
    auto screen = real->root();
    auto input = screen.read(cx.app()).search_input;
    input.update(cx.app(),
                 [&](gui::widgets::InputState& s, gui::Context<gui::widgets::InputState>& c) {
                   s.set_value(longer ? "ta" : "t", c);
                 });
    screen.update(cx.app(), [](StartScreen&, gui::Context<StartScreen>& c) { c.notify(); });
  }

  template <class V>
  double draw(gui::TestWindow<V>& w, bool count) {
    const double t0 = thread_seconds();
    w.draw();
    (count ? cpu_ms : floor_cpu_ms) += 1e3 * (thread_seconds() - t0);
    const gui::FrameTimings& t = w.window().last_frame_timings();
    auto ms = [](gui::Duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    if (count) {
      layout_ms += ms(t.layout);
      prepaint_ms += ms(t.prepaint);
      paint_ms += ms(t.paint);
    }
    return (ms(t.layout) + ms(t.prepaint) + ms(t.paint)) / 1e3;
  }
  double frame(bool real_screen) {
    if (real_screen) {
      type();
      return draw(*real, true);
    }
    plain->window().refresh();
    return draw(*plain, false);
  }
};

void BM_SearchKeystroke(benchmark::State& state) {
  Session s;
  for (int i = 0; i < 5; ++i) {
    (void)s.frame(true);
    (void)s.frame(false);
  }
  s.layout_ms = s.prepaint_ms = s.paint_ms = s.cpu_ms = s.floor_cpu_ms = 0;
  // Each side out of line, so that a profiler can tell the two apart.
  base_bench::run_paired(
      state, "frame", [&]() __attribute__((noinline)) { return s.frame(true); },
      "floor", [&]() __attribute__((noinline)) { return s.frame(false); });
  const double n = static_cast<double>(state.iterations());
  state.counters["layout_ms"] = s.layout_ms / n;
  state.counters["prepaint_ms"] = s.prepaint_ms / n;
  state.counters["paint_ms"] = s.paint_ms / n;
  state.counters["cpu_ms"] = s.cpu_ms / n;
  state.counters["floor_cpu_ms"] = s.floor_cpu_ms / n;
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The search and its order alone, as one render runs them over the same lists.
void BM_SearchAlone(benchmark::State& state) {
  shell::home::testing::HomeContent content;
  content.task_count = 7;
  for (int i = 0; i < 20; ++i) {
    content.recent.push_back(fs::path("/tmp/zv-bench/travel data") /
                             fmt::format("IMG_{:04}.jpg", i));
  }
  const std::vector<shell::StartItem> tasks = content.tasks();
  bool longer = false;
  for (auto _ : state) {
    longer = !longer;
    auto hits = shell::home::view::start_search(longer ? "ta" : "t", tasks, {}, content.recent);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_SearchAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
