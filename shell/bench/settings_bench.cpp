// The settings window on its General page, for a host that keeps recent documents and offers
// guides (both blocks, seven rows).
//
// BM_SettingsGeneralFrame: one frame of the settings window's content in a 760 x 540 window, in
// turn (the order swapped every pair) with one of a window of the same size holding the same title
// bar, column and rows built as plain styled divs (the floor: texts, boxes of the controls' and
// the chrome's sizes, no components), so that the machine's load falls on both alike. Counters:
// frame_ms and floor_ms (a frame's layout, prepaint and paint from the window's FrameTimings,
// mean), ratio (the median of the pairs' ratios, with ratio_min, ratio_max and ratio_mean), the
// settings frame's three parts, and the UI thread's CPU time of each whole draw (cpu_ms,
// floor_cpu_ms: the painter included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bench/paired.h"
#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/init.h"
#include "gui/widgets/theme.h"
#include "shell/bench/start_bench.h"
#include "shell/core/app.h"
#include "shell/ui/host.h"
#include "shell/ui/settings/settings.h"
#include "ui/bench/frames.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"

namespace {

using shell_bench::kBenchApp;

class Guides final : public shell::StartContent {
 public:
  void open_paths(std::vector<std::filesystem::path>, gui::Window&, gui::App&) override {}
  shell::learn::GuideList guides() const override {
    return std::make_shared<const std::vector<shell::learn::Guide>>();
  }
  bool can_open_path(const std::filesystem::path&) const override { return false; }
  bool offers_guides() const override { return true; }
};

class BenchHost final : public shell::DefaultHost {
 public:
  bool keeps_recent_documents(gui::App&) const override { return true; }
  bool has_recent_documents(gui::App&) const override { return true; }
  std::shared_ptr<shell::StartContent> start_content() const override {
    return std::make_shared<Guides>();
  }
};

// The floor: the page column, title and rows of the General page as plain divs.
gui::AnyElement plain_settings(gui::App& app) {
  const auto& theme = gui::widgets::Theme::global(app);
  const auto text = [](const char* t, float size) {
    return gui::div().text_size(gui::px(size)).child(std::string(t));
  };
  gui::Div nav = gui::div()
                     .flex()
                     .flex_col()
                     .flex_shrink_0()
                     .w(gui::px(200))
                     .h_full()
                     .p(gui::px(10))
                     .gap(gui::px(2))
                     .bg(theme.color("sidebar.background"))
                     .border_r(1)
                     .border_color(theme.color("sidebar.border"));
  for (const char* label : {"General", "Appearance", "About"}) {
    nav = std::move(nav).child(gui::div()
                                   .flex()
                                   .flex_row()
                                   .items_center()
                                   .gap(gui::px(10))
                                   .h(gui::px(32))
                                   .px(gui::px(10))
                                   .rounded(gui::px(6))
                                   .child(gui::div().size(gui::px(16)).bg(theme.color("border")))
                                   .child(text(label, 13)));
  }
  const auto row = [&](const char* title, const char* note, float control_width) {
    gui::Div label = gui::div().flex().flex_col().flex_1().gap(gui::px(2)).child(text(title, 13));
    if (note) label = std::move(label).child(text(note, 12));
    return gui::div()
        .flex()
        .flex_row()
        .items_center()
        .gap(gui::px(20))
        .px(gui::px(16))
        .py(gui::px(12))
        .border_b(1)
        .border_color(theme.color("border"))
        .child(std::move(label))
        .child(gui::div()
                   .w(gui::px(control_width))
                   .h(gui::px(28))
                   .rounded(gui::px(6))
                   .border_1()
                   .border_color(theme.color("border"))
                   .child(text("Choice", 13)));
  };
  const auto block = [&](gui::Div b) {
    return std::move(b)
        .flex()
        .flex_col()
        .border_1()
        .border_color(theme.color("border"))
        .rounded(gui::px(12));
  };
  gui::Div first =
      block(gui::div())
          .child(row("Language", "Changes apply at once.", 180))
          .child(row("When the app starts", nullptr, 180))
          .child(row("Recent documents",
                     "How many to list on the start screen and in the File menu.", 140));
  gui::Div second =
      block(gui::div())
          .child(row("Start in", "You can switch in the title bar at any time.", 150))
          .child(row("Show the guide when a task starts", nullptr, 36))
          .child(row("Replay the welcome and tour", "The short introduction to this app.", 90));
  // The title bar as the window's chrome lays it out: the logo and the title in the drag
  // area, an empty trailing row, the three caption buttons with their glyphs.
  gui::Div captions = gui::div().flex().flex_row().items_center().h_full().flex_shrink_0();
  for (int i = 0; i < 3; ++i) {
    captions = std::move(captions).child(
        gui::div()
            .w(gui::px(46))
            .h_full()
            .flex()
            .items_center()
            .justify_center()
            .child(gui::div().w(gui::px(10)).h(gui::px(1)).bg(theme.color("foreground"))));
  }
  gui::Div title_bar =
      gui::div()
          .flex()
          .flex_row()
          .items_center()
          .w_full()
          .h(gui::px(40))
          .flex_shrink_0()
          .border_b(1)
          .border_color(theme.color("title_bar.border"))
          .child(gui::div()
                     .flex()
                     .flex_row()
                     .items_center()
                     .flex_1()
                     .min_w(gui::px(0))
                     .h_full()
                     .pl(gui::px(8))
                     .pr(gui::px(6))
                     .child(gui::div().flex().flex_row().items_center().flex_1().h_full().child(
                         gui::div()
                             .px(gui::px(6))
                             .child(gui::div()
                                        .size(gui::px(16))
                                        .rounded(gui::px(4))
                                        .bg(theme.color("primary.background")))))
                     .child(gui::div()
                                .flex()
                                .flex_row()
                                .justify_center()
                                .px(gui::px(12))
                                .child(text("Settings", 13)))
                     .child(gui::div().flex().flex_row().gap(gui::px(4))))
          .child(std::move(captions));
  return gui::div()
      .size_full()
      .flex()
      .flex_col()
      .bg(theme.color("background"))
      .child(std::move(title_bar))
      .child(gui::div()
                 .flex()
                 .flex_row()
                 .flex_1()
                 .min_h(gui::px(0))
                 .child(std::move(nav))
                 .child(gui::div()
                            .id("floor-body")
                            .flex_1()
                            .overflow_y_scroll()
                            .child(gui::div()
                                       .flex()
                                       .flex_col()
                                       .max_w(gui::px(640))
                                       .px(gui::px(32))
                                       .py(gui::px(24))
                                       .gap(gui::px(16))
                                       .child(text("General", 18))
                                       .child(std::move(first))
                                       .child(std::move(second)))));
}

// The floor in a window of its own.
struct PlainSettings {
  gui::AnyElement render(gui::Window&, gui::Context<PlainSettings>& cx) {
    return plain_settings(cx);
  }
};

void BM_SettingsGeneralFrame(benchmark::State& state) {
  shell::set_app(kBenchApp);
  ui::texts::set_current_language(0);
  gui::TestAppContext cx(std::make_unique<gui::widgets::IconAssets>());
  gui::widgets::init(cx.app());
  ui::theme::install_brand_themes(cx.app());
  shell::set_host(cx.app(), std::make_shared<BenchHost>());
  auto real = cx.open_window<shell::settings::Settings>({760, 540}, [&](gui::Window& window,
                                                                        gui::App& app) {
    return app.new_entity<shell::settings::Settings>(
        [&](gui::Context<shell::settings::Settings>& scx) {
          return shell::settings::Settings(shell::host(app)->host_settings_pages(), window, scx);
        });
  });
  auto plain = cx.open_window<PlainSettings>({760, 540}, [](gui::Window&, gui::App& app) {
    return app.new_entity<PlainSettings>(
        [](gui::Context<PlainSettings>&) { return PlainSettings{}; });
  });
  // Element records are for tests' snapshots: a bench measures the frame without them.
  real.window().set_recording(false);
  plain.window().set_recording(false);
  cx.run_until_parked();
  double layout = 0, prepaint = 0, paint = 0, cpu_real = 0, cpu_floor = 0;
  // A frame's layout, prepaint and paint (the window's FrameTimings), in seconds; the
  // settings frame's parts are summed apart.
  const auto frame = [&](auto& w, bool candidate) {
    const double c0 = shell_bench::thread_seconds();
    w.draw();
    (candidate ? cpu_real : cpu_floor) += shell_bench::thread_seconds() - c0;
    const gui::FrameTimings& t = w.window().last_frame_timings();
    const auto ms = [](gui::Duration d) {
      return std::chrono::duration<double, std::milli>(d).count();
    };
    if (candidate) {
      layout += ms(t.layout);
      prepaint += ms(t.prepaint);
      paint += ms(t.paint);
    }
    return (ms(t.layout) + ms(t.prepaint) + ms(t.paint)) / 1e3;
  };
  for (int i = 0; i < 3; ++i) {
    (void)frame(real, true);
    (void)frame(plain, false);
  }
  layout = prepaint = paint = cpu_real = cpu_floor = 0;
  // Each side out of line, so that a profiler can tell the two apart.
  base_bench::run_paired(
      state, "frame", [&]() __attribute__((noinline)) { return frame(real, true); },
      "floor", [&]() __attribute__((noinline)) { return frame(plain, false); });
  const double n = static_cast<double>(state.iterations());
  state.counters["layout_ms"] = layout / n;
  state.counters["prepaint_ms"] = prepaint / n;
  state.counters["paint_ms"] = paint / n;
  state.counters["cpu_ms"] = cpu_real * 1e3 / n;
  state.counters["floor_cpu_ms"] = cpu_floor * 1e3 / n;
}
BENCHMARK(BM_SettingsGeneralFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
