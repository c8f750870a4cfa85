// The library grid at 1920 x 1080 in the main window, started as the program starts it, with
// every photo's thumbnail cached.
//
// BM_GridScrollFrame/<photos>/<all selected>: one frame (layout, prepaint, paint) after the
//   grid scrolled by a row, 10,000 and 100,000 photos, none or all of them selected.
// BM_GridOnlyScrollFrame/<photos>/<all selected>: the same with the grid alone in its window.
// BM_GridPlainFrame/<photos>, its floor: the same visible rows as plain styled divs with the
//   same pictures and captions, scrolled the same way.
// BM_OpenToFirstGridFrame: open_library of 100,000 photos in the Editor up to the first frame
//   of the grid. BM_OpenLibraryAlone and BM_GridFrameAlone, its floor: open_library of the same
//   library into a bare EditorState, and one grid frame of the open library.
#include <benchmark/benchmark.h>

#include <chrono>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/assets.h"
#include "app/bench/bench_home.h"
#include "app/editor/editor.h"
#include "app/editor/photo_canvas.h"
#include "app/editor/startup.h"
#include "app/views/library/grid.h"
#include "gui/div.h"
#include "gui/img.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/root.h"
#include "library/open.h"
#include "library/testing/fake_host.h"
#include "shell/core/preferences.h"

namespace {

namespace fs = std::filesystem;
using gui::px;
using photo_app::editor::Editor;

constexpr gui::Size<gui::Pixels> kScreen{1920, 1080};
constexpr int kPictures = 64;  // distinct thumbnails, shared round the photos

// Gives the home for a photo count, filling its library on the first request and handing out the
// same one later, so that benchmarks of equal size share one fill. Call it before starting the
// application, which finds its library through the environment set here.
photo_app::bench::BenchHome& home(int photos) {
  // Static, so the homes last until the process exits; their destructors then remove the temporary
  // folders.
  static std::map<int, std::unique_ptr<photo_app::bench::BenchHome>> homes;
  auto& h = homes[photos];
  // The constructor sets the environment only when a home is made. The three calls below repeat it
  // for one found in the map: after 10,000, then 100,000, a return to 10,000 would otherwise start
  // with the larger library.
  if (!h) h = std::make_unique<photo_app::bench::BenchHome>("grid-bench", photos);
  ::setenv("HOME", h->folder.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (h->folder / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (h->folder / "config").c_str(), 1);
  return *h;
}

// A 256 x 171 picture in `seed`'s tint, as a preview file decodes.
std::shared_ptr<const imageio::Rgba8Picture> picture(int seed) {
  auto p = std::make_shared<imageio::Rgba8Picture>();
  p->width = 256;
  p->height = 171;
  // The braces make the first factor a size_t, so the whole product is computed in that type: 256
  // * 171 * 4 = 175,104 bytes.
  p->pixels.resize(std::size_t{p->width} * p->height * 4);
  for (std::size_t i = 0; i < p->pixels.size(); i += 4) {
    // i / 4 is the pixel's index and the cast keeps the low eight bits. As a row is 256 pixels
    // wide, each row repeats the same red ramp, started at a value set by the seed: seed 2 starts
    // at 74.
    p->pixels[i] = static_cast<std::uint8_t>(i / 4 + seed * 37);
    // Wraps as well: seed 63 gives 693, stored as 181. Because 11 is odd, the 64 seeds give 64
    // different greens.
    p->pixels[i + 1] = static_cast<std::uint8_t>(seed * 11);
    p->pixels[i + 2] = 128;
    p->pixels[i + 3] = 255;
  }
  return p;
}

// Built on the first call and shared from then on, so the cached thumbnails and the plain grid's
// images come from the same 64 pictures.
const std::vector<std::shared_ptr<const imageio::Rgba8Picture>>& pictures() {
  static const auto all = [] {
    std::vector<std::shared_ptr<const imageio::Rgba8Picture>> v;
    for (int i = 0; i < kPictures; ++i) v.push_back(picture(i));
    return v;
  }();
  return all;
}

std::optional<gui::Entity<Editor>> main_editor(gui::TestAppContext& cx) {
  return photo_app::editor::main_editor(cx.app());
}

// Every photo's thumbnail cached under its own key, and the selection.
void cache_thumbnails(gui::TestAppContext& cx, bool all_selected) {
  auto e = main_editor(cx);
  if (!e) std::abort();
  e->update(cx.app(), [&](Editor& ed, gui::Context<Editor>& ecx) {
    // The library must be open by now, which start_main_window and the drained queue see to; it is
    // used without a check.
    photo_app::library::Library& lib = *ed.state.library;
    std::size_t i = 0;
    // The pictures are shared round the photos, so the cache's budget, which counts each
    // photo's picture, is lifted: every photo stays cached as the benchmark means it to.
    lib.thumbnails = photo_app::library::ThumbnailCache(std::numeric_limits<std::size_t>::max());
    // The photos take the pictures in turn, so photo 64 gets picture 0 again. The entry is made
    // with the row's own thumb, and the cache holds a shared pointer, not another copy of the
    // pixels.
    for (const photo_app::catalog::PhotoRow& row : lib.photos) {
      (void)lib.thumbnails.put(row.id, {row.thumb, pictures()[i++ % kPictures]});
    }
    // Cleared in both cases, so that "none selected" holds even if the start selected a photo.
    lib.selection.clear();
    if (all_selected) {
      for (const photo_app::catalog::PhotoRow& row : lib.photos) lib.selection.push_back(row.id);
    }
    ecx.notify();
  });
  // Whatever the notification sets off is finished here, before the caller draws or times a frame.
  cx.run_until_parked();
}

// Sums the parts of the measured frames in wall milliseconds. Presenting the scene is a part of
// its own in FrameTimings and is left out, so frame_ms is layout, prepaint and paint together.
struct Frames {
  double layout = 0, prepaint = 0, paint = 0;
  void add(const gui::FrameTimings& t) {
    auto ms = [](gui::Duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    layout += ms(t.layout);
    prepaint += ms(t.prepaint);
    paint += ms(t.paint);
  }
  // Divides by the iteration count, so the means hold only if add ran exactly once in each
  // iteration. Call it after the loop has ended.
  void report(benchmark::State& state) const {
    const double n = static_cast<double>(state.iterations());
    state.counters["layout_ms"] = layout / n;
    state.counters["prepaint_ms"] = prepaint / n;
    state.counters["paint_scene_ms"] = paint / n;
    state.counters["frame_ms"] = (layout + prepaint + paint) / n;
  }
};

// Scrolls `scroll` one row on (back to the top at the end) and draws.
template <class V>
void scroll_frames(benchmark::State& state, gui::TestWindow<V>& w, gui::ScrollHandle scroll,
                   float row) {
  Frames frames;
  w.window().set_recording(false);
  for (auto _ : state) {
    gui::Point<> at = scroll.offset();
    // With rows of 224 and a largest offset of 1000, the offsets run 224, 448, 672, 896 and then
    // 0, since 1120 would pass the end. The offset therefore stays in range however many
    // iterations run.
    at.y = at.y + row > scroll.max_offset().y ? 0 : at.y + row;
    // The handle came in by value, so this relies on copies of a ScrollHandle sharing one position
    // with the list on screen.
    scroll.set_offset(at);
    // Marks the window for a new frame; the timings are read straight after the draw because they
    // describe the last frame only.
    w.window().refresh();
    w.draw();
    frames.add(w.window().last_frame_timings());
  }
  frames.report(state);
}

void BM_GridScrollFrame(benchmark::State& state) {
  const int photos = static_cast<int>(state.range(0));
  // Comes before the start, which reads HOME and the XDG folders.
  home(photos);
  gui::TestAppContext cx(photo_app::app_asset_source());
  auto w = photo_app::bench::start_main_window(cx);
  w.resize(kScreen);
  cx.run_until_parked();
  cache_thumbnails(cx, state.range(1) != 0);
  // The grid is drawn at its final size, with the thumbnails in place, before its width is read
  // below and before anything is timed.
  w.draw();
  w.draw();
  const auto e = main_editor(cx);
  // The row height comes from the grid's own layout function, given the width the grid has on
  // screen, so one scroll step is one row. Without a recorded width the function gets nullopt.
  const photo_app::editor::GridState shape = photo_app::editor::grid_shape(
      180, photo_app::editor::grid_width_cell()->bounds
               ? std::optional<float>(photo_app::editor::grid_width_cell()->bounds->size.width)
               : std::nullopt);
  scroll_frames(state, w, e->read(cx.app()).grid_scroll, shape.row_height);
  state.counters["columns"] = shape.columns;
  // Counts the primitives in the scene of the last frame drawn, not a mean over the run.
  state.counters["primitives"] = static_cast<double>(w.scene().size());
}
BENCHMARK(BM_GridScrollFrame)
    ->Args({10'000, 0})
    ->Args({10'000, 1})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond);

// The Editor's grid alone in a window of its own, so that a frame is the grid's and the floor's
// equal: the main window's frame also renders its sidebar, bars and inspector.
struct GridOnly {
  // The main window's Editor, not a new one, so this window shows the same open library,
  // thumbnails and selection.
  gui::Entity<Editor> editor;
  gui::AnyElement render(gui::Window& window, gui::Context<GridOnly>& cx) {
    // The grid is built inside an update of the Editor, because grid_view needs the Editor and its
    // own context, not this view's.
    return gui::div().size_full().flex().child(
        editor.update(cx, [&](Editor& e, gui::Context<Editor>& ecx) {
          return photo_app::editor::grid_view(e, window, ecx);
        }));
  }
};

void BM_GridOnlyScrollFrame(benchmark::State& state) {
  const int photos = static_cast<int>(state.range(0));
  home(photos);
  gui::TestAppContext cx(photo_app::app_asset_source());
  // Started for its Editor and library only; the frames measured below are those of the second
  // window.
  auto main = photo_app::bench::start_main_window(cx);
  main.resize(kScreen);
  cx.run_until_parked();
  cache_thumbnails(cx, state.range(1) != 0);
  // Dereferenced without a check: cache_thumbnails has already aborted if there was no Editor.
  const gui::Entity<Editor> e = *main_editor(cx);
  auto w = cx.open_window<GridOnly>(kScreen, [&](gui::Window&, gui::App& app) {
    return app.new_entity<GridOnly>([&](gui::Context<GridOnly>&) { return GridOnly{e}; });
  });
  w.draw();
  w.draw();
  // Read after this window has drawn, because the grid fills it alone and is wider than it is
  // beside the main window's sidebar.
  const photo_app::editor::GridState shape = photo_app::editor::grid_shape(
      180, photo_app::editor::grid_width_cell()->bounds
               ? std::optional<float>(photo_app::editor::grid_width_cell()->bounds->size.width)
               : std::nullopt);
  // The scroll position belongs to the Editor, so the handle read from it moves the grid in this
  // window too.
  scroll_frames(state, w, e.read(cx.app()).grid_scroll, shape.row_height);
  state.counters["columns"] = shape.columns;
  state.counters["primitives"] = static_cast<double>(w.scene().size());
}
BENCHMARK(BM_GridOnlyScrollFrame)
    ->Args({10'000, 0})
    ->Args({10'000, 1})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond);

// The grid's visible rows as plain styled divs: the same squares, pictures, captions and star
// icons, without listeners, menus or the Editor.
struct PlainGrid {
  std::vector<std::string> captions;
  std::vector<std::shared_ptr<const gui::RenderImage>> images;
  gui::ScrollHandle scroll;
  // Nine tiles fill the 1920 pixel window: 9 * 180 + 8 * 12 of gaps + 24 of padding = 1740, and a
  // tenth would bring it to 1932. The count is fixed, so compare it with the columns counter of
  // the real grid when either changes.
  std::uint32_t columns = 9;
  float side = 180;

  gui::AnyElement render(gui::Window&, gui::Context<PlainGrid>&) {
    // The 44 is the row's 12 of top padding and the 32 of the caption line, so a row is 224 high.
    const float row_h = side + 44;
    // Rounds up, so that a last row that is not full still counts: 10,000 photos in 9 columns give
    // 1112 rows, the last holding one photo.
    const std::size_t rows = (captions.size() + columns - 1) / columns;
    // The list asks for a range of rows and the callback builds just those, so the cost of a frame
    // follows the rows on screen, not the number of photos.
    auto list =
        gui::uniform_list(
            "plain-rows", rows,
            [this, row_h](gui::Range range, gui::Window&, gui::App&) {
              std::vector<gui::AnyElement> out;
              for (std::size_t r = range.start; r < range.end; ++r) {
                auto line =
                    gui::div().flex().flex_row().h(px(row_h)).pl(px(12)).pr(px(12)).pt(px(12)).gap(
                        px(12));
                // The end is cut at the number of captions: in the last row of 10,000 photos, i
                // goes from 9999 to 10,000 rather than to 10,008.
                for (std::size_t i = r * columns; i < std::min(captions.size(), (r + 1) * columns);
                     ++i) {
                  // Five icons for each tile, built anew in every render and moved into the
                  // caption line below.
                  auto stars = gui::div().flex().flex_row().gap(px(1));
                  for (int s = 0; s < 5; ++s)
                    stars = std::move(stars).child(
                        gui::widgets::icon_path("icons/star.svg").size(px(11)));
                  // The picture is chosen by i modulo the number of images, the same turn as in
                  // cache_thumbnails, so a photo has the same picture in both grids. The images
                  // must not be empty.
                  line = std::move(line).child(
                      gui::div()
                          .flex()
                          .flex_col()
                          .child(gui::div()
                                     .w(px(side))
                                     .h(px(side))
                                     .rounded(px(8))
                                     .overflow_hidden()
                                     .border(2)
                                     .border_color(gui::rgb(0xcf3236))
                                     .bg(gui::black().opacity(0.05f))
                                     .child(gui::img(images[i % images.size()])
                                                .object_fit(gui::ObjectFit::Contain)
                                                .size_full()))
                          .child(gui::div()
                                     .w(px(side))
                                     .h(px(32))
                                     .flex()
                                     .items_center()
                                     .gap(px(6))
                                     .child(gui::div()
                                                .flex_1()
                                                .min_w(px(0))
                                                .text_size(px(12))
                                                .truncate()
                                                .child(gui::SharedString(captions[i])))
                                     .child(std::move(stars))));
                }
                out.push_back(std::move(line));
              }
              return out;
            })
            .track_scroll(scroll)
            .size_full();
    return gui::div().size_full().bg(gui::rgb(0xffffff)).child(std::move(list));
  }
};

void BM_GridPlainFrame(benchmark::State& state) {
  const int photos = static_cast<int>(state.range(0));
  home(photos);
  std::vector<std::string> captions;
  {
    // The application is started only to read the file names, so that the captions have the real
    // grid's text. The block ends its context and window before the measured ones are made.
    gui::TestAppContext cx(photo_app::app_asset_source());
    auto w = photo_app::bench::start_main_window(cx);
    for (const photo_app::catalog::PhotoRow& row :
         main_editor(cx)->read(cx.app()).state.library->photos)
      captions.push_back(row.file_name);
  }
  // Converted once, ahead of the loop, so that turning pictures into render images is not part of
  // a frame.
  std::vector<std::shared_ptr<const gui::RenderImage>> images;
  for (const auto& p : pictures()) images.push_back(photo_app::editor::to_render_image(*p));
  gui::TestAppContext cx(photo_app::app_asset_source());
  auto w = cx.open_window<PlainGrid>(kScreen, [&](gui::Window&, gui::App& app) {
    return app.new_entity<PlainGrid>([&](gui::Context<PlainGrid>&) {
      PlainGrid g;
      // The captions are moved into the view and are empty afterwards; the images are copied as
      // shared pointers.
      g.captions = std::move(captions);
      g.images = images;
      return g;
    });
  });
  // A first layout is needed before the loop, which compares each step with the list's largest
  // offset.
  w.draw();
  gui::ScrollHandle scroll = w.root().read(cx.app()).scroll;
  // Must equal the row height in PlainGrid::render, so that this grid also moves by one whole row.
  scroll_frames(state, w, scroll, 180 + 44);
  state.counters["primitives"] = static_cast<double>(w.scene().size());
}
BENCHMARK(BM_GridPlainFrame)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The Editor's open of the library photo.json names, then one grid frame.
void BM_OpenToFirstGridFrame(benchmark::State& state) {
  home(100'000);
  gui::TestAppContext cx(photo_app::app_asset_source());
  auto w = photo_app::bench::start_main_window(cx);
  w.resize(kScreen);
  cx.run_until_parked();
  const auto e = main_editor(cx);
  const auto handle = w.handle();
  for (auto _ : state) {
    // Closing the library left by the round before, and drawing the window without it, happen off
    // the clock, so each round times an open from the same empty state.
    state.PauseTiming();
    e->update(cx.app(), [](Editor& ed, gui::Context<Editor>& ecx) {
      ed.state.library.reset();
      ecx.notify();
    });
    w.draw();
    state.ResumeTiming();
    (void)handle.update(cx.app(), [&](gui::widgets::Root&, gui::Window& window, gui::App& app) {
      // The open needs both the window and the Editor's context, so the update goes through the
      // window's handle first and then into the Editor.
      e->update(app, [&](Editor& ed, gui::Context<Editor>& ecx) {
        photo_app::editor::on_open_main_window_library(ed, window, ecx,
                                                       shell::kOnLaunchLastDocument, {});
      });
    });
    // This frame is on the clock. The queue is not drained first, so work that the open leaves for
    // later is not waited for.
    w.draw();
  }
  // Checked once after the loop, so that a run that drew only an empty window is reported as an
  // error, not as a fast time.
  if (!e->read(cx.app()).state.library) state.SkipWithError("no library opened");
}
// The count is fixed at five because each round opens 100,000 photos, which keeps the length of
// the run bounded.
BENCHMARK(BM_OpenToFirstGridFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenLibraryAlone(benchmark::State& state) {
  const auto& h = home(100'000);
  for (auto _ : state) {
    // A new state and host in each round, so nothing is carried over from the last open. Making
    // and destroying them is inside the timing, and the host, declared second, is destroyed first.
    photo_app::library::EditorState editor;
    photo_app::library::testing::FakeHost host(editor);
    photo_app::library::open_library(editor, host, h.library);
    if (!editor.library) state.SkipWithError("the library did not open");
    // Keeps the compiler from treating the opened library as an unused result.
    benchmark::DoNotOptimize(editor.library);
  }
}
BENCHMARK(BM_OpenLibraryAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

// The thumbnails are not planted in the cache here, unlike in the scrolling benchmarks, because
// the frame after an open in BM_OpenToFirstGridFrame does not have them planted either.
void BM_GridFrameAlone(benchmark::State& state) {
  home(100'000);
  gui::TestAppContext cx(photo_app::app_asset_source());
  auto w = photo_app::bench::start_main_window(cx);
  w.resize(kScreen);
  cx.run_until_parked();
  Frames frames;
  w.window().set_recording(false);
  for (auto _ : state) {
    // Nothing has changed between rounds, so the window has to be marked for redrawing to render
    // the same view again.
    w.window().refresh();
    w.draw();
    frames.add(w.window().last_frame_timings());
  }
  frames.report(state);
}
BENCHMARK(BM_GridFrameAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
