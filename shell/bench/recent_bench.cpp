// The card pictures of the start screen's recent files.
//
// BM_DecodeWrap: the display decode of a 4,000 x 3,000 JPEG (imageio's bounded decode, then the
// painter's byte order and an image id) beside imageio's decode of the same bytes alone (the
// floor), alternately in each iteration. Counters: wrap_ms, floor_ms, ratio.
//
// BM_RenderDuringLoads: the Home page in a 1920 x 1080 window with 20 recent files, all shown,
// whose pictures are that JPEG. Each iteration drops the pictures, draws the frame that starts
// the 20 loads (start_ms) and one while they wait in the reader (held_ms: the loads in flight
// without their work), lets them go and draws the next frame while they read and decode on the
// workers (frame_ms), waits for them, then draws the same placeholders with no load running
// (floor_ms). Counters: the four means, ratio (frame / floor), start_ratio and held_ratio (over
// the floor) and loading_after (loads still running when the decoding frame was done).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/init.h"
#include "gui/widgets/input.h"
#include "imageio/decode_image_bytes.h"
#include "shell/bench/start_bench.h"
#include "shell/core/app.h"
#include "shell/ui/home/recent.h"
#include "shell/ui/home/start_screen.h"
#include "shell/ui/tests/home_content.h"
#include "ui/components/tour.h"
#include "ui/display_image.h"
#include "ui/texts/texts.h"
#include "ui/theme/overrides.h"

namespace {

using shell::home::view::PictureState;
using shell::home::view::StartScreen;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

using shell_bench::kBenchApp;

// A 4,000 x 3,000 photo-like JPEG, made once by ImageMagick.
const Bytes& large_jpeg() {
  static const Bytes bytes = [] {
    const auto out = base::testing::run_tool(
        {"convert", "-seed", "7", "-size", "4000x3000", "plasma:", "-quality", "88", "jpg:-"});
    return out ? Bytes(out->begin(), out->end()) : Bytes{};
  }();
  return bytes;
}

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_DecodeWrap(benchmark::State& state) {
  const Bytes& jpeg = large_jpeg();
  if (jpeg.empty()) {
    state.SkipWithError("ImageMagick's convert is missing");
    return;
  }
  double wrap = 0, floor = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    auto image = ui::decode_image_bytes(jpeg);
    const double w = seconds_since(t0);
    benchmark::DoNotOptimize(image);
    t0 = Clock::now();
    auto picture = imageio::decode_image_bytes(jpeg);
    const double f = seconds_since(t0);
    benchmark::DoNotOptimize(picture);
    if (!image || !picture) {
      state.SkipWithError("the JPEG did not decode");
      return;
    }
    wrap += w;
    floor += f;
    state.SetIterationTime(w);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["wrap_ms"] = 1e3 * wrap / n;
  state.counters["floor_ms"] = 1e3 * floor / n;
  state.counters["ratio"] = wrap / floor;
}
BENCHMARK(BM_DecodeWrap)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The reader hands the JPEG over once the gate is open, so that the frame that starts the
// loads is drawn before any decode begins and the next one while all of them run.
struct ReaderGate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = true;
  void set(bool to) {
    std::lock_guard lock(mutex);
    open = to;
    opened.notify_all();
  }
};
ReaderGate& gate() {
  static ReaderGate g;
  return g;
}

std::optional<Bytes> large_reader(const std::filesystem::path&) {
  ReaderGate& g = gate();
  std::unique_lock lock(g.mutex);
  g.opened.wait(lock, [&] { return g.open; });
  return large_jpeg();
}

// A fresh temporary folder, removed at the end.
struct Folder {
  std::filesystem::path path;
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "recent-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

struct LoadSession {
  Folder folder;
  gui::TestAppContext cx{std::make_unique<gui::widgets::IconAssets>()};
  std::shared_ptr<shell::home::testing::HomeContent> content =
      std::make_shared<shell::home::testing::HomeContent>();
  std::optional<gui::TestWindow<StartScreen>> window;

  LoadSession() {
    shell::set_app(kBenchApp);
    ui::texts::set_current_language(0);
    gui::widgets::init(cx.app());
    ui::theme::install_brand_themes(cx.app());
    for (int i = 0; i < 20; ++i) {
      const auto path = folder.path / ("photo-" + std::to_string(i) + ".jpg");
      std::ofstream(path) << "x";
      content->recent.push_back(path);
    }
    content->reader = large_reader;
    auto host = std::make_shared<shell::home::testing::HomeHost>();
    host->content = content;
    shell::set_host(cx.app(), host);
    window.emplace(cx.open_window<StartScreen>({1920, 1080}, [](gui::Window& w, gui::App& a) {
      auto screen = shell::home::view::new_start_screen(
          w, a, shell::home::view::SearchPlaceholder::TasksFiles);
      screen.update(a,
                    [](StartScreen& s, gui::Context<StartScreen>&) { s.recent_expanded = true; });
      return screen;
    }));
    window->window().set_recording(false);
    cx.platform().test_dispatcher().run_background_on_workers();
    // The file checks and the first pictures.
    (void)cx.run_until([&] { return loaded() == 20; }, std::chrono::seconds(120));
  }

  std::size_t loaded() {
    std::size_t n = 0;
    for (const auto& [path, entry] : window->root().read(cx.app()).thumbnails) {
      n += entry.picture != PictureState::Loading;
    }
    return n;
  }
  double frame() {
    window->window().refresh();
    window->draw();
    const gui::FrameTimings& t = window->window().last_frame_timings();
    return std::chrono::duration<double>(t.layout + t.prepaint + t.paint).count();
  }
  template <class F>
  void with_screen(F f) {
    window->root().update(cx.app(), [&](StartScreen& s, gui::Context<StartScreen>&) { f(s); });
  }
};

void BM_RenderDuringLoads(benchmark::State& state) {
  if (large_jpeg().empty()) {
    state.SkipWithError("ImageMagick's convert is missing");
    return;
  }
  LoadSession s;
  double start = 0, held = 0, during = 0, floor = 0, still_loading = 0;
  for (auto _ : state) {
    gate().set(false);
    s.with_screen([](StartScreen& screen) { screen.thumbnails.clear(); });
    const double a = s.frame();
    const double h = s.frame();
    gate().set(true);
    const double b = s.frame();
    still_loading += static_cast<double>(20 - s.loaded());
    (void)s.cx.run_until([&] { return s.loaded() == 20; }, std::chrono::seconds(120));
    // The same placeholders, with nothing running.
    s.with_screen([](StartScreen& screen) {
      for (auto& [path, entry] : screen.thumbnails) {
        entry.picture = PictureState::Loading;
        entry.image = nullptr;
      }
    });
    const double c = s.frame();
    start += a;
    held += h;
    during += b;
    floor += c;
    state.SetIterationTime(b);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["start_ms"] = 1e3 * start / n;
  state.counters["frame_ms"] = 1e3 * during / n;
  state.counters["floor_ms"] = 1e3 * floor / n;
  state.counters["ratio"] = during / floor;
  state.counters["start_ratio"] = start / floor;
  state.counters["held_ms"] = 1e3 * held / n;
  state.counters["held_ratio"] = held / floor;
  // Loads not yet ended when the second frame was done: the frame was drawn while they ran.
  state.counters["loading_after"] = still_loading / n;
}
BENCHMARK(BM_RenderDuringLoads)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
