#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <mutex>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "canvas/pool_activity.h"
#include "canvas/tests/canvas_fixture.h"
#include "catalog/log.h"

namespace {

using canvas::view::TileCanvas;
using canvas::view::TileKey;
using canvas::view::TileResult;
using canvas_test::CanvasFixture;
using canvas_test::RecordingSource;
using namespace std::chrono_literals;

using Ctx = gui::Context<TileCanvas>;

std::shared_ptr<const gui::RenderImage> tile_image() {
  return std::make_shared<const gui::RenderImage>(256, 256, std::vector<std::uint8_t>(262144, 7));
}

TileResult result(TileKey key, std::uint64_t job, std::uint64_t generation,
                  std::uint64_t bytes = 262144) {
  return {key, job, generation, bytes, tile_image()};
}

TEST(CanvasTiles, ImageToTileMapsTilePixelsToImagePoints) {
  const auto m = canvas::view::image_to_tile(TileKey{0, canvas::view::rotation_bits(0), 1, 2});
  EXPECT_EQ(m, (canvas::view::TileMatrix{1, 0, -0.0, 1, -256, -512}));
  EXPECT_TRUE(std::signbit(m[2]));
  // Pixel (0, 0) shows the image at the inverse applied to (0.5, 0.5).
  const double det = m[0] * m[3] - m[1] * m[2];
  auto inverse = [&](double u, double v) {
    u -= m[4], v -= m[5];
    return std::pair{(m[3] * u - m[2] * v) / det, (-m[1] * u + m[0] * v) / det};
  };
  EXPECT_EQ(inverse(0.5, 0.5), (std::pair{256.5, 512.5}));
  // Level -1 turned a quarter: image (x, y) lands at (-y / 2 + 256 c, x / 2 + 256 r) shifted.
  const auto q = canvas::view::image_to_tile(
      TileKey{-1, canvas::view::rotation_bits(std::numbers::pi / 2), -1, 0});
  const double x = 100, y = 40;
  EXPECT_NEAR(q[0] * x + q[2] * y + q[4], -20 + 256, 1e-12);
  EXPECT_NEAR(q[1] * x + q[3] * y + q[5], 50, 1e-12);
}

TEST(CanvasTiles, KeysOrderByLevelRotationColumnRow) {
  const std::vector<TileKey> sorted = {{-1, 5, 9, 9},     {0, 0, 3, 1},       {0, 1, -5, 0},
                                       {0, ~0ull, -5, 0}, {0, ~0ull, -4, -9}, {0, ~0ull, -4, 2}};
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
  EXPECT_EQ((TileKey{1, 2, 3, 4}), (TileKey{1, 2, 3, 4}));
  EXPECT_NE((TileKey{1, 2, 3, 4}), (TileKey{1, 2, 3, 5}));
}

TEST(CanvasTiles, ImageFactoryMakesFreshImagesAndZeroesShortBuffers) {
  auto factory = canvas::view::default_image_factory();
  auto a = (*factory)(std::vector<std::uint8_t>(16, 9), 2, 2, false);
  auto b = (*factory)(std::vector<std::uint8_t>(16, 9), 2, 2, false);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->id, b->id);
  EXPECT_TRUE(a->is_valid());
  EXPECT_EQ(a->bgra, std::vector<std::uint8_t>(16, 9));
  EXPECT_FALSE(a->opaque);
  EXPECT_TRUE((*factory)(std::vector<std::uint8_t>(16, 0xFF), 2, 2, true)->opaque);
  // Zeroed pixels are transparent, whatever the source said of the pixels it gave.
  auto shorter = (*factory)(std::vector<std::uint8_t>(15, 9), 2, 2, true);
  EXPECT_EQ(shorter->bgra, std::vector<std::uint8_t>(16, 0));
  EXPECT_FALSE(shorter->opaque);
  auto empty = (*factory)({}, 0, 3, false);
  EXPECT_EQ(empty->width, 1);
  EXPECT_EQ(empty->height, 3);
  EXPECT_EQ(empty->bgra, std::vector<std::uint8_t>(12, 0));
  EXPECT_TRUE(empty->is_valid());
}

TEST(CanvasTiles, AJobSendsNoImageWhenCancelledFirstFailedOrOfTheWrongSize) {
  struct Case {
    const char* name;
    bool cancelled_first;
    RecordingSource::Answer answer;
    std::size_t calls;
    bool image;
    std::uint64_t bytes;
  };
  for (const Case& c :
       {Case{"tile", false, RecordingSource::Answer::Tile, 1, true, 262144},
        Case{"cancelled first", true, RecordingSource::Answer::Tile, 0, false, 0},
        Case{"nothing", false, RecordingSource::Answer::Nothing, 1, false, 0},
        Case{"wrong size", false, RecordingSource::Answer::WrongSize, 1, false, 128 * 128 * 4}}) {
    SCOPED_TRACE(c.name);
    auto source = std::make_shared<RecordingSource>();
    source->set_answer(c.answer);
    auto [tx, rx] = gui::channel<TileResult>();
    const TileKey key{0, 0, 1, 2};
    canvas::view::TileJob job{std::make_shared<std::atomic<bool>>(c.cancelled_first),
                              source,
                              canvas::view::default_image_factory(),
                              tx,
                              {canvas::view::image_to_tile(key), key, 7, 256},
                              42};
    canvas::view::render_tile_job(std::move(job));
    EXPECT_EQ(source->requests().size(), c.calls);
    auto got = rx.try_recv();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->key, key);
    EXPECT_EQ(got->job_id, 42u);
    EXPECT_EQ(got->generation, 7u);
    EXPECT_EQ(got->byte_size, c.bytes);
    EXPECT_EQ(got->image != nullptr, c.image);
  }
}

// A canvas whose window does not run the pass, to work on its tile state by hand.
class CacheTest : public ::testing::Test {
 protected:
  CacheTest() : f_(std::make_shared<RecordingSource>(), nullptr, {200, 200}, 1, false) {}
  template <class F>
  void on_canvas(F&& f) {
    f_.with_canvas([&](TileCanvas& c, gui::Window&, Ctx&) { f(c); });
  }
  CanvasFixture f_;
};

TEST_F(CacheTest, OlderGenerationsAreDroppedAndEqualOnesReplace) {
  on_canvas([](TileCanvas& c) {
    const TileKey key{0, 0, 0, 0};
    c.accept_tile(result(key, 1, 4));
    auto four = c.cache.at(key).image;
    c.accept_tile(result(key, 2, 3));
    EXPECT_EQ(c.cache.at(key).image, four);
    EXPECT_TRUE(c.released_images.empty());
    c.accept_tile(result(key, 3, 4));
    EXPECT_NE(c.cache.at(key).image, four);
    EXPECT_EQ(c.released_images, std::vector{four});
    EXPECT_EQ(c.cache_bytes, 262144u);
    // No image: nothing enters the cache.
    c.accept_tile({TileKey{0, 0, 1, 0}, 4, 9, 0, nullptr});
    EXPECT_FALSE(c.cache.contains(TileKey{0, 0, 1, 0}));
  });
}

TEST_F(CacheTest, AResultLeavesANewerPendingJobInPlace) {
  on_canvas([](TileCanvas& c) {
    const TileKey key{0, 0, 3, 3};
    c.pending[key] = {std::make_shared<std::atomic<bool>>(false), 8, 1};
    c.accept_tile(result(key, 7, 1));
    ASSERT_TRUE(c.pending.contains(key));
    EXPECT_EQ(c.pending.at(key).job_id, 8u);
    // The older result still enters the cache.
    EXPECT_TRUE(c.cache.contains(key));
    c.accept_tile({key, 8, 1, 0, nullptr});
    EXPECT_FALSE(c.pending.contains(key));
  });
}

TEST_F(CacheTest, TheLeastRecentlyUsedLeaveFirstAndAnOversizedTileStillEnters) {
  on_canvas([](TileCanvas& c) {
    // The default budget holds exactly 2048 tiles of 256 x 256.
    EXPECT_EQ(c.cache_budget / 262144, 2048u);
    c.cache_budget = 3 * 262144;
    for (int i = 0; i < 3; ++i) c.accept_tile(result({0, 0, i, 0}, i + 1, 1));
    EXPECT_TRUE(c.lookup({0, 0, 0, 0}));  // now the most recently used
    EXPECT_FALSE(c.lookup({0, 0, 9, 9}));
    c.accept_tile(result({0, 0, 3, 0}, 4, 1));
    EXPECT_FALSE(c.cache.contains({0, 0, 1, 0}));
    EXPECT_TRUE(c.cache.contains({0, 0, 0, 0}));
    c.accept_tile(result({0, 0, 4, 0}, 5, 1));
    EXPECT_FALSE(c.cache.contains({0, 0, 2, 0}));
    EXPECT_EQ(c.cache.size(), 3u);
    EXPECT_EQ(c.cache_bytes, 3u * 262144);
    std::set<std::uint64_t> stamps;
    for (const auto& [key, entry] : c.cache) stamps.insert(entry.last_use);
    EXPECT_EQ(stamps.size(), 3u);
    // Larger than the whole budget: everything else goes, and it still enters.
    c.accept_tile(result({0, 0, 5, 0}, 6, 1, 4 * 262144));
    EXPECT_EQ(c.cache.size(), 1u);
    EXPECT_EQ(c.cache_bytes, 4u * 262144);
    EXPECT_EQ(c.released_images.size(), 5u);
  });
}

TEST_F(CacheTest, TenResultsBetweenTwoFramesGiveOneRedraw) {
  f_.source().set_answer(RecordingSource::Answer::Nothing);
  f_.pass();  // the canvas now knows its window
  f_.cx.run_until_parked();
  int notified = 0;
  auto subscription = f_.cx.app().observe(f_.host().canvas,
                                          [&](gui::Entity<TileCanvas>, gui::App&) { ++notified; });
  const std::uint64_t frames = f_.window().frame_count();
  on_canvas([](TileCanvas& c) {
    for (int i = 0; i < 10; ++i) c.results.sender.send(result({5, 0, i, 0}, 100 + i, 1));
  });
  f_.cx.run_until_parked();
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(f_.window().frame_count(), frames + 1);
  on_canvas([](TileCanvas& c) {
    EXPECT_EQ(c.cache.size(), 10u);
    EXPECT_FALSE(c.redraw_pending);
  });
}

// A source that gives no tile (as a canvas shown before its first picture has none): the
// failed tiles ask for no frame, so the window settles instead of asking for them again on
// every frame.
TEST(CanvasTiles, FailedTilesAskForNoFrame) {
  auto source = std::make_shared<RecordingSource>();
  source->set_answer(RecordingSource::Answer::Nothing);
  canvas_test::CanvasFixture f(source, nullptr);
  f.cx.run_until_parked();
  ASSERT_FALSE(source->requests().empty());
  const std::uint64_t frames = f.window().frame_count();
  const std::size_t asked = source->requests().size();
  f.cx.run_until_parked();
  EXPECT_EQ(f.window().frame_count(), frames);
  EXPECT_EQ(source->requests().size(), asked);
}

// A new picture over a view that shows the old one whole: the tiles of the new one that come
// in while others of it are still on their way wait for them, and the frame that shows it
// comes with the last. A gap in the view, or a wait as long as `max_redraw_hold`, draws each
// tile that comes at once. Once the view is complete, tiles around it ask for no frame.
TEST(CanvasTiles, ANewPictureOverTheOldOneIsDrawnWhenItsVisibleTilesAreIn) {
  auto pool = std::move(*canvas::pool::TilePool::create(1));
  auto source = std::make_shared<RecordingSource>();
  CanvasFixture f(source, pool.get());
  const auto settled = [&] {
    return f.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) { return c.pending.empty(); });
  };
  ASSERT_TRUE(f.cx.run_until(settled, 10s));
  f.cx.run_until_parked();
  ASSERT_TRUE(f.host().last.complete);
  std::vector<TileKey> visible;
  TileKey beside;  // a tile of the ring around the view
  f.with_canvas([&](TileCanvas& c, gui::Window&, Ctx&) {
    const auto range = canvas::view::visible_tile_range(c, 0);
    for (std::int32_t r = range->first_row; r <= range->last_row; ++r)
      for (std::int32_t col = range->first_column; col <= range->last_column; ++col)
        visible.push_back({0, 0, col, r});
    beside = {0, 0, range->last_column + 1, range->first_row};
  });
  ASSERT_GE(visible.size(), 3u);

  struct Case {
    const char* name;
    bool gap;         // one visible tile has no picture at all
    bool wait_first;  // the clock passes max_redraw_hold before the second tile
  };
  for (const Case& c : {Case{"over the old picture", false, false}, Case{"with a gap", true, false},
                        Case{"after the longest wait", false, true}}) {
    SCOPED_TRACE(c.name);
    // The pool's jobs for the new picture wait at the gate; its tiles come by hand (a job id
    // that no job has), in the order the pass asks for them.
    source->close_gate();
    std::uint64_t generation = 0;
    f.with_canvas([&](TileCanvas& canvas, gui::Window&, Ctx& cx) {
      if (c.gap) {
        canvas.cache_bytes -= canvas.cache.at(visible.back()).byte_size;
        canvas.cache.erase(visible.back());
      }
      generation = ++canvas.generation;
      cx.notify();
    });
    f.cx.run_until_parked();
    ASSERT_FALSE(f.host().last.complete);
    for (std::size_t i = 0; i < visible.size(); ++i) {
      const std::uint64_t frames = f.window().frame_count();
      if (c.wait_first && i == 1) {
        // The held tile is drawn when the wait is over, without a further tile.
        f.cx.advance_clock(canvas::view::max_redraw_hold - std::chrono::milliseconds(1));
        EXPECT_EQ(f.window().frame_count(), frames);
        f.cx.advance_clock(std::chrono::milliseconds(1));
        EXPECT_EQ(f.window().frame_count(), frames + 1);
      }
      const std::uint64_t before = f.window().frame_count();
      f.with_canvas([&](TileCanvas& canvas, gui::Window&, Ctx&) {
        canvas.results.sender.send(result(visible[i], 0, generation));
      });
      f.cx.run_until_parked();
      // Only the last tile, or every tile while the view has a gap.
      const int drawn = c.gap || i + 1 == visible.size() ? 1 : 0;
      EXPECT_EQ(f.window().frame_count(), before + drawn) << i;
    }
    EXPECT_TRUE(f.host().last.complete);
    source->open_gate();
    ASSERT_TRUE(f.cx.run_until(settled, 10s));
    f.cx.run_until_parked();
  }

  // With the view complete, a tile beside it draws nothing new; one of the view does.
  std::uint64_t generation = 0;
  f.with_canvas([&](TileCanvas& canvas, gui::Window&, Ctx&) { generation = canvas.generation; });
  for (const auto& [key, frames] : {std::pair{beside, 0}, std::pair{visible[0], 1}}) {
    const std::uint64_t before = f.window().frame_count();
    f.with_canvas([&](TileCanvas& canvas, gui::Window&, Ctx&) {
      canvas.results.sender.send(result(key, 0, generation));
    });
    f.cx.run_until_parked();
    EXPECT_EQ(f.window().frame_count(), before + frames);
  }
}

TEST_F(CacheTest, ResultsAfterTheWindowClosedAreDropped) {
  f_.source().set_answer(RecordingSource::Answer::Nothing);
  f_.pass();
  f_.cx.run_until_parked();
  // Kept alive past its window, the canvas no longer takes tiles in.
  gui::Entity<TileCanvas> canvas = f_.host().canvas;
  f_.window().window().close();
  f_.cx.run_until_parked();
  for (int i = 0; i < 2; ++i) {
    canvas.update(f_.cx.app(), [&](TileCanvas& c, Ctx&) {
      c.results.sender.send(result({5, 0, i, 0}, 100 + i, 1));
    });
    f_.cx.run_until_parked();
  }
  EXPECT_TRUE(canvas.read(f_.cx.app()).cache.empty());
  // The receive task took the first one, found no window and ended: the second still waits.
  canvas.update(f_.cx.app(), [&](TileCanvas& c, Ctx&) {
    auto left = c.results.receiver->try_recv();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->job_id, 101u);
  });
}

TEST(CanvasPool, SizeFromTheProcessorCount) {
  for (auto [processors, threads] : std::vector<std::pair<long, std::uint32_t>>{
           {-1, 2}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {8, 6}, {64, 62}, {100000, 65535}}) {
    SCOPED_TRACE(processors);
    EXPECT_EQ(canvas::pool::pool_threads(processors), threads);
  }
}

TEST(CanvasPool, AFailedBuildIsLoggedOnceAndNeverRetried) {
  std::vector<std::pair<std::string, std::string>> logged;
  auto previous =
      photo_app::catalog::set_log_sink([&](std::string_view target, std::string_view message) {
        logged.emplace_back(target, message);
      });
  canvas::pool::PoolSlot slot;
  int builds = 0;
  auto failing = [&]() -> base::Result<std::unique_ptr<canvas::pool::TilePool>, std::string> {
    ++builds;
    return base::fail(std::string("Resource temporarily unavailable"));
  };
  EXPECT_EQ(slot.get(failing), nullptr);
  EXPECT_EQ(slot.get(failing), nullptr);
  photo_app::catalog::set_log_sink(std::move(previous));
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(logged, (std::vector<std::pair<std::string, std::string>>{
                        {"canvas::pool", "no render pool: Resource temporarily unavailable"}}));
}

TEST(CanvasPool, ThreadsAreNamedAfterTheirSlots) {
  auto pool = canvas::pool::TilePool::create(2);
  ASSERT_TRUE(pool);
  std::mutex mutex;
  std::set<std::string> names;
  for (int i = 0; i < 16; ++i) {
    (*pool)->spawn([&] {
      char name[16] = {};
      pthread_getname_np(pthread_self(), name, sizeof name);
      std::this_thread::sleep_for(1ms);
      std::lock_guard lock(mutex);
      names.insert(name);
    });
  }
  pool->reset();  // waits for its jobs
  EXPECT_FALSE(names.empty());
  for (const std::string& n : names) EXPECT_TRUE(n == "render-0" || n == "render-1") << n;
}

TEST(CanvasPool, TheIdleWaitEndsOnlyWhenEveryPoolsJobsHaveFinished) {
  auto first = canvas::pool::TilePool::create(1);
  auto second = canvas::pool::TilePool::create(1);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(canvas::pool::wait_until_tiles_idle(0ms)) << "nothing spawned";
  std::promise<void> go_first, go_second;
  (*first)->spawn([done = go_first.get_future().share()] { done.wait(); });
  (*second)->spawn([done = go_second.get_future().share()] { done.wait(); });
  EXPECT_FALSE(canvas::pool::wait_until_tiles_idle(20ms));
  go_first.set_value();
  EXPECT_FALSE(canvas::pool::wait_until_tiles_idle(20ms)) << "the other pool's job runs";
  go_second.set_value();
  EXPECT_TRUE(canvas::pool::wait_until_tiles_idle(10s));
}

TEST(CanvasPool, EveryCanvasSharesTheProcessPool) {
  gui::TestAppContext cx;
  auto source = std::make_shared<RecordingSource>();
  auto make = [&] {
    return cx.app().new_entity<TileCanvas>([&](Ctx& c) { return TileCanvas(c, source); });
  };
  auto first = make(), second = make();
  canvas::pool::TilePool* pool = canvas::pool::init_tile_pool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->threads(), canvas::pool::pool_threads(sysconf(_SC_NPROCESSORS_ONLN)));
  EXPECT_EQ(first.read(cx.app()).pool, pool);
  EXPECT_EQ(second.read(cx.app()).pool, pool);
  EXPECT_EQ(second.read(cx.app()).max_in_flight, 2u * pool->threads());
}

// A canvas rendering on a pool of two threads, its source holding jobs at a gate.
class PoolJobsTest : public ::testing::Test {
 protected:
  PoolJobsTest()
      : pool_(std::move(*canvas::pool::TilePool::create(2))),
        source_(std::make_shared<RecordingSource>()),
        f_(source_, pool_.get(), {200, 200}, 1, false,
           gui::Bounds<gui::Pixels>{{0, 0}, {512, 512}}) {
    f_.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) { c.view.viewport = {512, 512}; });
    source_->close_gate();
  }
  ~PoolJobsTest() override {
    source_->open_gate();
    pool_.reset();
  }
  std::size_t pending() {
    return f_.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) { return c.pending.size(); });
  }

  std::unique_ptr<canvas::pool::TilePool> pool_;
  std::shared_ptr<RecordingSource> source_;
  CanvasFixture f_;
};

TEST_F(PoolJobsTest, AFullPendingListStartsNothingUntilResultsArrive) {
  f_.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) { EXPECT_EQ(c.max_in_flight, 4u); });
  f_.pass();
  ASSERT_TRUE(source_->wait_for_requests(2));
  EXPECT_EQ(pending(), 4u);
  f_.pass();
  std::this_thread::sleep_for(50ms);
  // Two threads, both held: the other two jobs wait, and no fifth one was made.
  EXPECT_EQ(source_->requests().size(), 2u);
  EXPECT_EQ(f_.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) { return c.next_job_id; }), 4u);
  source_->open_gate();
  ASSERT_TRUE(f_.cx.run_until([&] { return pending() == 0; }, 10s));
  f_.pass();
  EXPECT_GT(f_.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) { return c.next_job_id; }), 4u);
}

TEST_F(PoolJobsTest, ACancelledJobThatHasNotStartedNeverCallsTheSource) {
  f_.pass();
  ASSERT_TRUE(source_->wait_for_requests(2));
  // A new picture: all four are cancelled, two of them before they could start.
  f_.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) { c.generation = 2; });
  f_.pass();
  EXPECT_EQ(pending(), 4u);
  source_->open_gate();
  ASSERT_TRUE(f_.cx.run_until([&] { return pending() == 0; }, 10s));
  pool_.reset();  // every job has finished
  std::size_t old = 0, current = 0;
  for (const auto& r : source_->requests()) ++(r.generation == 1 ? old : current);
  EXPECT_EQ(old, 2u);
  // The new picture's four, then the rest of its 17 wanted tiles as results free slots.
  EXPECT_EQ(current, 17u);
}

TEST_F(PoolJobsTest, ACanvasReleasedWhileItsJobsRunDropsTheirResults) {
  f_.pass();
  ASSERT_TRUE(source_->wait_for_requests(2));
  f_.release_canvas();
  source_->open_gate();
  pool_.reset();
  f_.cx.run_until_parked();
  EXPECT_EQ(source_->requests().size(), 4u);
}

// A canvas on pools of two threads (four jobs in flight) whose window never runs the pass:
// whatever is asked for after the first pass comes from the results' own refill.
struct RefillCanvas {
  RefillCanvas()
      : pool(std::move(*canvas::pool::TilePool::create(2))),
        source(std::make_shared<RecordingSource>()),
        f(source, pool.get(), {200, 200}, 1, false,
          gui::Bounds<gui::Pixels>{{0, 0}, {1024, 1024}}) {
    f.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) { c.view.viewport = {1024, 1024}; });
  }
  ~RefillCanvas() {
    source->open_gate();
    pool.reset();
  }
  std::size_t pending() {
    return f.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) { return c.pending.size(); });
  }
  std::set<TileKey> distinct_requests() {
    const std::vector<TileKey> keys = source->requested_keys();
    return {keys.begin(), keys.end()};
  }

  std::unique_ptr<canvas::pool::TilePool> pool;
  std::shared_ptr<RecordingSource> source;
  CanvasFixture f;
};

// The 1024 x 1024 view at zoom 1 wants 40 tiles: 16 visible, a ring of 20, 4 at level -1.
constexpr std::size_t kWantedTiles = 40;

// The frame drains the channel after a result has woken the receive task but before the
// task has run. The task must still take that result, and every result after it, and refill
// the freed slots: the canvas gets to complete with no further frame.
TEST(CanvasRefill, ResultsDrainedByAFrameStillRefillUntilComplete) {
  RefillCanvas r;
  r.f.pass();
  // All four results are in the channel, the first has woken the task, nothing has run it.
  auto second = std::move(*canvas::pool::TilePool::create(2));
  r.pool.reset();
  r.f.with_canvas([&](TileCanvas& c, gui::Window&, Ctx&) { c.pool = second.get(); });
  EXPECT_FALSE(r.f.pass().complete);  // 4 of the 16 visible tiles at most
  ASSERT_TRUE(r.f.cx.run_until([&] { return r.pending() == 0; }, 10s));
  r.f.cx.run_until_parked();
  EXPECT_EQ(r.source->requests().size(), kWantedTiles);
  EXPECT_EQ(r.distinct_requests().size(), kWantedTiles);
  EXPECT_TRUE(r.f.pass().complete);
  EXPECT_EQ(r.source->requests().size(), kWantedTiles);
  r.f.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) { c.pool = nullptr; });
  second.reset();
}

// The refill asks each wanted tile once per pass, and nothing once the canvas is no longer
// what the pass saw.
TEST(CanvasRefill, FailedTilesAreAskedOnceAndAChangeStopsTheRefill) {
  struct Case {
    const char* name;
    RecordingSource::Answer answer;
    void (*after_pass)(TileCanvas&, std::shared_ptr<RecordingSource> spare);
    std::size_t requests;
  };
  for (const Case& c : {
           Case{"failed tiles", RecordingSource::Answer::Nothing, [](TileCanvas&, auto) {},
                kWantedTiles},
           Case{"new picture", RecordingSource::Answer::Tile,
                [](TileCanvas& t, auto) { ++t.generation; }, 4},
           Case{"new source", RecordingSource::Answer::Tile,
                [](TileCanvas& t, auto spare) { t.source = std::move(spare); }, 4},
           Case{"pan", RecordingSource::Answer::Tile,
                [](TileCanvas& t, auto) { t.view.transform.offset_x += 300; }, 4},
           Case{"resize", RecordingSource::Answer::Tile,
                [](TileCanvas& t, auto) { t.view.viewport.width = 900; }, 4},
       }) {
    SCOPED_TRACE(c.name);
    RefillCanvas r;
    auto spare = std::make_shared<RecordingSource>();
    r.source->set_answer(c.answer);
    r.source->close_gate();
    r.f.pass();
    r.f.with_canvas([&](TileCanvas& t, gui::Window&, Ctx& cx) {
      EXPECT_EQ(t.pending.size(), 4u);
      c.after_pass(t, spare);
      cx.notify();  // as the application does after each of these changes
    });
    r.source->open_gate();
    ASSERT_TRUE(r.f.cx.run_until([&] { return r.pending() == 0; }, 10s));
    r.f.cx.run_until_parked();
    EXPECT_EQ(r.source->requests().size() + spare->requests().size(), c.requests);
    EXPECT_EQ(r.distinct_requests().size(), c.requests);
  }
}

// Paints every tile after a short wait, counting the calls under way at once.
class TimedSource final : public canvas::view::TileSource {
 public:
  std::optional<canvas::view::TileBuffer> render_tile(const canvas::view::TileRequest& request,
                                                      const std::function<bool()>&) const override {
    const int now = ++running_;
    for (int seen = most_.load(); now > seen && !most_.compare_exchange_weak(seen, now);) {
    }
    std::this_thread::sleep_for(2ms);
    --running_;
    std::lock_guard lock(mutex_);
    keys_.push_back(request.key);
    arrived_.notify_all();
    return canvas::view::TileBuffer{
        std::vector<std::uint8_t>(std::size_t{request.tile_size} * request.tile_size * 4, 200),
        request.tile_size, request.tile_size};
  }
  // Waits (real time) until `n` tiles have been painted.
  bool wait_for(std::size_t n) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, 10s, [&] { return keys_.size() >= n; });
  }
  std::vector<TileKey> keys() const {
    std::lock_guard lock(mutex_);
    return keys_;
  }
  int most_at_once() const { return most_.load(); }

 private:
  mutable std::atomic<int> running_{0}, most_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  mutable std::vector<TileKey> keys_;
};

// After one pass the pool goes through the whole submission by itself: no frame and no
// receive task runs while it does. A second pass in the middle takes over what is left
// without asking for any tile twice, and a pool with more threads than `max_in_flight` never
// runs more jobs than that at once.
TEST(CanvasRefill, ThePoolCarriesThePassOnWithoutTheUiThread) {
  auto pool = std::move(*canvas::pool::TilePool::create(6));
  auto source = std::make_shared<TimedSource>();
  CanvasFixture f(std::make_shared<RecordingSource>(), pool.get(), {200, 200}, 1, false,
                  gui::Bounds<gui::Pixels>{{0, 0}, {1024, 1024}});
  f.with_canvas([&](TileCanvas& c, gui::Window&, Ctx&) {
    c.view.viewport = {1024, 1024};
    c.source = source;
    c.max_in_flight = 3;
  });
  f.pass();
  ASSERT_TRUE(source->wait_for(12));
  EXPECT_FALSE(f.pass().complete);
  ASSERT_TRUE(source->wait_for(kWantedTiles));
  ASSERT_TRUE(f.cx.run_until(
      [&] {
        return f.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) { return c.pending.empty(); });
      },
      10s));
  EXPECT_TRUE(f.pass().complete);
  pool.reset();  // every job has finished
  const std::vector<TileKey> keys = source->keys();
  EXPECT_EQ(keys.size(), kWantedTiles);
  EXPECT_EQ(std::set<TileKey>(keys.begin(), keys.end()).size(), kWantedTiles);
  EXPECT_LE(source->most_at_once(), 3);
  f.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) { c.pool = nullptr; });
}

// The pass starts twice as many jobs as the pool has threads; the ones that find every thread
// busy start when a thread comes free, before the queued keys that the running jobs go on
// with. So the visible tiles are all painted before the coarser level, which comes last.
TEST(CanvasRefill, JobsWaitingForAThreadStartBeforeTheQueuedKeys) {
  auto pool = std::move(*canvas::pool::TilePool::create(2));
  auto source = std::make_shared<TimedSource>();
  CanvasFixture f(std::make_shared<RecordingSource>(), pool.get(), {200, 200}, 1, false,
                  gui::Bounds<gui::Pixels>{{0, 0}, {1024, 1024}});
  f.with_canvas([&](TileCanvas& c, gui::Window&, Ctx&) {
    c.view.viewport = {1024, 1024};
    c.source = source;
  });
  f.pass();
  ASSERT_TRUE(source->wait_for(kWantedTiles));
  pool.reset();  // every job has finished
  const std::vector<TileKey> keys = source->keys();
  const auto visible = [](const TileKey& k) {
    return k.level == 0 && k.column >= 0 && k.column < 4 && k.row >= 0 && k.row < 4;
  };
  const auto last_visible = std::find_if(keys.rbegin(), keys.rend(), visible);
  const auto first_coarser =
      std::find_if(keys.begin(), keys.end(), [](const TileKey& k) { return k.level == -1; });
  ASSERT_NE(last_visible, keys.rend());
  ASSERT_NE(first_coarser, keys.end());
  EXPECT_LT(keys.rend() - last_visible - 1, first_coarser - keys.begin());
  EXPECT_EQ(std::count_if(keys.begin(), keys.end(), visible), 16);
  f.with_canvas([](TileCanvas& c, gui::Window&, Ctx&) { c.pool = nullptr; });
}

}  // namespace
