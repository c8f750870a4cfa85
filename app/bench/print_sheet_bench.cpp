// The print sheet in the dialog layer of a 1920 x 1080 window, four photos per page with their
// thumbnails ready and their names under them.
//
// BM_PrintSheetFrame: one frame (UI thread CPU time) of the sheet, alternately with its real
// controls and preview and with the same tree in which each control and the page preview is a
// plain div of its size (the floor), so that the machine's load falls on both alike. Counters:
// frame_ms and floor_ms (means), ratio, and the parts of the real frame (layout, prepaint,
// paint).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bench/bench_home.h"
#include "app/editor/editor.h"
#include "app/editor/sheet_listeners.h"
#include "app/editor/startup.h"
#include "app/sheets/print_sheet.h"
#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/init.h"
#include "gui/widgets/root.h"
#include "ui/bench/frames.h"
#include "ui/texts/print_texts.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"
#include "ui/theme/palette.h"

namespace {

using gui::px;
using photo_app::editor::Editor;
namespace print = photo_app::editor::print;
namespace library = photo_app::library;

// A 256 x 171 picture in `seed`'s tint, as a preview file decodes.
std::shared_ptr<const imageio::Rgba8Picture> picture(int seed) {
  auto p = std::make_shared<imageio::Rgba8Picture>();
  p->width = 256;
  p->height = 171;
  p->pixels.resize(std::size_t{p->width} * p->height * 4);
  for (std::size_t i = 0; i < p->pixels.size(); i += 4) {
    p->pixels[i] = static_cast<std::uint8_t>(i / 4 + seed * 37);
    p->pixels[i + 1] = static_cast<std::uint8_t>(seed * 61);
    p->pixels[i + 2] = 128;
    p->pixels[i + 3] = 255;
  }
  return p;
}

// The window's content under the dialog layer.
struct Blank {
  gui::AnyElement render(gui::Window&, gui::Context<Blank>&) { return gui::div().size_full(); }
};

// The print sheet's tree with plain divs of the same sizes for the preview and the controls;
// the texts around them stay.
struct PlainSheet {
  gui::AnyElement render(gui::Window&, gui::Context<PlainSheet>& cx) {
    const ui::texts::PrintTexts& texts = ui::texts::print_texts();
    const ui::theme::AccentPalette& palette = ui::theme::accent_palette(cx);
    const auto box = [](float w, float h) { return gui::div().w(px(w)).h(px(h)); };
    const auto row = [&](std::string_view label) {
      return photo_app::editor::sheet_form_row(gui::SharedString(std::string(label)),
                                               photo_app::editor::kPrintFormLabelWidth,
                                               box(200, 32).bg(palette.well), cx);
    };
    return gui::div()
        .id("print-sheet")
        .flex()
        .flex_col()
        .gap(px(14))
        .child(gui::div().text_size(px(18)).line_height(px(24)).font_weight(600).child(
            gui::SharedString(std::string(texts.title))))
        .child(gui::div()
                   .flex()
                   .flex_row()
                   .gap(px(20))
                   .child(gui::div()
                              .flex()
                              .flex_col()
                              .items_center()
                              .gap(px(6))
                              .child(box(212, 300).bg(gui::rgb(0xffffff)))
                              .child(gui::div().text_size(px(12)).line_height(px(16)).child(
                                  gui::SharedString("Photos: 4, pages: 1"))))
                   .child(gui::div()
                              .flex()
                              .flex_col()
                              .gap(px(12))
                              .flex_1()
                              .child(row(texts.paper))
                              .child(row(texts.per_page))
                              .child(box(360, 40))
                              .child(gui::div()
                                         .flex()
                                         .flex_col()
                                         .gap(px(6))
                                         .child(box(160, 26))
                                         .child(box(160, 26)))))
        .child(gui::div()
                   .flex()
                   .flex_row()
                   .justify_end()
                   .gap(px(8))
                   .child(box(70, 32))
                   .child(box(100, 32))
                   .child(box(70, 32)));
  }
};

// A 1920 x 1080 window with the dialog layer over a blank content.
gui::TestWindow<gui::widgets::Root> open_blank_window(gui::TestAppContext& cx,
                                                      std::optional<gui::Entity<Editor>>* editor) {
  gui::TestWindow<gui::widgets::Root> w =
      cx.open_window<gui::widgets::Root>({1920, 1080}, [&](gui::Window& window, gui::App& app) {
        if (editor) {
          *editor = app.new_entity<Editor>(
              [&](gui::Context<Editor>& ecx) { return Editor::create({}, window, ecx); });
        }
        gui::Entity<Blank> blank =
            app.new_entity<Blank>([](gui::Context<Blank>&) { return Blank{}; });
        return gui::widgets::Root::create(gui::AnyView::from(blank), window, app);
      });
  w.window().set_recording(false);
  return w;
}

// Two windows drawn in turn, each keeping its own element state: the real sheet over an
// Editor of the bench library, and its plain copy.
struct Session {
  gui::TestAppContext cx;
  std::optional<gui::Entity<Editor>> editor;
  std::optional<gui::TestWindow<gui::widgets::Root>> real;
  std::optional<gui::TestWindow<gui::widgets::Root>> plain;
  double layout_ms = 0, prepaint_ms = 0, paint_ms = 0;

  Session() {
    ui::texts::set_current_language(0);
    gui::widgets::init(cx.app());
    ui::theme::install_brand_themes(cx.app());
    real.emplace(open_blank_window(cx, &editor));
    plain.emplace(open_blank_window(cx, nullptr));
    cx.run_until_parked();
    std::vector<std::int64_t> ids;
    (void)real->update(
        [&](gui::widgets::Root&, gui::Window& window, gui::Context<gui::widgets::Root>& rcx) {
          editor->update(rcx, [&](Editor& e, gui::Context<Editor>& ecx) {
            photo_app::editor::on_open_main_window_library(e, window, ecx,
                                                           shell::kOnLaunchLastDocument, {});
            if (!e.state.library || e.state.library->photos.size() < 4) std::abort();
            library::Library& lib = *e.state.library;
            lib.thumbnails = library::ThumbnailCache(std::numeric_limits<std::size_t>::max());
            for (int i = 0; i < 4; ++i) {
              const photo_app::catalog::PhotoRow& row = lib.photos[static_cast<std::size_t>(i)];
              (void)lib.thumbnails.put(row.id, {row.thumb, picture(i)});
              ids.push_back(row.id);
            }
          });
        });
    cx.run_until_parked();
    gui::Entity<print::PrintSheet> sheet =
        cx.app().new_entity<print::PrintSheet>([&](gui::Context<print::PrintSheet>&) {
          return print::PrintSheet{ids, {.per_page = 4, .names = true}, editor->downgrade()};
        });
    gui::widgets::open_dialog(real->window(), cx.app(),
                              [sheet](gui::widgets::Dialog d, gui::Window&, gui::App&) {
                                return print::print_sheet_frame(std::move(d), sheet);
                              });
    gui::Entity<PlainSheet> copy =
        cx.app().new_entity<PlainSheet>([](gui::Context<PlainSheet>&) { return PlainSheet{}; });
    gui::widgets::open_dialog(
        plain->window(), cx.app(), [copy](gui::widgets::Dialog d, gui::Window&, gui::App&) {
          return std::move(d).width(print::kPrintSheetWidth).close_button(false).child(copy);
        });
    cx.run_until_parked();
  }

  // One frame of the real sheet or of its plain copy; its UI thread CPU time.
  double frame(bool with_controls) {
    gui::TestWindow<gui::widgets::Root>& w = with_controls ? *real : *plain;
    w.window().refresh();
    const double t0 = photo_app::bench::thread_seconds();
    w.draw();
    const double spent = photo_app::bench::thread_seconds() - t0;
    if (with_controls) {
      const gui::FrameTimings& t = w.window().last_frame_timings();
      auto ms = [](gui::Duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
      };
      layout_ms += ms(t.layout);
      prepaint_ms += ms(t.prepaint);
      paint_ms += ms(t.paint);
    }
    return spent;
  }
};

void BM_PrintSheetFrame(benchmark::State& state) {
  photo_app::bench::BenchHome home("print-sheet-bench", 8);
  Session s;
  for (int i = 0; i < 5; ++i) {
    (void)s.frame(true);
    (void)s.frame(false);
  }
  s.layout_ms = s.prepaint_ms = s.paint_ms = 0;
  ui_bench::measure_against_floor(state, [&](bool candidate) { return s.frame(candidate); });
  const double n = static_cast<double>(state.iterations());
  state.counters["layout_ms"] = s.layout_ms / n;
  state.counters["prepaint_ms"] = s.prepaint_ms / n;
  state.counters["paint_ms"] = s.paint_ms / n;
}
BENCHMARK(BM_PrintSheetFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
