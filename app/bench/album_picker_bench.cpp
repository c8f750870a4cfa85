// The album picker over 300 albums in the dialog layer of a 1920 x 1080 window.
//
// BM_AlbumPickerFrame: one frame of the picker, alternately with the floor: the same tree in a
// second window's dialog layer with plain divs in place of its controls (the rows without
// their listeners, hover and cursor, the two buttons as labelled boxes), so that the
// machine's load falls on both alike. Counters: frame_ms and floor_frame_ms (the window's
// layout, prepaint and paint, mean) and their ratio; draw_ms, floor_draw_ms and draw_ratio
// (UI thread CPU time of the whole draw, the window's image included).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/sheets/album_picker.h"
#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/uniform_list.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/init.h"
#include "gui/widgets/root.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"
#include "ui/theme/palette.h"

namespace {

namespace sheets = photo_app::editor::sheets;

constexpr int kAlbums = 300;

double thread_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::vector<sheets::AlbumChoice> albums() {
  std::vector<sheets::AlbumChoice> out;
  for (int i = 0; i < kAlbums; ++i)
    out.push_back({.id = i + 1, .name = fmt::format("Album {:03} of the summer trips", i + 1)});
  return out;
}

// What the window shows beneath the sheet.
struct Backdrop {
  gui::AnyElement render(gui::Window&, gui::Context<Backdrop>&) { return gui::div().size_full(); }
};

gui::AnyElement plain_box(const char* label) {
  return gui::div()
      .h(gui::px(32))
      .px(gui::px(12))
      .flex()
      .items_center()
      .rounded(gui::px(6))
      .child(gui::SharedString(std::string(label)));
}

// The picker's tree with plain divs as its controls.
gui::Div plain_picker(const std::vector<sheets::AlbumChoice>& list, const gui::Window& window,
                      const gui::App& app) {
  const ui::texts::Texts& t = ui::texts::texts();
  (void)ui::theme::accent_palette(app);
  auto stack = gui::div()
                   .flex()
                   .flex_col()
                   .gap(gui::px(8))
                   .child(gui::div()
                              .text_size(gui::px(18))
                              .line_height(gui::px(24))
                              .font_weight(600)
                              .child(gui::SharedString(std::string(t.library.add_to_album))));
  // The same list of rows, built for the rows in view.
  auto shown = std::make_shared<const std::vector<sheets::AlbumChoice>>(list);
  auto rows =
      gui::uniform_list(
          "plain-rows", shown->size(),
          [shown](gui::Range range, gui::Window&, gui::App&) {
            std::vector<gui::AnyElement> out;
            for (std::size_t i = range.start; i < range.end; ++i) {
              out.push_back(gui::div()
                                .pt(gui::px(sheets::kRowPitch - sheets::kRowHeight))
                                .child(gui::div()
                                           .flex()
                                           .flex_row()
                                           .items_center()
                                           .h(gui::px(sheets::kRowHeight))
                                           .px(gui::px(10))
                                           .rounded(gui::px(6))
                                           .text_size(gui::px(13))
                                           .line_height(gui::px(18))
                                           .font_weight(400)
                                           .child(gui::SharedString((*shown)[i].name))));
            }
            return out;
          })
          .w_full()
          .h(gui::px(std::min(static_cast<float>(shown->size()) * sheets::kRowPitch,
                              sheets::album_rows_max_height(window.viewport_size().height))));
  std::move(stack).child(
      gui::div().mt(gui::px(sheets::kRowHeight - sheets::kRowPitch)).child(std::move(rows)));
  std::move(stack).child(gui::div()
                             .flex()
                             .flex_row()
                             .gap(gui::px(8))
                             .child(plain_box("Cancel"))
                             .child(plain_box("Close")));
  return stack;
}

struct Session {
  gui::TestAppContext cx{std::make_unique<gui::widgets::IconAssets>()};
  std::optional<gui::TestWindow<gui::widgets::Root>> picker, floor;

  gui::TestWindow<gui::widgets::Root> open(gui::widgets::DialogBuilder build) {
    auto w =
        cx.open_window<gui::widgets::Root>({1920, 1080}, [](gui::Window& window, gui::App& app) {
          gui::widgets::init(app);
          ui::theme::install_brand_themes(app);
          auto content =
              app.new_entity<Backdrop>([](gui::Context<Backdrop>&) { return Backdrop{}; });
          return gui::widgets::Root::create(gui::AnyView::from(content), window, app);
        });
    w.window().set_recording(false);
    (void)gui::AnyWindowHandle(w.handle().window_id())
        .update(cx.app(), [&](gui::Window& window, gui::App& app) {
          gui::widgets::open_dialog(window, app, std::move(build));
        });
    cx.run_until_parked();
    return w;
  }

  Session() {
    ui::texts::set_current_language(0);
    gui::Entity<sheets::AlbumPicker> entity = cx.app().new_entity<sheets::AlbumPicker>(
        [](gui::Context<sheets::AlbumPicker>&) { return sheets::make_album_picker(albums(), {}); });
    picker.emplace(open([entity](gui::widgets::Dialog d, gui::Window&, gui::App&) {
      return std::move(d).width(400).close_button(false).child(entity);
    }));
    floor.emplace(
        open([list = albums()](gui::widgets::Dialog d, gui::Window& window, gui::App& app) {
          return std::move(d).width(400).close_button(false).child(plain_picker(list, window, app));
        }));
  }

  // One frame of `w`: its UI thread CPU time for the whole draw, and the window's own layout,
  // prepaint and paint times added up (what ui_bench::measure_frames counts as a frame).
  struct Frame {
    double draw = 0;
    double frame = 0;
  };
  static Frame frame(gui::TestWindow<gui::widgets::Root>& w) {
    w.window().refresh();
    const double t0 = thread_seconds();
    w.draw();
    const double spent = thread_seconds() - t0;
    const gui::FrameTimings& t = w.window().last_frame_timings();
    auto ms = [](gui::Duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    return {1e3 * spent, ms(t.layout) + ms(t.prepaint) + ms(t.paint)};
  }
};

void BM_AlbumPickerFrame(benchmark::State& state) {
  Session s;
  for (int i = 0; i < 3; ++i) {
    (void)Session::frame(*s.picker);
    (void)Session::frame(*s.floor);
  }
  Session::Frame candidate, floor;
  for (auto _ : state) {
    const Session::Frame c = Session::frame(*s.picker);
    const Session::Frame f = Session::frame(*s.floor);
    candidate.draw += c.draw;
    candidate.frame += c.frame;
    floor.draw += f.draw;
    floor.frame += f.frame;
    state.SetIterationTime(c.frame / 1e3);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_ms"] = candidate.frame / n;
  state.counters["floor_frame_ms"] = floor.frame / n;
  state.counters["ratio"] = candidate.frame / floor.frame;
  state.counters["draw_ms"] = candidate.draw / n;
  state.counters["floor_draw_ms"] = floor.draw / n;
  state.counters["draw_ratio"] = candidate.draw / floor.draw;
  state.counters["primitives"] = static_cast<double>(s.picker->scene().size());
}
BENCHMARK(BM_AlbumPickerFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
