#include "gui/executor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "gui/platform.h"

namespace gui {

namespace detail {

void fatal(const char* message) {
  std::fprintf(stderr, "gui: %s\n", message);
  std::fflush(stderr);
  std::abort();
}

void ForegroundQueue::post(Runnable r) {
  PlatformDispatcher* wake = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (closed_) {
      // Dropped outside the lock below: destroying a runnable may post again.
    } else {
      if (queue_.empty()) wake = dispatcher_;
      queue_.push_back(std::move(r));
    }
  }
  if (wake) wake->wake_foreground();
}

bool ForegroundQueue::run_one() {
  Runnable r;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    r = std::move(queue_.front());
    queue_.pop_front();
  }
  r();
  return true;
}

bool ForegroundQueue::empty() {
  std::lock_guard lock(mutex_);
  return queue_.empty();
}

void ForegroundQueue::close() {
  std::deque<Runnable> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dispatcher_ = nullptr;
    dropped.swap(queue_);
  }
}

Waker make_waker(PromiseBase& p, std::coroutine_handle<> h) {
  if (!p.fiber) fatal("a task can only await inside a spawned task");
  return [fiber = p.fiber->weak_from_this(), queue = p.fiber->queue(), h]() mutable {
    queue->post([fiber, h] {
      if (auto f = fiber.lock()) f->resume(h);
    });
  };
}

void Fiber::resume(std::coroutine_handle<> h) {
  if (destroyed_ || cancel_requested_) return;
  auto self = shared_from_this();
  running_ = true;
  h.resume();
  running_ = false;
  if (cancel_requested_) {
    destroyed_ = true;
    destroy_frames();
  } else if (!finished_ && root_done()) {
    finished_ = true;
    if (auto core = core_.lock()) core->forget(this);
  }
}

void Fiber::cancel() {
  if (running_) {
    cancel_requested_ = true;
  } else if (!destroyed_) {
    destroyed_ = true;
    destroy_frames();
  }
}

void Fiber::detach() {
  if (finished_ || destroyed_) return;
  if (auto core = core_.lock()) core->keep_until_finished(shared_from_this());
}

ExecutorCore::ExecutorCore(PlatformDispatcher* dispatcher)
    : queue_(std::make_shared<ForegroundQueue>(dispatcher)), dispatcher_(dispatcher) {}

ExecutorCore::~ExecutorCore() = default;

Instant ExecutorCore::now() const {
  std::lock_guard lock(mutex_);
  return dispatcher_ ? dispatcher_->now() : std::chrono::steady_clock::now();
}

WallTime ExecutorCore::wall_now() const {
  std::lock_guard lock(mutex_);
  return dispatcher_ ? dispatcher_->wall_now() : std::chrono::system_clock::now();
}

void ExecutorCore::dispatch_background(Runnable r) {
  std::unique_lock lock(mutex_);
  PlatformDispatcher* d = dispatcher_;
  lock.unlock();
  // The platform outlives every app it runs, so the pointer stays good after unlock.
  if (d) d->dispatch_background(std::move(r));
}

namespace {
bool later(const auto& a, const auto& b) {
  return a.deadline != b.deadline ? a.deadline > b.deadline : a.seq > b.seq;
}
}  // namespace

void ExecutorCore::add_timer(Instant deadline, std::shared_ptr<JoinState<void>> join) {
  PlatformDispatcher* d = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!dispatcher_) return;
    bool earliest = timers_.empty() || deadline < timers_.front().deadline;
    timers_.push_back({deadline, next_seq_++, join});
    std::push_heap(timers_.begin(), timers_.end(),
                   [](const Timer& a, const Timer& b) { return later(a, b); });
    if (earliest) d = dispatcher_;
  }
  if (d) d->wake_at(deadline);
}

void ExecutorCore::fire_due_timers(Instant now) {
  std::vector<std::shared_ptr<JoinState<void>>> due;
  std::optional<Instant> next;
  PlatformDispatcher* d = nullptr;
  {
    std::lock_guard lock(mutex_);
    auto cmp = [](const Timer& a, const Timer& b) { return later(a, b); };
    while (!timers_.empty() && timers_.front().deadline <= now) {
      std::pop_heap(timers_.begin(), timers_.end(), cmp);
      if (auto j = timers_.back().join.lock()) due.push_back(std::move(j));
      timers_.pop_back();
    }
    if (!timers_.empty()) {
      next = timers_.front().deadline;
      d = dispatcher_;
    }
  }
  for (auto& j : due) j->set();
  if (d && next) d->wake_at(*next);
}

std::optional<Instant> ExecutorCore::next_deadline() {
  std::lock_guard lock(mutex_);
  // Cancelled timers still count: firing them early does no harm.
  if (timers_.empty()) return std::nullopt;
  return timers_.front().deadline;
}

void ExecutorCore::start(const std::shared_ptr<Fiber>& fiber, std::coroutine_handle<> root) {
  fiber->set_core(weak_from_this());
  if (shut_down_) return;
  std::erase_if(fibers_, [](const std::weak_ptr<Fiber>& w) { return w.expired(); });
  fibers_.push_back(fiber);
  queue_->post([weak = std::weak_ptr<Fiber>(fiber), root] {
    if (auto f = weak.lock()) f->resume(root);
  });
}

void ExecutorCore::keep_until_finished(std::shared_ptr<Fiber> fiber) {
  if (shut_down_) return;
  detached_.push_back(std::move(fiber));
}

void ExecutorCore::forget(const Fiber* fiber) {
  auto it = std::find_if(detached_.begin(), detached_.end(),
                         [&](const auto& f) { return f.get() == fiber; });
  if (it != detached_.end()) {
    // Destroyed later, outside the fiber's own resume.
    auto keep = std::move(*it);
    detached_.erase(it);
    queue_->post([keep = std::move(keep)] {});
  }
}

void ExecutorCore::shutdown() {
  if (shut_down_) return;
  shut_down_ = true;
  // Destroying a frame may drop other tasks and post runnables; loop until quiet.
  auto fibers = std::move(fibers_);
  for (auto& w : fibers) {
    if (auto f = w.lock()) f->cancel();
  }
  auto detached = std::move(detached_);
  detached.clear();
  {
    std::lock_guard lock(mutex_);
    timers_.clear();
    dispatcher_ = nullptr;
  }
  queue_->close();
}

}  // namespace detail

Task<void> BackgroundExecutor::timer(Duration d) {
  auto join = std::make_shared<detail::JoinState<void>>();
  core_->add_timer(core_->now() + d, join);
  return Task<void>(std::move(join), nullptr);
}

}  // namespace gui
