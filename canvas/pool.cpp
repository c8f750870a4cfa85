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

// The tile jobs of every pool spawned and not yet finished.
struct Activity {
  std::mutex mutex;
  std::condition_variable idle;
  std::size_t running = 0;
};

Activity& activity() {
  // Never destroyed, like the pool: a job may finish while static destructors run.
  static Activity* a = new Activity;
  return *a;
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
  std::mutex mutex;
  std::condition_variable idle;
  std::size_t running = 0;  // spawned jobs not yet finished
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
  std::unique_lock lock(impl_->mutex);
  impl_->idle.wait(lock, [&] { return impl_->running == 0; });
  lock.unlock();
  impl_->observer.observe(false);
}

void TilePool::spawn(gui::Function<void()> job) {
  {
    std::lock_guard lock(impl_->mutex);
    ++impl_->running;
  }
  {
    Activity& all = activity();
    std::lock_guard lock(all.mutex);
    ++all.running;
  }
  impl_->arena.enqueue(PoolJob{[impl = impl_.get(), job = std::move(job)]() mutable {
    job();
    // The job's own shares are released before the pool counts it finished, so a pool
    // that waits for its jobs never outlives what they hold.
    job = nullptr;
    {
      Activity& all = activity();
      std::lock_guard lock(all.mutex);
      if (--all.running == 0) all.idle.notify_all();
    }
    std::lock_guard lock(impl->mutex);
    if (--impl->running == 0) impl->idle.notify_all();
  }});
}

bool wait_until_tiles_idle(std::chrono::milliseconds limit) {
  Activity& all = activity();
  std::unique_lock lock(all.mutex);
  return all.idle.wait_for(lock, limit, [&] { return all.running == 0; });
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
