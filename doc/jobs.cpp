#include "doc/jobs.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <exception>
#include <system_error>
#include <thread>

#include <fmt/core.h>

#include "base/log.h"

namespace doc::jobs {

namespace {

// The float nearest to 0.01: progress that moved less than this is not worth a redraw.
constexpr float kProgressStep = 0.01f;

// Linux keeps at most 15 bytes of a thread's name; cut on a UTF-8 character boundary.
std::string thread_name_for(std::string_view job_name) {
  std::string name = "job: ";
  name += job_name;
  constexpr std::size_t kMax = 15;
  if (name.size() > kMax) {
    std::size_t end = kMax;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    name.resize(end);
  }
  return name;
}

void log_thread_failure(std::string_view reason) {
  base::log(base::LogLevel::Error, "doc::jobs",
            fmt::format("could not start a job thread: {}", reason));
}

}  // namespace

std::string_view message(JobError error) {
  switch (error) {
    case JobError::NoResult:
      return "the job ended without a result";
  }
  return "the job ended without a result";
}

// --- The change channel -------------------------------------------------------------------

namespace detail {

// One listener's own queue: a ring of kChangeSlots numbers, so an offer never allocates.
struct ChangeListener {
  std::mutex mutex;
  std::condition_variable arrived;
  std::array<std::uint64_t, kChangeSlots> ring{};
  std::size_t head = 0;
  std::size_t count = 0;
  bool closed = false;
  std::function<void()> waker;

  std::optional<std::uint64_t> pop() {
    if (count == 0) return std::nullopt;
    std::uint64_t id = ring[head];
    head = (head + 1) % kChangeSlots;
    --count;
    return id;
  }
};

struct ChangeChannel {
  std::mutex mutex;  // guards `listeners` and `senders`
  std::vector<std::shared_ptr<ChangeListener>> listeners;
  std::size_t senders = 0;

  static ChangeSender new_sender(const std::shared_ptr<ChangeChannel>& channel);
  static ChangeReceiver new_receiver(const std::shared_ptr<ChangeChannel>& channel);

  void offer(std::uint64_t id) {
    // Wakers run after every lock is released: they may resume code that drops its receiver.
    std::vector<std::function<void()>> wake;
    {
      std::lock_guard lock(mutex);
      for (const auto& listener : listeners) {
        std::lock_guard own(listener->mutex);
        if (listener->count == kChangeSlots) continue;
        listener->ring[(listener->head + listener->count) % kChangeSlots] = id;
        ++listener->count;
        listener->arrived.notify_all();
        if (listener->waker) wake.push_back(std::exchange(listener->waker, nullptr));
      }
    }
    for (auto& w : wake) w();
  }

  void drop_sender() {
    std::vector<std::function<void()>> wake;
    {
      std::lock_guard lock(mutex);
      if (--senders > 0) return;
      for (const auto& listener : listeners) {
        std::lock_guard own(listener->mutex);
        listener->closed = true;
        listener->arrived.notify_all();
        if (listener->waker) wake.push_back(std::exchange(listener->waker, nullptr));
      }
    }
    for (auto& w : wake) w();
  }

  void remove(const ChangeListener* listener) {
    std::lock_guard lock(mutex);
    std::erase_if(listeners, [&](const auto& l) { return l.get() == listener; });
  }
};

// One counted sending end; the ChangeSender copies that share it count once.
struct SenderLink {
  explicit SenderLink(std::shared_ptr<ChangeChannel> c) : channel(std::move(c)) {}
  SenderLink(const SenderLink&) = delete;
  SenderLink& operator=(const SenderLink&) = delete;
  ~SenderLink() { channel->drop_sender(); }
  const std::shared_ptr<ChangeChannel> channel;
};

ChangeSender ChangeChannel::new_sender(const std::shared_ptr<ChangeChannel>& channel) {
  {
    std::lock_guard lock(channel->mutex);
    ++channel->senders;
  }
  return ChangeSender(std::make_shared<SenderLink>(channel));
}

ChangeReceiver ChangeChannel::new_receiver(const std::shared_ptr<ChangeChannel>& channel) {
  auto listener = std::make_shared<ChangeListener>();
  std::lock_guard lock(channel->mutex);
  listener->closed = channel->senders == 0;
  channel->listeners.push_back(listener);
  return ChangeReceiver(channel, std::move(listener));
}

}  // namespace detail

void ChangeSender::offer(std::uint64_t id) const {
  if (link_) link_->channel->offer(id);
}

ChangeReceiver& ChangeReceiver::operator=(ChangeReceiver&& other) noexcept {
  if (this != &other) {
    if (channel_) channel_->remove(listener_.get());
    channel_ = std::move(other.channel_);
    listener_ = std::move(other.listener_);
  }
  return *this;
}

ChangeReceiver::~ChangeReceiver() {
  if (channel_) channel_->remove(listener_.get());
}

std::optional<std::uint64_t> ChangeReceiver::try_receive() {
  std::lock_guard lock(listener_->mutex);
  return listener_->pop();
}

std::optional<std::uint64_t> ChangeReceiver::receive() {
  std::unique_lock lock(listener_->mutex);
  listener_->arrived.wait(lock, [&] { return listener_->count > 0 || listener_->closed; });
  return listener_->pop();
}

bool ChangeReceiver::closed() const {
  std::lock_guard lock(listener_->mutex);
  return listener_->closed && listener_->count == 0;
}

void ChangeReceiver::on_ready(std::function<void()> waker) {
  {
    std::lock_guard lock(listener_->mutex);
    if (listener_->count == 0 && !listener_->closed) {
      listener_->waker = std::move(waker);
      return;
    }
  }
  waker();
}

// --- One job ------------------------------------------------------------------------------

void set_job_progress(Job& job, const ChangeSender& changes, float value) {
  // A NaN has no place between 0 and 1, and treating it as either end would be a lie.
  if (std::isnan(value)) return;
  if (!(value > 0.0f)) value = 0.0f;  // also turns -0 into 0
  if (value > 1.0f) value = 1.0f;
  const auto bits = std::bit_cast<std::uint32_t>(value);
  job.progress_bits_.store(bits, std::memory_order_release);
  // Measured against the last notified value, not the previous report: a job of many small
  // steps then still shows its progress every 0.01.
  const float reported = std::bit_cast<float>(job.reported_bits_.load(std::memory_order_relaxed));
  if (value >= 1.0f || std::fabs(value - reported) >= kProgressStep) {
    job.reported_bits_.store(bits, std::memory_order_relaxed);
    notify_job_changed(job, changes);
  }
}

float job_progress(const Job& job) {
  return std::bit_cast<float>(job.progress_bits_.load(std::memory_order_acquire));
}

void set_job_status(Job& job, JobStatus status) {
  JobStatus previous;  // freed after the lock is released
  {
    std::lock_guard lock(job.status_mutex_);
    previous = std::exchange(job.status_, std::move(status));
  }
}

JobStatus job_status(const Job& job) {
  std::lock_guard lock(job.status_mutex_);
  return job.status_;
}

void notify_job_changed(const Job& job, const ChangeSender& changes) {
  changes.offer(job.id());
}

bool is_job_cancelled(const Job& job) {
  return job.cancelled_.load(std::memory_order_acquire);
}

// --- The list -----------------------------------------------------------------------------

struct Jobs::State {
  std::mutex mutex;  // taken before any job's status lock, never after
  std::uint64_t next_id = 0;
  std::vector<std::shared_ptr<Job>> jobs;
  std::shared_ptr<detail::ChangeChannel> channel = std::make_shared<detail::ChangeChannel>();
  // The list's own sending end keeps the channel open for its listeners while the list lives.
  ChangeSender sender = detail::ChangeChannel::new_sender(channel);
};

Jobs new_jobs() {
  return Jobs(std::make_shared<Jobs::State>());
}

void cancel_job(const Jobs& jobs, std::uint64_t id) {
  std::lock_guard lock(jobs.state_->mutex);
  for (const auto& job : jobs.state_->jobs) {
    if (job->id() == id) {
      job->cancelled_.store(true, std::memory_order_release);
      break;
    }
  }
}

std::vector<JobSnapshot> job_snapshots(const Jobs& jobs) {
  std::lock_guard lock(jobs.state_->mutex);
  std::vector<JobSnapshot> out;
  out.reserve(jobs.state_->jobs.size());
  for (const auto& job : jobs.state_->jobs) {
    out.push_back({job->name(), job_status(*job), job->id(), job_progress(*job)});
  }
  return out;
}

void forget_finished_jobs(const Jobs& jobs) {
  std::vector<std::shared_ptr<Job>> finished;  // released after the lock
  std::lock_guard lock(jobs.state_->mutex);
  auto& list = jobs.state_->jobs;
  auto keep = std::stable_partition(list.begin(), list.end(), [](const auto& job) {
    return job_status(*job).kind == JobStatus::Kind::Running;
  });
  finished.assign(std::make_move_iterator(keep), std::make_move_iterator(list.end()));
  list.erase(keep, list.end());
}

ChangeReceiver job_changes(const Jobs& jobs) {
  return detail::ChangeChannel::new_receiver(jobs.state_->channel);
}

namespace detail {

std::shared_ptr<Job> register_job(const Jobs& jobs, std::string name) {
  std::lock_guard lock(jobs.state_->mutex);
  const std::uint64_t id = ++jobs.state_->next_id;
  auto job = std::make_shared<Job>(std::move(name), id);
  jobs.state_->jobs.push_back(job);
  return job;
}

ChangeSender new_change_sender(const Jobs& jobs) {
  return ChangeChannel::new_sender(jobs.state_->channel);
}

void run_job_thread(const Job& job, std::move_only_function<void()> work) {
  auto entry = [name = thread_name_for(job.name()), work = std::move(work)]() mutable {
    pthread_setname_np(pthread_self(), name.c_str());
    // A body that throws ends its thread; dropping `work` then closes the result channel empty.
    try {
      work();
    } catch (...) {
    }
    work = nullptr;
  };
  try {
    // When the thread cannot start, std::thread destroys its copy of `entry`, and with it the
    // body and its channel ends, before it throws.
    std::thread(std::move(entry)).detach();
  } catch (const std::system_error& e) {
    log_thread_failure(e.code().message());
  } catch (const std::exception& e) {
    log_thread_failure(e.what());
  }
}

}  // namespace detail

}  // namespace doc::jobs
