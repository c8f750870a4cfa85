// Background jobs: one thread per job, progress and status for whoever shows them, one result each.
// Owns the job list of one owner, its change channel and each job's one-slot result channel.
// Never touches the UI layer: a listener polls, or installs a waker and awaits in its own executor.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/result.h"

namespace doc::jobs {

// Numbers that may wait for one listener before further ones are dropped for it.
inline constexpr std::size_t kChangeSlots = 256;

enum class JobError {
  NoResult,  // "the job ended without a result"
};
std::string_view message(JobError error);

class Jobs;

namespace detail {
struct ChangeChannel;
struct ChangeListener;
struct SenderLink;
}  // namespace detail

// A sending end of a job list's change channel. Copies share one end; the channel closes for
// its listeners once every end is gone (the list's own and those of the job threads).
class ChangeSender {
 public:
  // Offers a job number to every listener without waiting. A listener that already has
  // kChangeSlots numbers waiting misses this one; the others still get it.
  void offer(std::uint64_t id) const;

 private:
  friend struct detail::ChangeChannel;
  explicit ChangeSender(std::shared_ptr<detail::SenderLink> link) : link_(std::move(link)) {}
  std::shared_ptr<detail::SenderLink> link_;
};

// A listening end of a change channel. Every listener gets every number offered after it was
// made (up to kChangeSlots waiting), so one listener never takes a change away from another.
class ChangeReceiver {
 public:
  ChangeReceiver(ChangeReceiver&&) noexcept = default;
  ChangeReceiver& operator=(ChangeReceiver&&) noexcept;
  ~ChangeReceiver();

  // The oldest waiting number, or none.
  std::optional<std::uint64_t> try_receive();
  // Waits for a number; none once the channel has closed and nothing waits.
  std::optional<std::uint64_t> receive();
  // True once no sending end is left and nothing waits.
  bool closed() const;
  // Calls `waker` once: at once when a number waits or the channel has closed, otherwise on
  // the sending thread when that happens. A later call replaces a waker that has not run.
  // The waker may receive from this end; it must not make new listeners of the same channel.
  void on_ready(std::function<void()> waker);

 private:
  friend struct detail::ChangeChannel;
  ChangeReceiver(std::shared_ptr<detail::ChangeChannel> channel,
                 std::shared_ptr<detail::ChangeListener> listener)
      : channel_(std::move(channel)), listener_(std::move(listener)) {}
  std::shared_ptr<detail::ChangeChannel> channel_;
  std::shared_ptr<detail::ChangeListener> listener_;
};

// Where a job is in its life. Running at the start; its own thread moves it to one of the others.
struct JobStatus {
  enum class Kind : std::uint8_t { Running = 0, Done = 1, Failed = 2, Cancelled = 3 };
  Kind kind = Kind::Running;
  std::string error;  // the display text of the failure, for Failed only

  static JobStatus running() { return {}; }
  static JobStatus done() { return {Kind::Done, {}}; }
  static JobStatus failed(std::string error) { return {Kind::Failed, std::move(error)}; }
  static JobStatus cancelled() { return {Kind::Cancelled, {}}; }
  bool operator==(const JobStatus&) const = default;
};

// The state of one job, shared by its list, its thread and whoever waits for its result.
class Job {
 public:
  Job(std::string name, std::uint64_t id) : name_(std::move(name)), id_(id) {}
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  const std::string& name() const { return name_; }
  std::uint64_t id() const { return id_; }

 private:
  friend void set_job_progress(Job& job, const ChangeSender& changes, float value);
  friend float job_progress(const Job& job);
  friend void set_job_status(Job& job, JobStatus status);
  friend JobStatus job_status(const Job& job);
  friend bool is_job_cancelled(const Job& job);
  friend void cancel_job(const Jobs& jobs, std::uint64_t id);

  const std::string name_;
  const std::uint64_t id_;
  mutable std::mutex status_mutex_;
  JobStatus status_;
  // Floats kept as their bit patterns, so that a report is one lock-free exchange.
  std::atomic<std::uint32_t> progress_bits_{0};
  std::atomic<std::uint32_t> reported_bits_{0};  // the progress at the last notification
  std::atomic<bool> cancelled_{false};
};

// A copy of one job's visible state.
struct JobSnapshot {
  std::string name;
  JobStatus status;
  std::uint64_t id = 0;
  float progress = 0;
};

// Stores the progress, clamped into 0 to 1 (a NaN changes nothing), and notifies the change
// channel when it reached 1 or moved at least 0.01 away from the value last notified.
void set_job_progress(Job& job, const ChangeSender& changes, float value);
float job_progress(const Job& job);
// Replaces the job's status.
void set_job_status(Job& job, JobStatus status);
// A copy of the job's status.
JobStatus job_status(const Job& job);
// Offers the job's number to the change channel without waiting.
void notify_job_changed(const Job& job, const ChangeSender& changes);
bool is_job_cancelled(const Job& job);

namespace detail {

// The one-slot channel that carries a job's result from its thread to whoever waits for it.
template <class T>
struct ResultSlot {
  std::mutex mutex;
  std::condition_variable arrived;
  std::optional<T> value;
  bool closed = false;  // the sending end is gone, with or without a value
  std::function<void()> waker;

  void close(std::optional<T> result) {
    std::function<void()> wake;
    {
      std::lock_guard lock(mutex);
      if (closed) return;
      value = std::move(result);
      closed = true;
      wake = std::move(waker);
      waker = nullptr;
    }
    arrived.notify_all();
    if (wake) wake();
  }
};

// The job thread's end: sends at most one value; dropping it unsent closes the channel empty.
template <class T>
class ResultSender {
 public:
  explicit ResultSender(std::shared_ptr<ResultSlot<T>> slot) : slot_(std::move(slot)) {}
  ResultSender(ResultSender&& other) noexcept = default;
  ResultSender& operator=(ResultSender&&) = delete;
  ~ResultSender() {
    if (slot_) slot_->close(std::nullopt);
  }
  void send(T value) {
    if (slot_) std::exchange(slot_, nullptr)->close(std::optional<T>(std::move(value)));
  }

 private:
  std::shared_ptr<ResultSlot<T>> slot_;
};

}  // namespace detail

// The waiting end of one job's result channel.
template <class T>
class ResultReceiver {
 public:
  explicit ResultReceiver(std::shared_ptr<detail::ResultSlot<T>> slot) : slot_(std::move(slot)) {}

  // True once the value has arrived or the job's thread has ended without one.
  bool ready() const {
    std::lock_guard lock(slot_->mutex);
    return slot_->closed;
  }
  // Calls `waker` once, at once when ready and otherwise on the job's thread when it becomes so.
  void on_ready(std::function<void()> waker) {
    {
      std::lock_guard lock(slot_->mutex);
      if (!slot_->closed) {
        slot_->waker = std::move(waker);
        return;
      }
    }
    waker();
  }
  // Waits for the result and takes it. Fails with NoResult when the thread ended without one
  // (it could not start, or its body threw), or when the value was taken before.
  base::Result<T, JobError> wait() {
    std::unique_lock lock(slot_->mutex);
    slot_->arrived.wait(lock, [&] { return slot_->closed; });
    if (!slot_->value) return base::fail(JobError::NoResult);
    T value = std::move(*slot_->value);
    slot_->value.reset();
    return value;
  }

 private:
  std::shared_ptr<detail::ResultSlot<T>> slot_;
};

// A started job: its shared state and the end on which its result arrives.
template <class T>
struct StartedJob {
  std::shared_ptr<Job> job;
  ResultReceiver<T> result;
};

namespace detail {
std::shared_ptr<Job> register_job(const Jobs& jobs, std::string name);
ChangeSender new_change_sender(const Jobs& jobs);
// Runs `work` on a new detached thread named "job: " and the job's name. When no thread can be
// started the failure is logged and `work` is dropped without running.
void run_job_thread(const Job& job, std::move_only_function<void()> work);
}  // namespace detail

// The job list of one owner. Copies refer to the same list and the same change channel.
class Jobs {
 public:
  struct State;

 private:
  explicit Jobs(std::shared_ptr<State> state) : state_(std::move(state)) {}
  friend Jobs new_jobs();
  friend void cancel_job(const Jobs& jobs, std::uint64_t id);
  friend std::vector<JobSnapshot> job_snapshots(const Jobs& jobs);
  friend void forget_finished_jobs(const Jobs& jobs);
  friend ChangeReceiver job_changes(const Jobs& jobs);
  friend std::shared_ptr<Job> detail::register_job(const Jobs& jobs, std::string name);
  friend ChangeSender detail::new_change_sender(const Jobs& jobs);
  std::shared_ptr<State> state_;
};

// An empty list with a new change channel.
Jobs new_jobs();
// Sets the cancel flag of the job with that number; an unknown number changes nothing.
void cancel_job(const Jobs& jobs, std::uint64_t id);
// A snapshot of every job of the list, in the order they were started.
std::vector<JobSnapshot> job_snapshots(const Jobs& jobs);
// Drops every job that is no longer running from the list, keeping the order of the others.
void forget_finished_jobs(const Jobs& jobs);
// A further listener of the list's change channel.
ChangeReceiver job_changes(const Jobs& jobs);

// Waits for a job's result. Blocks: the UI thread instead awaits `on_ready` and then calls this,
// which then returns at once. Fails with NoResult when the job's thread ended without a result.
template <class T>
base::Result<T, JobError> job_result(ResultReceiver<T>& result) {
  return result.wait();
}

// start_job with the thread left to `run(job, work)`, which runs the work once or drops it
// unrun (test harnesses run it on the test thread, or refuse to start it).
template <class Body, class Run>
auto start_job_with(const Jobs& jobs, std::string name, Body body, Run&& run) {
  using T = std::invoke_result_t<Body&, const std::shared_ptr<Job>&, const ChangeSender&>;
  static_assert(!std::is_void_v<T>, "a job body returns its result value");
  auto job = detail::register_job(jobs, std::move(name));
  auto slot = std::make_shared<detail::ResultSlot<T>>();
  auto work = [job, changes = detail::new_change_sender(jobs), body = std::move(body),
               out = detail::ResultSender<T>(slot)]() mutable { out.send(body(job, changes)); };
  run(*job, std::move_only_function<void()>(std::move(work)));
  return StartedJob<T>{std::move(job), ResultReceiver<T>(std::move(slot))};
}

// Registers a new job and runs `body(job, changes)` on a thread of its own; the body's return
// value is sent on the job's result channel. A body that throws ends its thread without a result.
template <class Body>
auto start_job(const Jobs& jobs, std::string name, Body body) {
  return start_job_with(jobs, std::move(name), std::move(body), detail::run_job_thread);
}

}  // namespace doc::jobs
