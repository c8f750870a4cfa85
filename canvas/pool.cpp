#include "canvas/pool.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>

#include <fmt/format.h>
#include <tbb/task_arena.h>
#include <tbb/task_scheduler_observer.h>

#include "canvas/log.h"
#include "canvas/pool_activity.h"

namespace canvas::pool {

namespace {

// The name a thread had before it entered the pool's arena; it gets it back on leaving,
// since oneTBB's workers serve other arenas too.
thread_local char saved_thread_name[16] = {};

// Names each thread "render-" and its slot in the arena as it enters. The arena starts its
// workers when work arrives, so threads are named on entry rather than all at start.
class NamingObserver final : public tbb::task_scheduler_observer {
 public:
  explicit NamingObserver(tbb::task_arena& arena) : tbb::task_scheduler_observer(arena) {}
  void on_scheduler_entry(bool is_worker) override {
    if (!is_worker) return;
    pthread_getname_np(pthread_self(), saved_thread_name, sizeof saved_thread_name);
    const std::string name = fmt::format("render-{}", tbb::this_task_arena::current_thread_index());
    pthread_setname_np(pthread_self(), name.c_str());
  }
  void on_scheduler_exit(bool is_worker) override {
    if (is_worker) pthread_setname_np(pthread_self(), saved_thread_name);
  }
};

// Jobs spawned and not yet finished, and a wait for there to be none.
class Running {
 public:
  void start() {
    std::lock_guard lock(mutex_);
    ++count_;
  }
  void finish() {
    std::lock_guard lock(mutex_);
    if (--count_ == 0) idle_.notify_all();
  }
  void wait_idle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return count_ == 0; });
  }
  bool wait_idle_for(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [&] { return count_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  std::size_t count_ = 0;
};

// The tile jobs of every pool.
Running& all_jobs() {
  // Never destroyed, like the pool: a job may finish while static destructors run.
  static Running* r = new Running;
  return *r;
}

// oneTBB calls its tasks through a const reference.
struct PoolJob {
  mutable gui::Function<void()> run;
  void operator()() const { run(); }
};

}  // namespace

struct TilePool::Impl {
  explicit Impl(std::uint32_t threads) : arena(static_cast<int>(threads), 0), observer(arena) {}
  tbb::task_arena arena;
  NamingObserver observer;
  Running running;                      // this pool's jobs
  std::atomic<std::size_t> waiting{0};  // spawned and not yet started
};

std::uint32_t pool_threads(long processors) {
  const long n = processors <= 0 ? 4 : processors;
  return static_cast<std::uint32_t>(std::clamp(n - 2, 2L, 65535L));
}

base::Result<std::unique_ptr<TilePool>, std::string> TilePool::create(std::uint32_t threads) {
  try {
    auto impl = std::make_unique<Impl>(std::max<std::uint32_t>(threads, 1));
    impl->arena.initialize();
    impl->observer.observe(true);
    return std::unique_ptr<TilePool>(new TilePool(threads, std::move(impl)));
  } catch (const std::exception& e) {
    return base::fail(std::string(e.what()));
  }
}

TilePool::TilePool(std::uint32_t threads, std::unique_ptr<Impl> impl)
    : threads_(threads), impl_(std::move(impl)) {}

TilePool::~TilePool() {
  impl_->running.wait_idle();
  impl_->observer.observe(false);
}

void TilePool::spawn(gui::Function<void()> job) {
  impl_->running.start();
  all_jobs().start();
  impl_->waiting.fetch_add(1, std::memory_order_relaxed);
  impl_->arena.enqueue(PoolJob{[impl = impl_.get(), job = std::move(job)]() mutable {
    impl->waiting.fetch_sub(1, std::memory_order_relaxed);
    job();
    // The job's own shares are released before the pool counts it finished, so a pool
    // that waits for its jobs never outlives what they hold.
    job = nullptr;
    all_jobs().finish();
    impl->running.finish();
  }});
}

bool TilePool::jobs_waiting() const {
  return impl_->waiting.load(std::memory_order_relaxed) != 0;
}

bool wait_until_tiles_idle(std::chrono::milliseconds limit) {
  return all_jobs().wait_idle_for(limit);
}

TilePool* PoolSlot::get(const PoolBuilder& build) {
  std::call_once(once_, [&] {
    auto built = build();
    if (built) {
      pool_ = std::move(*built);
    } else {
      log_error(log_target, "no render pool: " + built.error());
    }
  });
  return pool_.get();
}

TilePool* init_tile_pool() {
  // Never destroyed: canvases may render until the process ends, and oneTBB's own state
  // is gone by the time static destructors would run.
  static PoolSlot* slot = new PoolSlot;
  return slot->get([] { return TilePool::create(pool_threads(sysconf(_SC_NPROCESSORS_ONLN))); });
}

}  // namespace canvas::pool
