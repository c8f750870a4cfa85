// The window chrome's costs. A 1920 x 1080 frame of the title bar over a grid of 500 tiles
// against the grid alone (the logo cached after the first frame), and the first 24 px logo
// of ui/logo/logo.svg (parse, 1024 master, resampling, sharpening) against librsvg's own
// 1024 x 1024 render of the same SVG.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gui/app.h"
#include "gui/div.h"
#include "ui/bench/frames.h"
#include "ui/chrome/doc_title.h"
#include "ui/chrome/title_bar.h"
#include "ui/components/button.h"
#include "ui/logo/logo.h"
#include "ui/theme/palette.h"

namespace {

using gui::div;
using gui::px;

constexpr int kTiles = 500;

gui::Div grid(const ui::theme::AccentPalette& p) {
  // As a view lays out its grid: the rest of the column, its own content clipped.
  auto g = div()
               .flex_1()
               .min_h(px(0))
               .overflow_hidden()
               .flex()
               .flex_row()
               .flex_wrap()
               .gap(px(4))
               .p(px(4))
               .bg(p.background);
  for (int i = 0; i < kTiles; ++i) {
    g = std::move(g).child(div()
                               .w(px(72))
                               .h(px(72))
                               .rounded(px(4))
                               .bg(p.well)
                               .flex()
                               .items_end()
                               .p(px(4))
                               .text_size(px(11))
                               .text_color(p.text_muted)
                               .child(std::string("IMG_") + std::to_string(1000 + i)));
  }
  return g;
}

struct GridOnly {
  gui::AnyElement render(gui::Window&, gui::Context<GridOnly>& cx) {
    return div().size_full().flex().flex_col().child(grid(ui::theme::accent_palette(cx)));
  }
};

struct WithTitleBar {
  gui::AnyElement render(gui::Window&, gui::Context<WithTitleBar>& cx) {
    std::vector<gui::AnyElement> leading;
    leading.push_back(ui::chrome::DocTitle{.title = "Harbour at dawn.jpg",
                                           .detail = gui::SharedString("4 of 500"),
                                           .color = *gui::Hsla::from_hex("#2f7fc8")}
                          .into_element());
    std::vector<ui::components::overflow::OverflowItem> trailing;
    for (const char* label : {"Share", "Export", "Print"}) {
      trailing.push_back(
          {ui::components::button::Button{.id = label, .label = label}.into_element(),
           ui::components::menu::MenuEntry{.id = label, .label = label}});
    }
    return div()
        .size_full()
        .flex()
        .flex_col()
        .child(ui::chrome::TitleBar{.leading = std::move(leading),
                                    .trailing = std::move(trailing),
                                    .menu = true,
                                    .center_fixed = true}
                   .into_element())
        .child(grid(ui::theme::accent_palette(cx)));
  }
};

void BM_GridFrame(benchmark::State& state) {
  ui_bench::run_frames<GridOnly>(state);
}
void BM_TitleBarOverGridFrame(benchmark::State& state) {
  ui_bench::run_frames<WithTitleBar>(state);
}
BENCHMARK(BM_GridFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleBarOverGridFrame)->Unit(benchmark::kMillisecond);

const std::string& logo_text() {
  static const std::string text = [] {
    std::ifstream f(ZV_SOURCE_DIR "/ui/logo/logo.svg");
    return std::string(std::istreambuf_iterator<char>(f), {});
  }();
  return text;
}

// librsvg alone: parse and render the logo into a 1024 x 1024 Cairo surface.
void BM_RsvgRender1024(benchmark::State& state) {
  const std::string& svg = logo_text();
  for (auto _ : state) {
    RsvgHandle* h =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), nullptr);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 1024);
    cairo_t* cr = cairo_create(s);
    const RsvgRectangle viewport{0, 0, 1024, 1024};
    rsvg_handle_render_document(h, cr, &viewport, nullptr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s));
    cairo_surface_destroy(s);
    g_object_unref(h);
  }
}
BENCHMARK(BM_RsvgRender1024)->Unit(benchmark::kMillisecond);

// The first 24 px logo of an app: everything from the SVG text on, with a fresh cache.
void BM_FirstLogo24(benchmark::State& state) {
  gui::TestAppContext cx;
  gui::App& app = cx.app();
  for (auto _ : state) {
    app.set_global(ui::logo::BrandLogoCache{});
    app.global<ui::logo::BrandLogoCache>().state->source = logo_text();
    benchmark::DoNotOptimize(ui::logo::BrandLogo::image(24, app));
  }
}
BENCHMARK(BM_FirstLogo24)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
