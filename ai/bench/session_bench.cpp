// AI Connect's two views at 760 x 540: the approval dialog of a change with 100 preview items,
// and the AI Connect page with its status cache warm. Each is drawn in turn (the order swapped
// every pair) with a window of the same rows as plain styled divs (the floor), so that the
// machine's load falls on both alike. Counters: frame_ms and plain_ms (layout, prepaint and paint
// of a frame, mean), ratio (the median of the pairs' ratios, with ratio_min, ratio_max,
// ratio_mean).
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai/session/approval.h"
#include "ai/session/page.h"
#include "ai/session/session.h"
#include "base/bench/paired.h"
#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/init.h"
#include "gui/widgets/root.h"
#include "gui/widgets/theme.h"
#include "shell/core/app.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"

namespace {

const shell::AppInfo kBenchApp{
    .short_key = "photo", .name = "Zorv Vantorra", .app_id = "org.zorv.vantorra.bench"};

// Rows of text as plain divs: `rows` lines of 12 px text in a column (the dialog's).
struct PlainRows {
  std::vector<std::string> rows;
  gui::AnyElement render(gui::Window&, gui::Context<PlainRows>& cx) {
    const gui::widgets::Theme& theme = gui::widgets::Theme::global(cx);
    gui::Div column = gui::div().flex().flex_col().gap(gui::px(4));
    for (const std::string& row : rows) {
      column = std::move(column).child(gui::div()
                                           .px(gui::px(16))
                                           .py(gui::px(2))
                                           .text_size(gui::px(12))
                                           .line_height(gui::px(16))
                                           .text_color(theme.color("foreground"))
                                           .child(row));
    }
    return gui::AnyElement(std::move(column));
  }
};

// The page's rows as plain divs: bordered blocks of rows, each a title with its note beside a
// box of its control's size (0: none), or a box of text alone.
struct PlainPage {
  struct Row {
    std::string title;
    std::optional<std::string> note;
    float control_width = 0;
    bool text_only = false;
  };
  std::vector<std::vector<Row>> blocks;
  gui::AnyElement render(gui::Window&, gui::Context<PlainPage>& cx) {
    const gui::widgets::Theme& theme = gui::widgets::Theme::global(cx);
    const gui::Hsla border = theme.color("border");
    const auto text = [&](const std::string& t, float size, float line) {
      return gui::div()
          .text_size(gui::px(size))
          .line_height(gui::px(line))
          .text_color(theme.color("foreground"))
          .child(t);
    };
    gui::Div page = gui::div()
                        .id("plain")
                        .size_full()
                        .flex()
                        .flex_col()
                        .gap(gui::px(16))
                        .p(gui::px(24))
                        .bg(theme.color("background"));
    for (const std::vector<Row>& rows : blocks) {
      gui::Div block =
          gui::div().flex().flex_col().border_1().border_color(border).rounded(gui::px(12));
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        gui::Div row = gui::div().flex().flex_row().items_center().gap(gui::px(16)).px(gui::px(16));
        row = std::move(row).py(gui::px(12));
        if (i + 1 < rows.size()) row = std::move(row).border_b(1).border_color(border);
        if (r.text_only) {
          row = std::move(row).child(text(r.title, 12, 17));
        } else {
          gui::Div label = gui::div()
                               .flex()
                               .flex_col()
                               .flex_1()
                               .min_w(gui::px(0))
                               .gap(gui::px(2))
                               .child(text(r.title, 13, 18));
          if (r.note) label = std::move(label).child(text(*r.note, 12, 16));
          row = std::move(row).child(std::move(label));
          if (r.control_width > 0) {
            row = std::move(row).child(gui::div()
                                           .w(gui::px(r.control_width))
                                           .h(gui::px(28))
                                           .rounded(gui::px(6))
                                           .border_1()
                                           .border_color(border));
          }
        }
        block = std::move(block).child(std::move(row));
      }
      page = std::move(page).child(std::move(block));
    }
    return gui::AnyElement(std::move(page));
  }
};

// The page's blocks as the settings body shows them.
struct PageView {
  gui::AnyElement render(gui::Window& window, gui::Context<PageView>& cx) {
    return gui::div()
        .id("page")
        .size_full()
        .flex()
        .flex_col()
        .gap(gui::px(16))
        .p(gui::px(24))
        .overflow_y_scroll()
        .children(shell::ai::page::render_ai_connect_page(window, cx));
  }
};

struct Blank {
  gui::AnyElement render(gui::Window&, gui::Context<Blank>&) { return gui::div().size_full(); }
};

double ms(gui::Duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}
template <class V>
double frame(gui::TestWindow<V>& w) {
  w.window().refresh();
  w.draw();
  const gui::FrameTimings& t = w.window().last_frame_timings();
  return ms(t.layout) + ms(t.prepaint) + ms(t.paint);
}

// The page and its floor drawn in turn, the order swapped every pair (see base_bench::run_paired),
// each side out of line so that a profiler can tell the two apart.
template <class A, class B>
void alternate(benchmark::State& state, gui::TestWindow<A>& real, gui::TestWindow<B>& plain) {
  base_bench::run_paired(
      state, "frame", [&]() __attribute__((noinline)) { return frame(real) / 1e3; },
      "plain", [&]() __attribute__((noinline)) { return frame(plain) / 1e3; });
}

struct Bench {
  gui::TestAppContext cx{std::make_unique<gui::widgets::IconAssets>()};
  Bench() {
    shell::set_app(kBenchApp);
    ui::texts::set_current_language(0);
    gui::widgets::init(cx.app());
    ui::theme::install_brand_themes(cx.app());
  }
  template <class V>
  gui::TestWindow<V> open(V value) {
    auto w = cx.open_window<V>({760, 540}, [&](gui::Window&, gui::App& app) {
      return app.new_entity<V>([&](gui::Context<V>&) { return std::move(value); });
    });
    w.window().set_recording(false);
    return w;
  }
};

gui::TestWindow<gui::widgets::Root> root_window(Bench& bench) {
  auto w = bench.cx.open_window<gui::widgets::Root>({760, 540}, [](gui::Window& win, gui::App& a) {
    auto blank = a.new_entity<Blank>([](gui::Context<Blank>&) { return Blank{}; });
    return gui::widgets::Root::create(gui::AnyView::from(blank), win, a);
  });
  w.window().set_recording(false);
  return w;
}

void BM_ApprovalDialog100Previews(benchmark::State& state) {
  Bench bench;
  auto dialog = root_window(bench);
  shell::ai::ApprovalSummary summary;
  summary.title = "Rate, flag, label and keyword photos";
  summary.lines = {gui::SharedString("Photos: 100"), gui::SharedString("Rating: 4 stars"),
                   gui::SharedString("Keywords: beach, summer")};
  for (int i = 1; i <= 100; ++i) summary.preview.emplace_back(fmt::format("beach-{}.jpg", i));
  summary.document = gui::SharedString("Holiday");
  summary.undoable = true;
  auto channel = shell::ai::answer_channel();
  bench.cx.app().update([&](gui::App& app) {
    shell::ai::approval::open_approval_dialog(dialog.window(), app, std::move(summary),
                                              gui::SharedString("Claude"), channel.first, true);
  });
  bench.cx.run_until_parked();
  // The same rows: header (3), lines (3), 12 items and "more", the note, the buttons' row.
  std::vector<std::string> rows = {
      "Claude wants to do this", "Rate, flag, label and keyword photos",
      "Document: Holiday",       "Photos: 100",
      "Rating: 4 stars",         "Keywords: beach, summer"};
  for (int i = 1; i <= 12; ++i) rows.push_back(fmt::format("beach-{}.jpg", i));
  rows.push_back("and 88 more");
  rows.push_back("You can undo this afterwards with Undo.");
  rows.push_back("Don’t Allow   Allow for This Session   Allow Once");
  // The floor: the same rows as plain divs in a dialog of the same layer and width.
  auto plain = root_window(bench);
  bench.cx.app().update([&](gui::App& app) {
    gui::widgets::open_dialog(
        plain.window(), app,
        [rows = std::move(rows)](gui::widgets::Dialog d, gui::Window& w, gui::App& a) {
          auto view =
              a.new_entity<PlainRows>([&](gui::Context<PlainRows>&) { return PlainRows{rows}; });
          (void)w;
          return std::move(d).width(480).close_button(false).child(view);
        });
  });
  bench.cx.run_until_parked();
  alternate(state, dialog, plain);
}
BENCHMARK(BM_ApprovalDialog100Previews)->Unit(benchmark::kMillisecond);

void BM_AiConnectPageWarmCache(benchmark::State& state) {
  Bench bench;
  shell::ai::create_session(bench.cx.app());
  auto page = bench.open(PageView{});
  frame(page);  // fills the status cache; the clock stands, so it stays warm
  // The same rows: the intro, then each card's title, description and control, as plain divs.
  const std::string not_found = "Not found on this computer";
  std::vector<std::vector<PlainPage::Row>> blocks = {
      {{"Let an AI assistant on this computer, such as Claude or Codex, work with Zorv Vantorra. "
        "It can read the documents you have open and make the changes you approve.",
        std::nullopt, 0, true},
       {"On for this session",
        "Stays on until you turn it off or quit Zorv Vantorra. Turning it off disconnects at once.",
        36},
       {"Off", std::nullopt, 0}},
      {{"Assistants on this computer",
        "Set Up adds Zorv Vantorra to the assistant. Restart the assistant afterwards.", 0},
       {"Claude Desktop", not_found, 64},
       {"Codex", not_found, 64}},
      {{"Other assistants",
        "Copy the settings and paste them into any app that works with MCP servers.", 128}}};
  auto plain = bench.open(PlainPage{std::move(blocks)});
  alternate(state, page, plain);
}
BENCHMARK(BM_AiConnectPageWarmCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
