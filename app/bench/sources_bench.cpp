// The sources sidebar with 2,000 folders four deep and 200 keywords, at 1920 x 1080.
//
// BM_LibraryFrameWithSidebar: one frame (layout, prepaint, paint) of the main window in Library
//   mode, started as the program starts it, its library's lists holding those folders and
//   keywords.
// BM_SidebarFrame: one frame of a window that shows only the sidebar of that Editor.
// BM_PlainSidebarFrame, its floor: the rows the sidebar builds as plain styled divs of the same
//   count and sizes (icon, label, count), without listeners, menus, tooltips or fold buttons.
//   The sidebar builds only the folder and keyword rows in view, so the floor has those (the
//   first kFoldersInView folders) and one box of the other folders' height, then one of the
//   keywords' height.
// BM_PlainSidebarAllRowsFrame: the same with every folder and keyword row built, for
//   comparison.
// BM_LibraryFrameAgainstPlainRows: the Library frame against the same frame with the sidebar's
//   rows as those plain divs, in one run: each iteration draws the main window, the sidebar
//   alone and the plain rows; the floor is the main window's frame less the sidebar's plus the
//   plain rows'.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/assets.h"
#include "app/bench/bench_home.h"
#include "app/editor/editor.h"
#include "app/views/sources/sources_sidebar.h"
#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/root.h"

namespace {

using gui::px;
using photo_app::editor::Editor;

constexpr gui::Size<gui::Pixels> kScreen{1920, 1080};
constexpr int kFolders = 2000;
constexpr int kKeywords = 200;

photo_app::bench::BenchHome& home() {
  static photo_app::bench::BenchHome h("sources-bench", 500);
  return h;
}

// A tree four deep: 10 folders, 5 in each, 5 in each of those and 7 in each of the last,
// cut at 2,000, listed in the order a walk down the tree gives.
std::vector<photo_app::catalog::FolderCount> folders() {
  std::vector<photo_app::catalog::FolderCount> out;
  out.reserve(kFolders);
  const auto add = [&](const std::string& path) {
    if (out.size() >= kFolders) return false;
    const std::int64_t id = static_cast<std::int64_t>(out.size()) + 1;
    out.push_back({.id = id,
                   .path = path,
                   .name = path.substr(path.rfind('/') + 1),
                   .count = static_cast<std::uint32_t>(12 + id % 7)});
    return true;
  };
  for (int a = 0; a < 10; ++a) {
    const std::string pa = fmt::format("/photos/{:02} trip", a);
    add(pa);
    for (int b = 0; b < 5; ++b) {
      const std::string pb = fmt::format("{}/day {}", pa, b);
      add(pb);
      for (int c = 0; c < 5; ++c) {
        const std::string pc = fmt::format("{}/camera {}", pb, c);
        add(pc);
        for (int d = 0; d < 7; ++d) add(fmt::format("{}/roll {}", pc, d));
      }
    }
  }
  return out;
}

std::vector<photo_app::catalog::KeywordCount> keywords() {
  std::vector<photo_app::catalog::KeywordCount> out;
  for (int k = 0; k < kKeywords; ++k) out.push_back({fmt::format("keyword {:03}", k), 3u + k % 5});
  return out;
}

struct Frames {
  double layout = 0, prepaint = 0, paint = 0;
  void report(benchmark::State& state) const {
    const double n = static_cast<double>(state.iterations());
    state.counters["layout_ms"] = layout / n;
    state.counters["prepaint_ms"] = prepaint / n;
    state.counters["paint_scene_ms"] = paint / n;
    state.counters["frame_ms"] = (layout + prepaint + paint) / n;
  }
};

template <class V>
void frames(benchmark::State& state, gui::TestWindow<V>& w) {
  Frames f;
  w.window().set_recording(false);
  const auto ms = [](gui::Duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  for (auto _ : state) {
    w.window().refresh();
    w.draw();
    const gui::FrameTimings& t = w.window().last_frame_timings();
    f.layout += ms(t.layout);
    f.prepaint += ms(t.prepaint);
    f.paint += ms(t.paint);
  }
  f.report(state);
  state.counters["primitives"] = static_cast<double>(w.scene().size());
}

// The main window in Library mode with the big lists in its library.
gui::Entity<Editor> start(gui::TestAppContext& cx, gui::TestWindow<gui::widgets::Root>& w) {
  w.resize(kScreen);
  cx.run_until_parked();
  auto e = photo_app::editor::main_editor(cx.app());
  if (!e || !e->read(cx.app()).state.library) std::abort();
  e->update(cx.app(), [](Editor& ed, gui::Context<Editor>& ecx) {
    ed.state.library->folders = folders();
    ed.state.library->keywords = keywords();
    ecx.notify();
  });
  cx.run_until_parked();
  return *e;
}

void BM_LibraryFrameWithSidebar(benchmark::State& state) {
  home();
  gui::TestAppContext cx(photo_app::app_asset_source());
  auto w = photo_app::bench::start_main_window(cx);
  start(cx, w);
  w.draw();
  w.draw();
  frames(state, w);
}
BENCHMARK(BM_LibraryFrameWithSidebar)->Unit(benchmark::kMillisecond);

// The sidebar of another window's Editor, alone.
struct SidebarOnly {
  gui::Entity<Editor> editor;
  gui::AnyElement render(gui::Window& window, gui::Context<SidebarOnly>& cx) {
    return gui::div().size_full().flex().flex_row().child(
        editor.update(cx, [&](Editor& e, gui::Context<Editor>& ecx) {
          return photo_app::editor::sources_sidebar(e, window, ecx);
        }));
  }
};

void BM_SidebarFrame(benchmark::State& state) {
  home();
  gui::TestAppContext cx(photo_app::app_asset_source());
  auto main = photo_app::bench::start_main_window(cx);
  const gui::Entity<Editor> e = start(cx, main);
  auto w = cx.open_window<SidebarOnly>(kScreen, [&](gui::Window&, gui::App& app) {
    return app.new_entity<SidebarOnly>([&](gui::Context<SidebarOnly>&) { return SidebarOnly{e}; });
  });
  w.draw();
  w.draw();
  frames(state, w);
}
BENCHMARK(BM_SidebarFrame)->Unit(benchmark::kMillisecond);

// The same rows as plain styled divs: the fixed entries, the section titles, every folder with
// its indentation and the keywords, in a 248 px scrolling column.
struct PlainSidebar {
  struct Row {
    std::string label;
    float left = 12;    // left padding
    float skipped = 0;  // > 0: a box of this height in place of rows not built
  };
  std::vector<Row> rows;

  gui::AnyElement render(gui::Window&, gui::Context<PlainSidebar>&) {
    auto column = gui::div().flex().flex_col().pb(px(16));
    for (const auto& [label, left, skipped] : rows) {
      if (skipped > 0) {
        column = std::move(column).child(gui::div().w_full().h(px(skipped)).flex_shrink_0());
        continue;
      }
      column = std::move(column).child(
          gui::div()
              .flex()
              .flex_row()
              .items_center()
              .h(px(32))
              .pl(px(left))
              .pr(px(12))
              .mx(px(6))
              .gap(px(8))
              .rounded(px(6))
              .child(gui::widgets::icon_path("icons/folder.svg").size(px(15)))
              .child(gui::div()
                         .flex_grow(1)
                         .flex_shrink(1)
                         .flex_basis(px(0))
                         .text_size(px(13))
                         .line_height(px(18))
                         .truncate()
                         .child(gui::SharedString(label)))
              .child(
                  gui::div().text_size(px(12)).line_height(px(16)).child(gui::SharedString("12"))));
    }
    return gui::div().size_full().flex().flex_row().child(
        gui::div().w(px(248)).h_full().flex().flex_col().child(gui::div()
                                                                   .id("plain-scroll")
                                                                   .flex_grow(1)
                                                                   .flex_basis(px(0))
                                                                   .min_h(px(0))
                                                                   .overflow_y_scroll()
                                                                   .child(std::move(column))));
  }
};

// The floor's rows: the fixed entries, the folders (the first `built` of them, the others as
// one box of their height) and the keywords (all of them when every folder is built, else one
// box of their height).
PlainSidebar plain_rows(std::size_t built) {
  PlainSidebar plain;
  for (const char* fixed : {"All photos", "Last import", "Picked", "Edited"})
    plain.rows.push_back({fixed, 12.0f});
  const std::vector<photo_app::catalog::FolderCount> all = folders();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const photo_app::catalog::FolderCount& f = all[i];
    if (i == built) {
      plain.rows.push_back({"", 0, 32.0f * static_cast<float>(all.size() - built)});
      break;
    }
    plain.rows.push_back(
        {f.name,
         12.0f + 16.0f * static_cast<float>(
                             std::count(f.path.native().begin(), f.path.native().end(), '/') - 2)});
  }
  // The keyword rows lie below the folders, out of view, so the sidebar builds none of them:
  // one box of their height.
  if (built < all.size()) {
    plain.rows.push_back({"", 0, 32.0f * static_cast<float>(keywords().size())});
  } else {
    for (const photo_app::catalog::KeywordCount& k : keywords())
      plain.rows.push_back({k.name, 12.0f});
  }
  return plain;
}

gui::TestWindow<PlainSidebar> open_plain(gui::TestAppContext& cx, std::size_t built) {
  PlainSidebar plain = plain_rows(built);
  auto w = cx.open_window<PlainSidebar>(kScreen, [&](gui::Window&, gui::App& app) {
    return app.new_entity<PlainSidebar>([&](gui::Context<PlainSidebar>&) { return plain; });
  });
  w.draw();
  w.draw();
  return w;
}

void plain_frames(benchmark::State& state, std::size_t built) {
  gui::TestAppContext cx(photo_app::app_asset_source());
  auto w = open_plain(cx, built);
  frames(state, w);
}

// The folder rows a 1080 px high sidebar shows at the top, and one more.
constexpr std::size_t kFoldersInView = 1080 / 32 + 2;

void BM_PlainSidebarFrame(benchmark::State& state) {
  plain_frames(state, kFoldersInView);
}
BENCHMARK(BM_PlainSidebarFrame)->Unit(benchmark::kMillisecond);

void BM_PlainSidebarAllRowsFrame(benchmark::State& state) {
  plain_frames(state, kFolders);
}
BENCHMARK(BM_PlainSidebarAllRowsFrame)->Unit(benchmark::kMillisecond);

// One frame of `w` (layout, prepaint, paint), in milliseconds.
template <class V>
double frame_ms(gui::TestWindow<V>& w) {
  w.window().refresh();
  w.draw();
  const gui::FrameTimings& t = w.window().last_frame_timings();
  return std::chrono::duration<double, std::milli>(t.layout + t.prepaint + t.paint).count();
}

void BM_LibraryFrameAgainstPlainRows(benchmark::State& state) {
  home();
  gui::TestAppContext cx(photo_app::app_asset_source());
  auto main = photo_app::bench::start_main_window(cx);
  const gui::Entity<Editor> e = start(cx, main);
  main.window().set_recording(false);
  main.draw();
  main.draw();
  auto alone = cx.open_window<SidebarOnly>(kScreen, [&](gui::Window&, gui::App& app) {
    return app.new_entity<SidebarOnly>([&](gui::Context<SidebarOnly>&) { return SidebarOnly{e}; });
  });
  alone.window().set_recording(false);
  alone.draw();
  alone.draw();
  auto plain = open_plain(cx, kFoldersInView);
  plain.window().set_recording(false);
  double library = 0, sidebar = 0, rows = 0;
  bool library_first = true;
  for (auto _ : state) {
    // The order turns each iteration, so that neither side always meets a cache the other left.
    double l = 0;
    if (library_first) l = frame_ms(main);
    const double s = frame_ms(alone);
    const double p = frame_ms(plain);
    if (!library_first) l = frame_ms(main);
    library_first = !library_first;
    library += l;
    sidebar += s;
    rows += p;
    state.SetIterationTime(l / 1e3);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_ms"] = library / n;
  state.counters["sidebar_ms"] = sidebar / n;
  state.counters["plain_rows_ms"] = rows / n;
  state.counters["floor_ms"] = (library - sidebar + rows) / n;
  state.counters["ratio"] = library / (library - sidebar + rows);
}
BENCHMARK(BM_LibraryFrameAgainstPlainRows)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
