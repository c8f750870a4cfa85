// Tasks (C++20 coroutines), the background executor and timers.
// A Task owns its work: dropping it cancels (a suspended frame is destroyed, queued
// background work is skipped); detach() lets it run to the end unobserved.
#pragma once

#include <chrono>
#include <coroutine>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "gui/function.h"

namespace gui {

using Duration = std::chrono::nanoseconds;
using Instant = std::chrono::steady_clock::time_point;
using WallTime = std::chrono::system_clock::time_point;

class PlatformDispatcher;
template <class T = void>
class Task;

namespace detail {

[[noreturn]] void fatal(const char* message);

using Runnable = Function<void()>;
// Resumes one suspended coroutine; callable once, from any thread.
using Waker = Function<void()>;

// The UI thread's run queue. Any thread may post; the first post into an empty queue
// wakes the platform, which drains it on the UI thread.
class ForegroundQueue {
 public:
  explicit ForegroundQueue(PlatformDispatcher* dispatcher) : dispatcher_(dispatcher) {}
  void post(Runnable r);
  // UI thread: runs the oldest runnable; false when the queue was empty.
  bool run_one();
  bool empty();
  // Drops what is queued; later posts are dropped too (the app is gone).
  void close();

 private:
  std::mutex mutex_;
  std::deque<Runnable> queue_;
  PlatformDispatcher* dispatcher_;
  bool closed_ = false;
};

class Fiber;
class ExecutorCore;

struct PromiseBase {
  Fiber* fiber = nullptr;
  std::coroutine_handle<> continuation;
};

// A waker for `h`, suspended inside `p`'s fiber. Aborts outside a spawned task.
Waker make_waker(PromiseBase& p, std::coroutine_handle<> h);

// Completion of spawned work, shared between the Task and whoever completes it.
class JoinBase {
 public:
  bool is_done() {
    std::lock_guard lock(mutex_);
    return done_;
  }
  bool is_cancelled() {
    std::lock_guard lock(mutex_);
    return cancelled_;
  }
  // False when already done: the caller continues at once.
  bool set_waiter(Waker w) {
    std::lock_guard lock(mutex_);
    if (done_) return false;
    waiter_ = std::move(w);
    return true;
  }
  void cancel() {
    Waker dropped;
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    dropped = std::move(waiter_);
  }

 protected:
  void finish() {
    Waker w;
    {
      std::lock_guard lock(mutex_);
      done_ = true;
      w = std::move(waiter_);
    }
    if (w) w();
  }
  std::mutex mutex_;
  bool done_ = false;
  bool cancelled_ = false;
  Waker waiter_;
};

template <class T>
class JoinState : public JoinBase {
 public:
  void set(T v) {
    {
      std::lock_guard lock(mutex_);
      value_.emplace(std::move(v));
    }
    finish();
  }
  T take() {
    std::lock_guard lock(mutex_);
    return std::move(*value_);
  }

 private:
  std::optional<T> value_;
};

template <>
class JoinState<void> : public JoinBase {
 public:
  void set() { finish(); }
  void take() {}
};

// A foreground task tree: the root coroutine of one spawn and the callable it came from.
// Lives on the UI thread; wakers reach it through a weak pointer and the run queue.
class Fiber : public std::enable_shared_from_this<Fiber> {
 public:
  explicit Fiber(std::shared_ptr<ForegroundQueue> queue) : queue_(std::move(queue)) {}
  virtual ~Fiber() = default;
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // Runs `h` until its next suspension; a cancel during the run takes effect after it.
  void resume(std::coroutine_handle<> h);
  // Destroys the suspended frames now, or after the current run.
  void cancel();
  bool is_finished() const { return finished_; }
  const std::shared_ptr<ForegroundQueue>& queue() const { return queue_; }
  // Hands the fiber to its executor, which keeps it until the root finishes.
  void detach();
  void set_core(std::weak_ptr<ExecutorCore> core) { core_ = std::move(core); }

 protected:
  virtual void destroy_frames() = 0;
  virtual bool root_done() const = 0;

 private:
  std::shared_ptr<ForegroundQueue> queue_;
  std::weak_ptr<ExecutorCore> core_;
  bool running_ = false;
  bool cancel_requested_ = false;
  bool destroyed_ = false;
  bool finished_ = false;
};

template <class T>
struct ReturnSlot {
  std::optional<T> value;
  void return_value(T v) { value.emplace(std::move(v)); }
  T take() { return std::move(*value); }
};
template <>
struct ReturnSlot<void> {
  void return_void() {}
  void take() {}
};

template <class T>
struct TaskPromise : PromiseBase, ReturnSlot<T> {
  Task<T> get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<TaskPromise> h) noexcept {
      if (auto c = h.promise().continuation) return c;
      return std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() { fatal("exception escaped a task"); }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;

  Task() = default;
  Task(Task&& o) noexcept
      : coro_(std::exchange(o.coro_, {})), join_(std::move(o.join_)), fiber_(std::move(o.fiber_)) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      reset();
      coro_ = std::exchange(o.coro_, {});
      join_ = std::move(o.join_);
      fiber_ = std::move(o.fiber_);
    }
    return *this;
  }
  ~Task() { reset(); }

  // A task whose result is `value` at once.
  template <class U = T>
    requires(!std::is_void_v<U>)
  static Task ready(U value) {
    auto join = std::make_shared<detail::JoinState<T>>();
    join->set(std::move(value));
    return Task(std::move(join), nullptr);
  }
  static Task ready()
    requires std::is_void_v<T>
  {
    auto join = std::make_shared<detail::JoinState<void>>();
    join->set();
    return Task(std::move(join), nullptr);
  }

  bool valid() const { return coro_ || join_; }
  // True once spawned work has finished (a coroutine not yet awaited is never ready).
  bool is_ready() const { return join_ && join_->is_done(); }

  // Keeps spawned work running with nobody awaiting it.
  void detach();

  struct LazyAwaiter {
    std::coroutine_handle<promise_type> coro;
    bool await_ready() { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
      coro.promise().fiber = parent.promise().fiber;
      coro.promise().continuation = parent;
      return coro;
    }
    T await_resume() { return coro.promise().take(); }
  };
  struct JoinAwaiter {
    detail::JoinState<T>* join;
    bool await_ready() { return join->is_done(); }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) {
      return join->set_waiter(detail::make_waker(h.promise(), h));
    }
    T await_resume() { return join->take(); }
  };
  struct Awaiter {
    std::optional<LazyAwaiter> lazy;
    std::optional<JoinAwaiter> joined;
    bool await_ready() { return lazy ? lazy->await_ready() : joined->await_ready(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) {
      if (lazy) return lazy->await_suspend(h);
      return joined->await_suspend(h) ? std::noop_coroutine() : std::coroutine_handle<>(h);
    }
    T await_resume() { return lazy ? lazy->await_resume() : joined->await_resume(); }
  };
  // Awaiting needs the task itself (co_await std::move(t)): the result is taken once.
  Awaiter operator co_await() && {
    if (coro_) return Awaiter{LazyAwaiter{coro_}, std::nullopt};
    if (!join_) detail::fatal("awaited an empty task");
    return Awaiter{std::nullopt, JoinAwaiter{join_.get()}};
  }

  // Internal: spawned work.
  Task(std::shared_ptr<detail::JoinState<T>> join, std::shared_ptr<detail::Fiber> fiber)
      : join_(std::move(join)), fiber_(std::move(fiber)) {}
  explicit Task(std::coroutine_handle<promise_type> coro) : coro_(coro) {}
  std::coroutine_handle<promise_type> release_coroutine() { return std::exchange(coro_, {}); }

 private:
  void reset() {
    if (coro_) std::exchange(coro_, {}).destroy();
    if (fiber_) std::exchange(fiber_, {})->cancel();
    if (join_) std::exchange(join_, {})->cancel();
  }

  std::coroutine_handle<promise_type> coro_;
  std::shared_ptr<detail::JoinState<T>> join_;
  std::shared_ptr<detail::Fiber> fiber_;

  friend class detail::ExecutorCore;
};

namespace detail {

template <class T>
Task<T> TaskPromise<T>::get_return_object() {
  return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}

// The executors' shared state: run queue, timer heap, background dispatch and the fibers
// that are alive. Thread-safe where noted; everything else is UI thread only.
class ExecutorCore : public std::enable_shared_from_this<ExecutorCore> {
 public:
  explicit ExecutorCore(PlatformDispatcher* dispatcher);
  ~ExecutorCore();

  const std::shared_ptr<ForegroundQueue>& queue() const { return queue_; }
  Instant now() const;
  WallTime wall_now() const;

  // Any thread.
  void dispatch_background(Runnable r);
  // Any thread: completes `join` once the clock reaches `deadline`.
  void add_timer(Instant deadline, std::shared_ptr<JoinState<void>> join);
  // UI thread: completes the timers due at `now`, earliest first (ties in order of creation).
  void fire_due_timers(Instant now);
  std::optional<Instant> next_deadline();

  // UI thread: starts a fiber and tracks it for teardown.
  void start(const std::shared_ptr<Fiber>& fiber, std::coroutine_handle<> root);
  void keep_until_finished(std::shared_ptr<Fiber> fiber);
  void forget(const Fiber* fiber);
  // UI thread: destroys every suspended frame, drops queued work and stops timers.
  void shutdown();
  bool is_shut_down() const { return shut_down_; }

 private:
  struct Timer {
    Instant deadline;
    std::uint64_t seq;
    std::weak_ptr<JoinState<void>> join;
  };
  std::shared_ptr<ForegroundQueue> queue_;
  mutable std::mutex mutex_;  // guards dispatcher_, timers_, next_seq_
  PlatformDispatcher* dispatcher_;
  std::vector<Timer> timers_;  // a min-heap on (deadline, seq)
  std::uint64_t next_seq_ = 0;
  std::vector<std::weak_ptr<Fiber>> fibers_;
  std::vector<std::shared_ptr<Fiber>> detached_;
  bool shut_down_ = false;
};

// Keeps the callable that made the root coroutine alive as long as the coroutine.
template <class R, class Start>
class SpawnedFiber final : public Fiber {
 public:
  SpawnedFiber(std::shared_ptr<ForegroundQueue> queue, Start start)
      : Fiber(std::move(queue)),
        start_(std::move(start)),
        join_(std::make_shared<JoinState<R>>()) {}
  ~SpawnedFiber() override { destroy_frames(); }

  std::coroutine_handle<> prepare() {
    driver_ = drive();
    auto h = driver_.release_coroutine();
    handle_ = h;
    h.promise().fiber = this;
    return h;
  }
  const std::shared_ptr<JoinState<R>>& join() const { return join_; }

 protected:
  void destroy_frames() override {
    if (handle_) std::exchange(handle_, {}).destroy();
  }
  bool root_done() const override { return handle_ && handle_.done(); }

 private:
  Task<void> drive() {
    if constexpr (std::is_void_v<R>) {
      co_await start_();
      join_->set();
    } else {
      join_->set(co_await start_());
    }
  }
  Start start_;
  std::shared_ptr<JoinState<R>> join_;
  Task<void> driver_;
  std::coroutine_handle<TaskPromise<void>> handle_;
};

// Spawns `start()` (which returns a Task<R>) as a new fiber on the UI thread.
template <class Start>
auto spawn_fiber(ExecutorCore& core, Start start) {
  using R = decltype(start().release_coroutine().promise().take());
  auto fiber = std::make_shared<SpawnedFiber<R, Start>>(core.queue(), std::move(start));
  auto root = fiber->prepare();
  core.start(fiber, root);
  return Task<R>(fiber->join(), fiber);
}

}  // namespace detail

// Runs plain functions on worker threads (in tests: inline, in order) and makes timers.
class BackgroundExecutor {
 public:
  explicit BackgroundExecutor(std::shared_ptr<detail::ExecutorCore> core)
      : core_(std::move(core)) {}

  // Runs `f()` on a worker; the Task yields its result on the UI thread.
  template <class F>
  auto spawn(F&& f) -> Task<std::invoke_result_t<std::decay_t<F>&>> {
    using R = std::invoke_result_t<std::decay_t<F>&>;
    auto join = std::make_shared<detail::JoinState<R>>();
    core_->dispatch_background([join, f = std::forward<F>(f)]() mutable {
      if (join->is_cancelled()) return;
      if constexpr (std::is_void_v<R>) {
        f();
        join->set();
      } else {
        join->set(f());
      }
    });
    return Task<R>(std::move(join), nullptr);
  }

  // Completes after `d` on the app's clock (virtual in tests).
  Task<void> timer(Duration d);

 private:
  std::shared_ptr<detail::ExecutorCore> core_;
};

template <class T>
void Task<T>::detach() {
  if (coro_) detail::fatal("only spawned tasks can be detached");
  if (fiber_) std::exchange(fiber_, {})->detach();
  join_.reset();
}

}  // namespace gui
