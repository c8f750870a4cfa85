// The tile canvas in a headless 1920 x 1080 window over a 6000 x 4000 BGRA picture that a
// bench source samples bilinearly on the tile pool: a zoom from fit to one-to-one, a 60-frame
// pan and the zoom back, with a warm cache. Per frame, the UI thread's CPU time for the whole
// frame (the pass, the scene and painting) against the floor: a view that paints the same
// tile images at the same rectangles alone; both run alternately in one session. Also the
// pool's tiles per second against one thread.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "canvas/tile_canvas.h"
#include "gui/platform/test/test_app_context.h"

namespace {

using canvas::view::TileCanvas;
using canvas::view::TileEntry;
using canvas::view::ViewTransform;

constexpr int kPictureWidth = 6000, kPictureHeight = 4000;
constexpr gui::Size<> kWindow{1920, 1080};

double thread_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// A picture in memory, sampled bilinearly into each tile through the inverse of its map.
class PictureSource final : public canvas::view::TileSource {
 public:
  PictureSource() : pixels_(std::size_t{kPictureWidth} * kPictureHeight * 4) {
    for (int y = 0; y < kPictureHeight; ++y) {
      std::uint8_t* row = pixels_.data() + std::size_t{kPictureWidth} * 4 * y;
      for (int x = 0; x < kPictureWidth; ++x) {
        row[4 * x] = static_cast<std::uint8_t>(x * 255 / kPictureWidth);
        row[4 * x + 1] = static_cast<std::uint8_t>(y * 255 / kPictureHeight);
        row[4 * x + 2] = static_cast<std::uint8_t>(((x / 50) ^ (y / 50)) & 1 ? 220 : 40);
        row[4 * x + 3] = 255;
      }
    }
  }

  std::optional<canvas::view::TileBuffer> render_tile(
      const canvas::view::TileRequest& request,
      const std::function<bool()>& cancelled) const override {
    const auto& m = request.image_to_tile;
    const double det = m[0] * m[3] - m[1] * m[2];
    if (!std::isfinite(det) || det == 0) return std::nullopt;
    // Tile pixel (u, v) to image point: the inverse map.
    const double ia = m[3] / det, ib = -m[1] / det, ic = -m[2] / det, id = m[0] / det;
    const double ie = -(ia * m[4] + ic * m[5]), iff = -(ib * m[4] + id * m[5]);
    const std::uint32_t n = request.tile_size;
    canvas::view::TileBuffer out{std::vector<std::uint8_t>(std::size_t{n} * n * 4), n, n};
    for (std::uint32_t i = 0; i < n; ++i) {
      if (cancelled()) return std::nullopt;
      std::uint8_t* dst = out.bytes.data() + std::size_t{n} * 4 * i;
      const double v = i + 0.5;
      for (std::uint32_t j = 0; j < n; ++j) {
        const double u = j + 0.5;
        sample(ia * u + ic * v + ie - 0.5, ib * u + id * v + iff - 0.5, dst + 4 * j);
      }
    }
    return out;
  }

 private:
  void sample(double x, double y, std::uint8_t* dst) const {
    const double fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(std::clamp(fx, -2.0, double{kPictureWidth}));
    const int y0 = static_cast<int>(std::clamp(fy, -2.0, double{kPictureHeight}));
    const double ax = x - fx, ay = y - fy;
    double acc[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
      const int px = x0 + (k & 1), py = y0 + (k >> 1);
      if (px < 0 || py < 0 || px >= kPictureWidth || py >= kPictureHeight) continue;
      const double w = ((k & 1) ? ax : 1 - ax) * ((k >> 1) ? ay : 1 - ay);
      const std::uint8_t* p = pixels_.data() + (std::size_t{kPictureWidth} * py + px) * 4;
      for (int c = 0; c < 4; ++c) acc[c] += w * p[c];
    }
    for (int c = 0; c < 4; ++c) dst[c] = static_cast<std::uint8_t>(acc[c] + 0.5);
  }

  std::vector<std::uint8_t> pixels_;
};

// Runs the canvas's pass in render and shows its tiles, or (floor) shows a recorded tile
// list with no pass at all.
struct BenchHost {
  gui::Entity<TileCanvas> canvas;
  const std::vector<TileEntry>* replay = nullptr;
  std::shared_ptr<canvas::view::BoundsCell> replay_bounds =
      std::make_shared<canvas::view::BoundsCell>();
  canvas::view::TilePaint last;
  double pass_ms = 0;

  gui::AnyElement render(gui::Window& window, gui::Context<BenchHost>& cx) {
    if (replay) {
      return gui::div()
          .size_full()
          .bg(gui::rgb(0x202020))
          .child(canvas::view::TileCanvasElement(replay_bounds, *replay, nullptr).size_full());
    }
    const double start = thread_cpu_ms();
    last = canvas.update(cx, [&](TileCanvas& c, gui::Context<TileCanvas>& ccx) {
      return c.prepaint_tiles(window, ccx);
    });
    pass_ms = thread_cpu_ms() - start;
    return gui::div()
        .size_full()
        .bg(gui::rgb(0x202020))
        .child(
            canvas::view::TileCanvasElement(last.element_bounds, last.tiles, nullptr).size_full());
  }
};

struct Session {
  gui::TestAppContext cx;
  gui::TestWindow<BenchHost> window;
  std::vector<ViewTransform> frames;

  Session()
      : window(cx.open_window<BenchHost>(kWindow, [](gui::Window&, gui::App& app) {
          auto canvas = app.new_entity<TileCanvas>([](gui::Context<TileCanvas>& c) {
            TileCanvas canvas(c, std::make_shared<PictureSource>());
            canvas.image_bounds = canvas::view::ImageRect{0, 0, kPictureWidth, kPictureHeight};
            return canvas;
          });
          return app.new_entity<BenchHost>(
              [&](gui::Context<BenchHost>&) { return BenchHost{std::move(canvas)}; });
        })) {
    // Fit, then the frames of the zoom to one-to-one about the centre, the pan, and back.
    canvas::view::ViewState v;
    with_canvas([&](TileCanvas& c) {
      fit_view(c.view, {0, 0, kPictureWidth, kPictureHeight}, std::nullopt);
      v = c.view;
    });
    const ViewTransform fit = v.transform;
    canvas::view::ViewState one = v;
    one.transform = zoom_about(v, 1, kWindow.width / 2.0, kWindow.height / 2.0);
    canvas::view::ViewAnimation in{canvas::view::AnimationKind::AboutAnchor,
                                   kWindow.width / 2.0,
                                   kWindow.height / 2.0,
                                   {},
                                   canvas::view::view_easing,
                                   canvas::view::view_animation_duration,
                                   fit,
                                   one.transform};
    for (int k = 0; k <= 10; ++k) {
      frames.push_back(interpolate_view(in, canvas::view::ease(in.easing, k / 10.0), v.viewport));
    }
    for (int k = 1; k <= 60; ++k) {
      ViewTransform t = one.transform;
      t.offset_x -= 17.0 * k;
      t.offset_y -= 6.0 * k;
      frames.push_back(t);
    }
    canvas::view::ViewAnimation out = in;
    out.from = frames.back();
    out.to = fit;
    out.kind = canvas::view::AnimationKind::TowardTarget;
    for (int k = 1; k <= 10; ++k) {
      frames.push_back(interpolate_view(out, canvas::view::ease(out.easing, k / 10.0), v.viewport));
    }
  }

  template <class F>
  void with_canvas(F&& f) {
    (void)window.update([&](BenchHost& h, gui::Window&, gui::Context<BenchHost>& hcx) {
      h.canvas.update(hcx, [&](TileCanvas& c, gui::Context<TileCanvas>& ccx) {
        f(c);
        ccx.notify();
      });
    });
  }
  template <class F>
  auto with_host(F&& f) {
    return *window.update(
        [&](BenchHost& h, gui::Window&, gui::Context<BenchHost>&) { return f(h); });
  }
  // Shows frame `k` and draws exactly one frame: the UI thread's CPU time and the wall time.
  std::pair<double, double> draw(std::size_t k) {
    with_canvas([&](TileCanvas& c) { c.view.transform = frames[k]; });
    const double cpu = thread_cpu_ms();
    const auto wall = std::chrono::steady_clock::now();
    window.window().draw(cx.app());
    return {
        thread_cpu_ms() - cpu,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count()};
  }
  bool idle() {
    bool idle = false;
    with_canvas([&](TileCanvas& c) { idle = c.pending.empty(); });
    return idle;
  }
  // Every frame until its pass finds all it wants in the cache (nothing left to start).
  void warm() {
    for (std::size_t k = 0; k < frames.size(); ++k) {
      for (int round = 0; round < 100; ++round) {
        draw(k);
        if (idle()) break;
        cx.run_until([&] { return idle(); }, std::chrono::seconds(60));
      }
    }
  }
};

// Per frame, the least of its rounds: the machine is shared, so a frame's best time is the
// one that tells what the code costs.
struct FrameTimes {
  std::vector<double> cpu, wall, pass;
  explicit FrameTimes(std::size_t n) : cpu(n, 1e300), wall(n, 1e300), pass(n, 1e300) {}
  void add(std::size_t k, double cpu_ms, double wall_ms, double pass_ms) {
    cpu[k] = std::min(cpu[k], cpu_ms);
    wall[k] = std::min(wall[k], wall_ms);
    pass[k] = std::min(pass[k], pass_ms);
  }
  static double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return sum / static_cast<double>(v.size());
  }
  static double max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }
};

void BM_CanvasFrames(benchmark::State& state) {
  Session s;
  s.warm();
  const std::size_t n = s.frames.size();
  // The tile lists of the measured frames, for the floor to paint.
  std::vector<std::vector<TileEntry>> lists(n);
  FrameTimes canvas_times(n), floor_times(n);
  std::size_t tiles = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < n; ++k) {
      const auto [cpu, wall] = s.draw(k);
      canvas_times.add(k, cpu, wall, s.with_host([](BenchHost& h) { return h.pass_ms; }));
      lists[k] = s.with_host([](BenchHost& h) { return h.last.tiles; });
      tiles += lists[k].size();
    }
    for (std::size_t k = 0; k < n; ++k) {
      s.with_host([&](BenchHost& h) { return h.replay = &lists[k]; });
      const auto [cpu, wall] = s.draw(k);
      floor_times.add(k, cpu, wall, 0);
    }
    s.with_host([](BenchHost& h) { return h.replay = nullptr; });
  }
  state.counters["frames"] = static_cast<double>(n);
  state.counters["tiles_per_frame"] =
      static_cast<double>(tiles) / static_cast<double>(n) / static_cast<double>(state.iterations());
  state.counters["frame_ms"] = FrameTimes::mean(canvas_times.cpu);
  state.counters["floor_ms"] = FrameTimes::mean(floor_times.cpu);
  state.counters["ratio"] = FrameTimes::mean(canvas_times.cpu) / FrameTimes::mean(floor_times.cpu);
  state.counters["max_frame_ms"] = FrameTimes::max(canvas_times.cpu);
  state.counters["max_floor_ms"] = FrameTimes::max(floor_times.cpu);
  state.counters["wall_frame_ms"] = FrameTimes::mean(canvas_times.wall);
  state.counters["wall_floor_ms"] = FrameTimes::mean(floor_times.wall);
  state.counters["max_wall_frame_ms"] = FrameTimes::max(canvas_times.wall);
  state.counters["pass_ms"] = FrameTimes::mean(canvas_times.pass);
  state.counters["max_pass_ms"] = FrameTimes::max(canvas_times.pass);
}
BENCHMARK(BM_CanvasFrames)->Unit(benchmark::kMillisecond)->Iterations(7);

// Tiles of level 0 across the middle of the picture rendered on a pool of `threads`.
void BM_PoolTiles(benchmark::State& state) {
  const auto threads = static_cast<std::uint32_t>(
      state.range(0) ? state.range(0) : canvas::pool::pool_threads(sysconf(_SC_NPROCESSORS_ONLN)));
  auto source = std::make_shared<const PictureSource>();
  auto pool = std::move(*canvas::pool::TilePool::create(threads));
  constexpr int kTiles = 96;
  for (auto _ : state) {
    std::mutex mutex;
    std::condition_variable done;
    int left = kTiles;
    for (int t = 0; t < kTiles; ++t) {
      pool->spawn([&, t] {
        const canvas::view::TileKey key{0, 0, 4 + t % 16, 4 + t / 16};
        canvas::view::TileRequest request{canvas::view::image_to_tile(key), key, 1, 256};
        auto tile = source->render_tile(request, [] { return false; });
        benchmark::DoNotOptimize(tile);
        std::lock_guard lock(mutex);
        if (--left == 0) done.notify_one();
      });
    }
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return left == 0; });
  }
  state.counters["threads"] = threads;
  state.counters["tiles_per_s"] = benchmark::Counter(
      static_cast<double>(kTiles) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PoolTiles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
