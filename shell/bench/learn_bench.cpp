// The start screen's Learn page in a 1920 x 1080 window over thirteen guides shaped as the
// photo application's, their pictures decoded: the guide list (BM_LearnListFrame) and the
// page-wide article of a sectioned guide (BM_LearnArticleFrame).
//
// Each frame (layout, prepaint and paint as the window measures them) of the real screen is
// drawn in turn (the order swapped every pair) with the same tree made of plain styled divs (no
// ids, focus, listeners, tooltips or icons, the same pictures: the floor), so that the machine's
// load falls on both alike. Counters: frame_ms and floor_ms (means) and ratio (the median of the
// pairs' ratios, with ratio_min, ratio_max and ratio_mean).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bench/paired.h"
#include "gui/div.h"
#include "gui/img.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/init.h"
#include "gui/widgets/input.h"
#include "gui/widgets/theme.h"
#include "shell/bench/start_bench.h"
#include "shell/core/app.h"
#include "shell/ui/home/start_screen.h"
#include "shell/ui/learn/guide_article.h"
#include "shell/ui/tests/home_content.h"
#include "shell/ui/tests/learn_content.h"
#include "ui/bench/frames.h"
#include "ui/components/tour.h"
#include "ui/display_image.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"
#include "ui/theme/palette.h"

namespace {

using gui::px;
using shell::home::view::StartScreen;
using shell::learn::Guide;

using shell_bench::kBenchApp;
using shell_bench::plain_text;

// A styled box without content, for text that arrives as an element rather than a string:
// PlainArticle adds the result of `shown` as its child. `size` and `line` are pixels; strings
// without highlights go through `plain_text`, which takes the same style values.
gui::Div styled(float size, float line, float weight, gui::Hsla colour) {
  return gui::div().text_size(px(size)).line_height(px(line)).font_weight(weight).text_color(
      colour);
}

using Pictures = std::vector<std::shared_ptr<const gui::RenderImage>>;

// The rail, the page column and a page body, as the start screen lays them out.
gui::AnyElement plain_page(gui::Div body, const ui::theme::AccentPalette& p, gui::App& app) {
  // `body` is taken by value and moved into the column, so callers hand over their finished tree.
  // The labels give the rail the same three entries whichever page is being drawn.
  auto rail = shell_bench::plain_rail({"Home", "Samples", "Learn"}, p, app);
  // Full width up to 1080 px, with automatic side margins that centre the column in whatever width
  // the rail leaves. The padding sits inside the column, so the page bodies set no outer spacing
  // of their own.
  auto column = gui::div()
                    .w_full()
                    .max_w(px(1080))
                    .mx(gui::auto_len())
                    .pt(px(36))
                    .px(px(40))
                    .pb(px(40))
                    .flex()
                    .flex_col()
                    // The page's body and the panel's place in it, as the start screen nests them.
                    .child(gui::div().flex().flex_col().child(
                        gui::div().flex().flex_col().child(std::move(body))));
  // The scrolling box takes the width beside the rail. Its minimum width of 0 lets it become
  // narrower than its content; without that, a long unbroken row could push it past the window's
  // edge.
  return gui::AnyElement(
      gui::div()
          .size_full()
          .flex()
          .bg(p.background)
          .child(std::move(rail))
          .child(gui::div().id("main").flex_1().min_w(px(0)).h_full().overflow_y_scroll().child(
              std::move(column))));
}

// Where the real tree draws an icon: a square of its size.
gui::Div mark(float size, gui::Hsla colour) {
  // Shrinking is off because the squares sit in flex rows beside text: a long title would
  // otherwise squeeze the square and change the row's layout.
  return gui::div().w(px(size)).h(px(size)).flex_shrink_0().bg(colour);
}

// One square and one short label in a row. The label is moved on into the text, so a temporary
// string costs no second copy here.
gui::Div plain_fact(std::string label, const ui::theme::AccentPalette& p) {
  return gui::div()
      .flex()
      .items_center()
      .gap(px(4))
      .child(mark(14, p.text_faint))
      .child(plain_text(std::move(label), 12, 16, 400, p.text_muted));
}

// The two labels are fixed and not worked out from a guide, so each card and the article head
// carry the same amount of text. The row may wrap: 12 px separate the facts side by side, 2 px
// separate wrapped lines.
gui::Div plain_facts(const ui::theme::AccentPalette& p) {
  return gui::div()
      .flex()
      .flex_wrap()
      .items_center()
      .gap_x(px(12))
      .gap_y(px(2))
      .child(plain_fact("1 min read", p))
      .child(plain_fact("4 steps", p));
}

// The caller sets the outer size, either by width and aspect ratio or by fixed width and height,
// and the corner radius. The picture fills that box.
gui::Div plain_frame(const std::shared_ptr<const gui::RenderImage>& picture,
                     const ui::theme::AccentPalette& p) {
  // Cover scales the picture until it fills the box and cuts off the excess, so a picture of
  // another shape is cropped, not stretched. Clipping keeps the excess inside the frame, and the
  // fixed shrink factor keeps a thumbnail's width beside long text.
  return gui::div().flex_shrink_0().overflow_hidden().bg(p.well).child(
      gui::img(picture).size_full().object_fit(gui::ObjectFit::Cover));
}

// The floor for the guide list. `pictures[i]` belongs to `guides[i]`, so both vectors need the
// same length and order. Session fills the struct by position, so the order of these two members
// matters as well.
struct PlainList {
  std::vector<Guide> guides;
  Pictures pictures;

  // Builds the whole tree anew from the two vectors on each call and changes neither. The loop
  // expects the guides without a section first and then the guides of each section next to each
  // other, because it makes a single pass and starts a heading whenever the section changes.
  gui::AnyElement render(gui::Window&, gui::Context<PlainList>& cx) {
    const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
    // The page head: title and subtitle on the left, and on the right an empty bordered box of 300
    // x 32 px in the place of the search field.
    auto body = gui::div().flex().flex_col().child(
        gui::div()
            .flex()
            .flex_wrap()
            .items_end()
            .justify_between()
            .gap(px(24))
            .mb(px(8))
            .child(gui::div()
                       .flex_1()
                       .flex()
                       .flex_col()
                       .gap(px(6))
                       .child(plain_text("Learn Zorv Vantorra", 22, 28, 650, p.text))
                       .child(plain_text("Short guides with steps you can follow in the app.", 14,
                                         20, 400, p.text_muted)))
            .child(
                gui::div().w(px(300)).h(px(32)).rounded(px(6)).border_1().border_color(p.border)));
    // `list` collects finished parts in page order. `start` and `cards` are grids still being
    // filled, and they join `list` only once the loop knows that they are complete.
    auto list = gui::div().mt(px(24)).w_full().flex().flex_col();
    auto start = gui::div().grid_cols(4).gap(px(16));
    // The section of the latest heading; empty until the first guide with a section is met, which
    // is how the loop recognises the moment to place the start grid.
    std::optional<std::string> section;
    gui::Div cards = gui::div();
    // True while `cards` holds a section's grid that has not yet been added to `list`. It stops
    // the first heading from adding the empty div that `cards` starts as.
    bool open = false;
    for (std::size_t i = 0; i < guides.size(); ++i) {
      const Guide& g = guides[i];
      // Guides without a section become tall cards in the four-column start grid. Their number is
      // the place in the whole list, which also numbers the grid from 1 because these guides come
      // first.
      if (!g.section) {
        start = std::move(start).child(
            gui::div()
                .flex()
                .flex_col()
                .overflow_hidden()
                .rounded(px(12))
                .bg(p.surface)
                .child(plain_frame(pictures[i], p).w_full().aspect_ratio(1.6f))
                .child(gui::div()
                           .flex_1()
                           .p(px(14))
                           .flex()
                           .flex_col()
                           .gap(px(6))
                           .child(gui::div()
                                      .flex()
                                      .gap(px(8))
                                      .child(plain_text(std::to_string(i + 1), 12, 16, 600,
                                                        p.text_muted)
                                                 .w(px(20))
                                                 .h(px(20))
                                                 .rounded(px(9999))
                                                 .bg(p.pressed_overlay))
                                      .child(plain_text(g.title, 13, 18, 600, p.text).flex_1()))
                           .child(plain_text(g.summary, 12, 16, 400, p.text_muted))
                           .child(plain_facts(p))));
        continue;
      }
      // For guides with the sections none, none, A, A, B: index 2 places the start grid and the
      // heading A, index 3 only adds a card, index 4 adds A's finished grid and then the heading
      // B. B's grid is added after the loop.
      if (g.section != section) {
        // The previous section's grid has to go in before the new heading, or its cards would
        // appear under the wrong title.
        if (open) list = std::move(list).child(std::move(cards));
        // Holds only at the first guide with a section. The test must stay ahead of the assignment
        // to `section` below, after which it could not be true again.
        if (!section) {
          list = std::move(list)
                     .child(gui::div()
                                .mb(px(12))
                                .flex()
                                .items_center()
                                .justify_between()
                                .child(plain_text("Start here", 15, 20, 600, p.text))
                                .child(plain_text("0 of 4 read", 12, 16, 400, p.text_muted)))
                     .child(std::move(start));
          // `start` has just been moved from; a new div puts it back into a known state.
          start = gui::div();
        }
        section = g.section;
        list =
            std::move(list).child(plain_text(*section, 15, 20, 600, p.text).mt(px(28)).mb(px(12)));
        // Replaces the grid that was moved into `list` above, so that the new section starts
        // without cards.
        cards = gui::div().grid_cols(2).gap(px(12));
        open = true;
      }
      // A section's card is a row: a thumbnail of 112 x 70 px, the same 1.6 shape as the start
      // cards' pictures, with the texts taking the remaining width.
      cards = std::move(cards).child(
          gui::div()
              .flex()
              .items_start()
              .gap(px(14))
              .p(px(10))
              .rounded(px(12))
              .bg(p.surface)
              .child(plain_frame(pictures[i], p).w(px(112)).h(px(70)).rounded(px(8)))
              .child(gui::div()
                         .flex_1()
                         .py(px(2))
                         .flex()
                         .flex_col()
                         .gap(px(4))
                         .child(plain_text(g.title, 13, 18, 600, p.text))
                         .child(plain_text(g.summary, 12, 16, 400, p.text_muted))
                         .child(plain_facts(p))));
    }
    // The loop adds a grid only when the next section begins, so the last one is still waiting
    // here.
    if (open) list = std::move(list).child(std::move(cards));
    return plain_page(std::move(body).child(std::move(list)), p, cx);
  }
};

// The floor for the article page. `open` is a zero-based index: 10 is the eleventh guide, as the
// fixed label "Guide 11 of 13" says. That guide must have a section and a neighbour on either
// side, since `render` reads `*g.section`, `guides[open - 1]` and `guides[open + 1]` unchecked.
struct PlainArticle {
  std::vector<Guide> guides;
  Pictures pictures;
  // Session sets only the first two members, so this default decides which guide is drawn. It has
  // to be the guide whose id BM_LearnArticleFrame gives the real screen, or the two sides would
  // lay out different articles.
  std::size_t open = 10;

  gui::AnyElement render(gui::Window&, gui::Context<PlainArticle>& cx) {
    const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
    const Guide& g = guides[open];
    // Text with highlighted runs, prepared by the same `highlighted_text` function from the
    // `shell::learn` namespace on each render, so the floor includes the cost of splitting the
    // text as well as laying it out.
    const auto shown = [&](std::string_view t) {
      auto h = shell::learn::highlighted_text(t, p.pressed_overlay);
      return gui::AnyElement(gui::styled_text(std::move(h.text), std::move(h.highlights)));
    };
    auto body = gui::div().w_full().flex().flex_col().gap(px(16));
    // Each block holds one of several types, and the `get_if` chain picks the one that is present.
    // A block of a type other than the three below adds nothing to the body.
    for (const auto& block : g.body) {
      if (const auto* para = std::get_if<shell::learn::Paragraph>(&block)) {
        body = std::move(body).child(styled(14, 22, 400, p.text).child(shown(para->text)));
      } else if (const auto* steps = std::get_if<shell::learn::Steps>(&block)) {
        // The numbering comes from the index within this block, so a second block of steps in the
        // same guide begins at 1 again.
        auto column = gui::div().flex().flex_col().gap(px(12));
        for (std::size_t i = 0; i < steps->texts.size(); ++i) {
          column = std::move(column).child(
              gui::div()
                  .flex()
                  .items_start()
                  .gap(px(12))
                  .child(plain_text(std::to_string(i + 1), 12, 16, 600, p.text)
                             .w(px(22))
                             .h(px(22))
                             .rounded(px(9999))
                             .bg(p.pressed_overlay))
                  .child(styled(14, 22, 400, p.text).flex_1().child(shown(steps->texts[i]))));
        }
        body = std::move(body).child(std::move(column));
      } else if (const auto* tip = std::get_if<shell::learn::Tip>(&block)) {
        // The square keeps its 16 px while the text column grows into the rest of the row. The
        // heading is fixed; only the text below it comes from the guide.
        body = std::move(body).child(
            gui::div()
                .flex()
                .gap(px(10))
                .px(px(14))
                .py(px(12))
                .rounded(px(8))
                .bg(p.warning_tint)
                .child(mark(16, p.warning))
                .child(gui::div()
                           .flex_grow(1)
                           .flex()
                           .flex_col()
                           .gap(px(2))
                           .child(plain_text("Good to know", 13, 18, 600, p.text))
                           .child(styled(13, 20, 400, p.text).child(shown(tip->text)))));
      }
    }
    // The card for the guide before or after the open one. Both have the same build, with the
    // square ahead of the label, and differ only in label and title.
    const auto neighbour = [&](const Guide& n, const char* label) {
      return gui::div()
          .flex()
          .flex_col()
          .gap(px(2))
          .px(px(14))
          .py(px(10))
          .rounded(px(12))
          .border_1()
          .border_color(p.border)
          .child(gui::div()
                     .flex()
                     .items_center()
                     .gap(px(4))
                     .child(mark(14, p.text_muted))
                     .child(plain_text(label, 12, 16, 400, p.text_muted)))
          .child(plain_text(n.title, 13, 18, 600, p.text));
    };
    // The side column's list of guides in the open guide's section. The open guide is among them
    // and gets the same row as the others.
    auto rows = gui::div().flex().flex_col().gap(px(2));
    for (const Guide& other : guides) {
      if (other.section != g.section) continue;
      rows = std::move(rows).child(gui::div()
                                       .flex()
                                       .items_center()
                                       .gap(px(8))
                                       .px(px(8))
                                       .py(px(6))
                                       .rounded(px(6))
                                       .child(mark(14, p.text_faint))
                                       .child(plain_text(other.title, 13, 18, 400, p.text)));
    }
    // Two columns under the "All guides" row: the text grows to at most 640 px, while the side
    // column stays at 264 px because it may not shrink. With the 40 px gap they take up to 944 px.
    auto article =
        gui::div()
            .w_full()
            .flex()
            .flex_col()
            .gap(px(20))
            .child(gui::div()
                       .flex()
                       .items_center()
                       .justify_between()
                       .child(gui::div()
                                  .flex()
                                  .items_center()
                                  .gap(px(4))
                                  .h(px(28))
                                  .px(px(8))
                                  .child(mark(16, p.text))
                                  .child(plain_text("All guides", 13, 18, 400, p.text)))
                       .child(plain_text("Guide 11 of 13", 12, 16, 400, p.text_muted)))
            .child(
                gui::div()
                    .w_full()
                    .flex()
                    .items_start()
                    .gap(px(40))
                    .child(gui::div()
                               .flex_grow(1)
                               .max_w(px(640))
                               .flex()
                               .flex_col()
                               .gap(px(24))
                               .child(gui::div()
                                          .flex()
                                          .flex_col()
                                          .gap(px(8))
                                          .child(plain_text(*g.section, 12, 16, 600, p.text_muted))
                                          .child(plain_text(g.title, 22, 28, 650, p.text))
                                          .child(plain_text(g.summary, 14, 20, 400, p.text_muted))
                                          .child(plain_facts(p).mt(px(4))))
                               .child(std::move(body))
                               .child(gui::div()
                                          .grid_cols(2)
                                          .gap(px(12))
                                          .mt(px(32))
                                          .pt(px(20))
                                          .border_t(1)
                                          .border_color(p.border)
                                          .child(neighbour(guides[open - 1], "Previous"))
                                          .child(neighbour(guides[open + 1], "Next"))))
                    .child(
                        gui::div()
                            .w(px(264))
                            .flex_shrink_0()
                            .flex()
                            .flex_col()
                            .gap(px(20))
                            .child(gui::div()
                                       .flex()
                                       .flex_col()
                                       .gap(px(16))
                                       .child(plain_frame(pictures[open], p)
                                                  .w_full()
                                                  .aspect_ratio(1.6f)
                                                  .rounded(px(12)))
                                       .child(gui::div()
                                                  .flex()
                                                  .flex_col()
                                                  .gap(px(6))
                                                  .child(plain_text("Show me", 13, 18, 500,
                                                                    p.on_accent)
                                                             .h(px(32))
                                                             .px(px(12))
                                                             .rounded(px(6))
                                                             .bg(p.accent))
                                                  .child(plain_text("Opens a file to practise on.",
                                                                    12, 16, 400, p.text_muted))))
                            .child(gui::div()
                                       .flex()
                                       .flex_col()
                                       .gap(px(6))
                                       .child(plain_text(*g.section, 12, 16, 600, p.text_muted))
                                       .child(std::move(rows)))));
    return plain_page(std::move(article), p, cx);
  }
};

// A practice that does nothing when run. Session gives one to each guide of the content, and
// PlainArticle draws a "Show me" button on its side.
struct ShowMe final : shell::learn::GuidePractice {
  void run(gui::Window&, gui::App&) const override {}
};

// Both windows of a pair, living in one test application. `Plain` is the floor's view, PlainList
// or PlainArticle. `cx` is declared first and is therefore destroyed last, after the windows
// opened from it. The windows are optional because they can be opened only once the constructor's
// body has set up the application.
template <class Plain>
struct Session {
  gui::TestAppContext cx{std::make_unique<gui::widgets::IconAssets>()};
  std::optional<gui::TestWindow<StartScreen>> real;
  std::optional<gui::TestWindow<Plain>> plain;

  // `open` is the id of the guide to show, or empty for the list. The language, themes and host
  // are all set before the first window opens, so both views are built under the same conditions.
  explicit Session(std::optional<std::string> open) {
    shell::set_app(kBenchApp);
    ui::texts::set_current_language(0);
    gui::widgets::init(cx.app());
    ui::theme::install_brand_themes(cx.app());
    auto content = std::make_shared<shell::learn::testing::LearnContent>();
    // Must come before the list is copied into `kept` below: the copy would otherwise hold guides
    // without a practice.
    for (auto& g : content->list) g.practice = std::make_shared<ShowMe>();
    // Kept and handed out as the application's host keeps its guides.
    content->kept = std::make_shared<const std::vector<Guide>>(content->list);
    auto host = std::make_shared<shell::home::testing::HomeHost>();
    host->content = content;
    shell::set_host(cx.app(), host);
    real.emplace(cx.open_window<StartScreen>({1920, 1080}, [&](gui::Window& w, gui::App& a) {
      // The screen is switched to the Learn page inside the builder, before it is handed to the
      // window, so the window does not receive it on another page.
      auto screen = shell::home::view::new_start_screen(
          w, a, shell::home::view::SearchPlaceholder::TasksTemplatesFiles);
      screen.update(a, [&](StartScreen& s, gui::Context<StartScreen>& c) {
        s.page = shell::home::view::Page::Learn;
        s.learn_panel.update(
            c, [&](shell::learn::LearnPanel& panel, gui::Context<shell::learn::LearnPanel>&) {
              // An empty value leaves the panel on the guide list; an id opens that guide's
              // article.
              panel.open_guide_id = open;
            });
      });
      return screen;
    }));
    Pictures pictures;
    // Decoded once, in list order, so that index i matches in both vectors and the floor's frames
    // spend no time on decoding. Each guide needs a picture, because the pointer is dereferenced
    // without a check.
    for (const Guide& g : content->list) pictures.push_back(ui::decode_image_bytes(*g.picture));
    plain.emplace(cx.open_window<Plain>({1920, 1080}, [&](gui::Window&, gui::App& a) {
      return a.new_entity<Plain>([&](gui::Context<Plain>&) {
        // Filled by position, so a type used as `Plain` must begin with the guides and then the
        // pictures. The guides are copied; the copied picture vector shares the decoded images
        // through its pointers.
        return Plain{content->list, pictures};
      });
    }));
    // Set the same way on both windows, so that recording cannot weigh on one side of the pair
    // only.
    real->window().set_recording(false);
    plain->window().set_recording(false);
    // The first frames measure the page and decode the pictures.
    cx.run_until_parked();
  }

  // Draws one frame and answers its time in seconds. The order matters: the refresh asks for a new
  // frame although nothing has changed, and the timings are read after the draw because they
  // describe the latest frame.
  template <class V>
  static double draw(gui::TestWindow<V>& w) {
    w.window().refresh();
    w.draw();
    const gui::FrameTimings& t = w.window().last_frame_timings();
    // Converts to fractional milliseconds, so parts shorter than a millisecond are kept. Layout
    // 1.2, prepaint 0.3 and paint 0.5 add up to 2.0 ms, answered as 0.002.
    auto ms = [](gui::Duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    return (ms(t.layout) + ms(t.prepaint) + ms(t.paint)) / 1e3;
  }
  // Chooses the side to draw. Both optionals are filled by the constructor, so they can be
  // dereferenced here without a check.
  double frame(bool real_screen) { return real_screen ? draw(*real) : draw(*plain); }
};

// Shared body of both benchmarks: builds the session, warms it up, then hands the paired runner
// one callable per side, each answering a frame's seconds.
template <class Plain>
void run(benchmark::State& state, std::optional<std::string> open) {
  // Built once per call and ahead of the paired run, so opening the windows and decoding the
  // pictures stay out of the measured frames.
  Session<Plain> s(std::move(open));
  // Five frames of each side are drawn and their times dropped, so that work done only in the
  // first frames does not count towards the means or ratios.
  for (int i = 0; i < 5; ++i) {
    (void)s.frame(true);
    (void)s.frame(false);
  }
  // Each side out of line, so that a profiler can tell the two apart.
  base_bench::run_paired(
      state, "frame", [&]() __attribute__((noinline)) { return s.frame(true); },
      "floor", [&]() __attribute__((noinline)) { return s.frame(false); });
}

// No guide is open, so the real panel shows its list, matched by PlainList.
void BM_LearnListFrame(benchmark::State& state) {
  run<PlainList>(state, std::nullopt);
}
// The id must name the guide at PlainArticle's `open` index.
void BM_LearnArticleFrame(benchmark::State& state) {
  run<PlainArticle>(state, "crop");
}
// Results are shown in milliseconds although the frames answer seconds. Google Benchmark repeats
// the loop until at least two seconds have been measured, which gives the median ratio many pairs
// to draw on.
BENCHMARK(BM_LearnListFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LearnArticleFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// Expands to the program's `main`, which runs the benchmarks registered above and accepts the
// library's command-line options, such as a name filter to run only one of the two.
BENCHMARK_MAIN();
