// The start screen's Home page in a 1920 x 1080 window: the rail, the search field, 9 tasks (8
// shown), 10 sizes and the Custom card, the empty Recent section and 8 tools in two groups.
//
// BM_HomeFrame: one frame (layout, prepaint and paint as the window measures them) of the real
// screen, in turn (the order swapped every pair) with the same tree made of plain styled divs (no
// ids, focus, listeners or tooltips; each icon a plain square: the floor), so that the machine's
// load falls on both alike. Counters: frame_ms and floor_ms (means), ratio (the median of the
// pairs' ratios, with ratio_min, ratio_max and ratio_mean), the parts of the real frame (layout,
// prepaint, paint), and the UI thread's CPU time of each whole draw (cpu_ms, floor_cpu_ms: the
// painter included).
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "base/bench/paired.h"
#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/init.h"
#include "gui/widgets/input.h"
#include "gui/widgets/theme.h"
#include "shell/bench/start_bench.h"
#include "shell/core/app.h"
#include "shell/ui/home/start_screen.h"
#include "shell/ui/tests/home_content.h"
#include "ui/bench/frames.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"
#include "ui/theme/palette.h"

namespace {

using gui::px;
using shell::home::view::StartScreen;

using shell_bench::kBenchApp;
using shell_bench::plain_text;

using shell_bench::thread_seconds;

// The Home page's boxes and texts, styled as the real ones (the search field and the empty
// Recent section included), without anything interactive.
struct PlainHome {
  gui::AnyElement render(gui::Window&, gui::Context<PlainHome>& cx) {
    const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
    auto rail = shell_bench::plain_rail({"Home", "Samples", "Learn"}, p, cx);

    auto tasks = gui::div().grid_cols(4).gap(px(16));
    for (int i = 0; i < 8; ++i) {
      tasks = std::move(tasks).child(
          gui::div()
              .flex()
              .flex_col()
              .pt(px(10))
              .px(px(10))
              .pb(px(14))
              .rounded(px(16))
              .bg(p.surface)
              .child(gui::div()
                         .w(px(48))
                         .h(px(48))
                         .mt(px(4))
                         .mx(px(4))
                         .mb(px(12))
                         .flex()
                         .items_center()
                         .justify_center()
                         .rounded(px(12))
                         .bg(p.accent)
                         .child(gui::div().w(px(24)).h(px(24)).bg(p.on_accent)))
              .child(plain_text("task " + std::to_string(i + 1), 14, 19, 600, p.text).px(px(4)))
              .child(plain_text("What task " + std::to_string(i + 1) + " is for.", 12, 16, 400,
                                p.text_muted)
                         .px(px(4))));
    }
    // A section's title row, with its button's label at the end when there is one.
    const auto section_header = [&](const char* title, const char* trailing) {
      auto row = gui::div().flex().items_center().justify_between().mt(px(28)).mb(px(12)).child(
          plain_text(title, 15, 20, 600, p.text));
      if (trailing) row = std::move(row).child(plain_text(trailing, 12, 16, 500, p.text).px(px(8)));
      return row;
    };
    // A size's icon sits in a tinted 32 px box; a tool's stands alone, its margins making the
    // box.
    const auto small_card = [&](std::string title, std::string summary, bool boxed) {
      gui::Div icon = gui::div().w(px(16)).h(px(16)).bg(p.text_muted);
      if (boxed) {
        icon = gui::div()
                   .w(px(32))
                   .h(px(32))
                   .flex()
                   .items_center()
                   .justify_center()
                   .rounded(px(8))
                   .bg(p.well)
                   .child(std::move(icon));
      } else {
        icon = std::move(icon).m(px(8));
      }
      return gui::div()
          .flex()
          .items_center()
          .gap(px(10))
          .px(px(12))
          .py(px(10))
          .rounded(px(12))
          .border_1()
          .border_color(p.border)
          .child(std::move(icon))
          .child(gui::div()
                     .flex()
                     .flex_col()
                     .child(plain_text(std::move(title), 13, 18, 600, p.text))
                     .child(plain_text(std::move(summary), 12, 16, 400, p.text_muted)));
    };
    auto sizes = gui::div().grid_cols(5).gap(px(12));
    for (int i = 0; i < 10; ++i) {
      sizes = std::move(sizes).child(small_card("size " + std::to_string(i + 1),
                                                "What size " + std::to_string(i + 1) + " is for.",
                                                true));
    }
    sizes = std::move(sizes).child(small_card("Custom", "Any size", true));
    auto tools = gui::div().flex().flex_col().child(section_header("Tools", nullptr));
    for (int g = 0; g < 2; ++g) {
      auto cards = gui::div().grid_cols(4).gap(px(12)).mb(px(16));
      for (int i = 0; i < 4; ++i) {
        cards = std::move(cards).child(
            small_card("Tool " + std::to_string(i + 1), "Does one thing well.", false));
      }
      tools =
          std::move(tools)
              .child(
                  plain_text("Group " + std::to_string(g + 1), 12, 16, 600, p.text_muted).pb(px(8)))
              .child(std::move(cards));
    }
    auto column =
        gui::div()
            .w_full()
            .max_w(px(1080))
            .mx(gui::auto_len())
            .pt(px(36))
            .px(px(40))
            .pb(px(40))
            .flex()
            .flex_col()
            .child(
                gui::div()
                    .flex()
                    .flex_wrap()
                    .items_end()
                    .justify_between()
                    .gap(px(24))
                    .mb(px(4))
                    .child(gui::div()
                               .flex_1()
                               .min_w(px(260))
                               .flex()
                               .flex_col()
                               .gap(px(6))
                               .child(plain_text("What would you like to do?", 30, 36, 700, p.text))
                               .child(plain_text(
                                   "Pick a task and Zorv Vantorra guides you through it, or start "
                                   "from scratch.",
                                   14, 20, 400, p.text_muted)))
                    .child(gui::div()
                               .w(px(340))
                               .h(px(32))
                               .px(px(10))
                               .flex()
                               .items_center()
                               .gap(px(8))
                               .rounded(px(8))
                               .border_1()
                               .border_color(p.border)
                               .child(gui::div().w(px(14)).h(px(14)).bg(p.text_muted))
                               .child(plain_text("Search tasks, templates and files", 13, 18, 400,
                                                 p.text_muted)
                                          .flex_1())
                               .child(plain_text("Ctrl+K", 11, 16, 500, p.text_muted))))
            .child(section_header("Start with a task", "See all"))
            .child(std::move(tasks))
            .child(section_header("New", nullptr))
            .child(std::move(sizes))
            .child(section_header("Recent", "Open..."))
            .child(gui::div().rounded(px(12)).border_1().border_color(p.border).child(
                gui::div()
                    .w_full()
                    .flex()
                    .flex_col()
                    .items_center()
                    .gap(px(8))
                    .py(px(28))
                    .px(px(20))
                    .child(gui::div().w(px(44)).h(px(44)).mb(px(4)).rounded(px(12)).bg(p.well))
                    .child(plain_text("No recent files yet", 15, 20, 600, p.text))
                    .child(
                        plain_text("Files you open appear here. Drag a file here or press Ctrl+O.",
                                   13, 18, 400, p.text_muted)
                            .max_w(px(320)))))
            .child(std::move(tools));
    return gui::div()
        .size_full()
        .flex()
        .bg(p.background)
        .child(std::move(rail))
        .child(gui::div().id("main").flex_1().min_w(px(0)).h_full().overflow_y_scroll().child(
            std::move(column)));
  }
};

struct Session {
  gui::TestAppContext cx{std::make_unique<gui::widgets::IconAssets>()};
  std::optional<gui::TestWindow<StartScreen>> real;
  std::optional<gui::TestWindow<PlainHome>> plain;
  double layout_ms = 0, prepaint_ms = 0, paint_ms = 0, cpu_ms = 0, floor_cpu_ms = 0;

  Session() {
    shell::set_app(kBenchApp);
    ui::texts::set_current_language(0);
    gui::widgets::init(cx.app());
    ui::theme::install_brand_themes(cx.app());
    auto content = std::make_shared<shell::home::testing::HomeContent>();
    content->task_count = 9;
    content->size_count = 10;
    content->custom = true;
    content->tool_groups_sizes = {4, 4};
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
        return StartScreen(search, tour, learn,
                           shell::home::view::SearchPlaceholder::TasksTemplatesFiles, w, c);
      });
    }));
    plain.emplace(cx.open_window<PlainHome>({1920, 1080}, [](gui::Window&, gui::App& a) {
      return a.new_entity<PlainHome>([](gui::Context<PlainHome>&) { return PlainHome{}; });
    }));
    real->window().set_recording(false);
    plain->window().set_recording(false);
    cx.run_until_parked();
  }

  // One frame: its layout, prepaint and paint time as the window measures them (the
  // seconds answered), and the UI thread's CPU time for the whole draw, painter included.
  template <class V>
  double draw(gui::TestWindow<V>& w, bool count) {
    w.window().refresh();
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
  double frame(bool real_screen) { return real_screen ? draw(*real, true) : draw(*plain, false); }
};

void BM_HomeFrame(benchmark::State& state) {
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
BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
