#include "doc/jobs.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <limits>
#include <stdexcept>
#include <thread>

#include "base/log.h"

namespace doc::jobs {
namespace {

using namespace std::chrono_literals;

// Waits (bounded, so a fault fails the test instead of hanging it) until `done` holds.
template <class Pred>
bool eventually(Pred done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

std::size_t drain(ChangeReceiver& rx) {
  std::size_t n = 0;
  while (rx.try_receive()) ++n;
  return n;
}

struct ProgressCase {
  const char* name;
  std::vector<float> values;
  std::vector<bool> notifies;  // one per value
  float stored;                // the progress after the last value
};

// What one run of set_job_progress calls did: for each call whether a number arrived.
struct ProgressRun {
  std::vector<bool> notified;
  float stored = 0;
};

TEST(Jobs, ProgressRules) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<ProgressCase> cases = {
      {"below 0 stores 0", {-0.5f}, {false}, 0.0f},
      {"above 1 stores 1 and notifies", {2.0f}, {true}, 1.0f},
      {"0.004 then 0.009: too little", {0.004f, 0.009f}, {false, false}, 0.009f},
      {"0.004 then 0.015 notifies", {0.004f, 0.015f}, {false, true}, 0.015f},
      {"1 twice notifies twice", {1.0f, 1.0f}, {true, true}, 1.0f},
      // Measured from the last notified value (0.2), not the previous call (0.209).
      {"small steps add up", {0.2f, 0.205f, 0.209f, 0.214f}, {true, false, false, true}, 0.214f},
      {"backwards counts too", {0.5f, 0.495f, 0.48f}, {true, false, true}, 0.48f},
      {"a NaN changes nothing", {0.5f, nan}, {true, false}, 0.5f},
      {"-0 is stored as 0", {-0.0f}, {false}, 0.0f},
  };
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(c.name);
    Jobs jobs = new_jobs();
    ChangeReceiver rx = job_changes(jobs);
    auto started = start_job(jobs, "progress",
                             [&](const std::shared_ptr<Job>& job, const ChangeSender& changes) {
                               ProgressRun run;
                               for (float v : c.values) {
                                 set_job_progress(*job, changes, v);
                                 run.notified.push_back(rx.try_receive() == job->id());
                               }
                               run.stored = job_progress(*job);
                               return run;
                             });
    auto run = job_result(started.result);
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->notified, c.notifies);
    EXPECT_EQ(run->stored, c.stored);
    EXPECT_FALSE(std::signbit(run->stored));
  }
}

// A job of many steps smaller than 0.01 still shows its progress as it goes.
TEST(Jobs, ThousandSmallStepsNotifyAlongTheWay) {
  Jobs jobs = new_jobs();
  ChangeReceiver rx = job_changes(jobs);
  auto started =
      start_job(jobs, "steps", [&](const std::shared_ptr<Job>& job, const ChangeSender& changes) {
        std::vector<float> notified_at;
        for (int i = 1; i <= 1000; ++i) {
          set_job_progress(*job, changes, static_cast<float>(i) / 1000.0f);
          if (rx.try_receive()) notified_at.push_back(job_progress(*job));
        }
        return notified_at;
      });
  auto notified_at = job_result(started.result);
  ASSERT_TRUE(notified_at.has_value());
  ASSERT_GE(notified_at->size(), 90u);
  EXPECT_LE(notified_at->size(), 101u);
  EXPECT_EQ(notified_at->back(), 1.0f);
  float last = 0;
  for (float at : *notified_at) {
    EXPECT_LE(at - last, 0.0111f) << "a listener went more than one step past 0.01 unaware";
    last = at;
  }
}

// A stalled listener neither blocks the job nor keeps the other listeners from their numbers.
TEST(Jobs, FullChannelDropsWithoutBlockingAndOnlyForThatListener) {
  Jobs jobs = new_jobs();
  ChangeReceiver stalled = job_changes(jobs);
  ChangeReceiver reader = job_changes(jobs);
  auto started =
      start_job(jobs, "flood", [&](const std::shared_ptr<Job>& job, const ChangeSender& changes) {
        std::size_t read = 0;
        for (int i = 0; i < 300; ++i) {
          notify_job_changed(*job, changes);
          if (reader.try_receive() == job->id()) ++read;
        }
        return read;
      });
  auto read = job_result(started.result);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, 300u);
  std::size_t waiting = 0;
  while (auto id = stalled.try_receive()) {
    EXPECT_EQ(*id, started.job->id());
    ++waiting;
  }
  EXPECT_EQ(waiting, kChangeSlots);
}

TEST(Jobs, NumbersStartAtOneAndAreNeverReused) {
  Jobs jobs = new_jobs();
  auto body = [](const std::shared_ptr<Job>& job, const ChangeSender&) { return job->id(); };
  auto first = start_job(jobs, "a", body);
  auto second = start_job(jobs, "b", body);
  EXPECT_EQ(first.job->id(), 1u);
  EXPECT_EQ(second.job->id(), 2u);
  EXPECT_EQ(job_result(first.result), 1u);
  EXPECT_EQ(job_result(second.result), 2u);

  // The bodies set no status, so mark them done for forget_finished_jobs.
  set_job_status(*first.job, JobStatus::done());
  set_job_status(*second.job, JobStatus::done());
  forget_finished_jobs(jobs);
  EXPECT_TRUE(job_snapshots(jobs).empty());
  EXPECT_EQ(start_job(jobs, "c", body).job->id(), 3u);
  EXPECT_EQ(start_job(new_jobs(), "d", body).job->id(), 1u);  // each list counts for itself
}

TEST(Jobs, FinishedJobReportsItsEndAndItsResult) {
  Jobs jobs = new_jobs();
  ChangeReceiver rx = job_changes(jobs);
  auto started = start_job(jobs, "download onnxruntime",
                           [](const std::shared_ptr<Job>& job, const ChangeSender& changes) {
                             char name[16] = {};
                             pthread_getname_np(pthread_self(), name, sizeof name);
                             set_job_progress(*job, changes, 0.5f);
                             set_job_status(*job, JobStatus::done());
                             set_job_progress(*job, changes, 1.0f);
                             notify_job_changed(*job, changes);
                             return std::string(name);
                           });
  // The name is cut to the 15 bytes a thread name can hold.
  EXPECT_EQ(job_result(started.result), std::string("job: download o"));
  EXPECT_EQ(drain(rx), 3u);
  const auto snapshots = job_snapshots(jobs);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0].name, "download onnxruntime");
  EXPECT_EQ(snapshots[0].id, 1u);
  EXPECT_EQ(snapshots[0].status, JobStatus::done());
  EXPECT_EQ(snapshots[0].progress, 1.0f);
}

TEST(Jobs, ThrowingBodyEndsWithoutAResult) {
  Jobs jobs = new_jobs();
  auto started = start_job(jobs, "broken",
                           [](const std::shared_ptr<Job>& job, const ChangeSender& changes) -> int {
                             set_job_progress(*job, changes, 0.25f);
                             throw std::runtime_error("lost");
                           });
  auto result = job_result(started.result);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), JobError::NoResult);
  EXPECT_EQ(message(result.error()), "the job ended without a result");
  // The status stays what it was; the progress reported before the throw is kept.
  EXPECT_EQ(job_status(*started.job), JobStatus::running());
  EXPECT_EQ(job_progress(*started.job), 0.25f);
}

TEST(Jobs, CancelSetsTheFlagOfThatJobOnly) {
  Jobs jobs = new_jobs();
  std::promise<void> release;
  auto released = release.get_future().share();
  auto waits_for_cancel = [](const std::shared_ptr<Job>& job, const ChangeSender& changes) {
    const bool cancelled = eventually([&] { return is_job_cancelled(*job); });
    set_job_status(*job, cancelled ? JobStatus::cancelled() : JobStatus::failed("not cancelled"));
    notify_job_changed(*job, changes);
    return cancelled;
  };
  auto other =
      start_job(jobs, "other", [released](const std::shared_ptr<Job>& job, const ChangeSender&) {
        released.wait();
        return is_job_cancelled(*job);
      });
  auto target = start_job(jobs, "target", waits_for_cancel);
  cancel_job(jobs, 99);  // no such job
  EXPECT_FALSE(is_job_cancelled(*target.job));
  cancel_job(jobs, target.job->id());
  EXPECT_EQ(job_result(target.result), true);
  EXPECT_EQ(job_status(*target.job), JobStatus::cancelled());
  cancel_job(jobs, target.job->id());  // again, after the end: nothing visible changes
  EXPECT_EQ(job_status(*target.job), JobStatus::cancelled());
  release.set_value();
  EXPECT_EQ(job_result(other.result), false);
}

TEST(Jobs, ForgetFinishedKeepsRunningJobsInOrder) {
  Jobs jobs = new_jobs();
  std::promise<void> release;
  auto released = release.get_future().share();
  auto runs_until_released = [released](const std::shared_ptr<Job>&, const ChangeSender&) {
    released.wait();
    return 0;
  };
  auto ends_with = [](JobStatus status) {
    return [status](const std::shared_ptr<Job>& job, const ChangeSender&) {
      set_job_status(*job, status);
      return 0;
    };
  };
  auto a = start_job(jobs, "a", runs_until_released);
  auto b = start_job(jobs, "b", ends_with(JobStatus::done()));
  auto c = start_job(jobs, "c", runs_until_released);
  auto d = start_job(jobs, "d", ends_with(JobStatus::failed("disk full")));
  ASSERT_TRUE(job_result(b.result).has_value());
  ASSERT_TRUE(job_result(d.result).has_value());
  EXPECT_EQ(job_status(*d.job), JobStatus::failed("disk full"));

  forget_finished_jobs(jobs);
  const auto snapshots = job_snapshots(jobs);
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(snapshots[0].name, "a");
  EXPECT_EQ(snapshots[1].name, "c");
  release.set_value();
  EXPECT_TRUE(job_result(a.result).has_value());
  EXPECT_TRUE(job_result(c.result).has_value());
}

// What the UI layer builds its awaiting on: wakers that run when something is ready.
TEST(Jobs, WakersRunWhenANumberOrTheResultArrives) {
  Jobs jobs = new_jobs();
  ChangeReceiver rx = job_changes(jobs);
  std::promise<std::thread::id> change_woke;
  rx.on_ready([&] { change_woke.set_value(std::this_thread::get_id()); });

  std::promise<void> go;
  auto started = start_job(jobs, "w",
                           [gate = go.get_future().share()](const std::shared_ptr<Job>& job,
                                                            const ChangeSender& changes) {
                             gate.wait();
                             notify_job_changed(*job, changes);
                             return 7;
                           });
  std::promise<void> result_woke;
  started.result.on_ready([&] { result_woke.set_value(); });
  EXPECT_FALSE(started.result.ready());
  go.set_value();

  auto woke_on = change_woke.get_future();
  ASSERT_EQ(woke_on.wait_for(10s), std::future_status::ready);
  EXPECT_NE(woke_on.get(), std::this_thread::get_id());  // on the job's thread
  EXPECT_EQ(rx.try_receive(), started.job->id());
  ASSERT_EQ(result_woke.get_future().wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(started.result.ready());
  EXPECT_EQ(job_result(started.result), 7);

  // Once ready, a waker runs at once on the caller's thread.
  bool at_once = false;
  started.result.on_ready([&] { at_once = true; });
  EXPECT_TRUE(at_once);
}

// The channel closes for its listeners when the list and every job thread are gone.
TEST(Jobs, ChannelClosesWhenTheLastSenderIsGone) {
  std::optional<ChangeReceiver> rx;
  {
    Jobs jobs = new_jobs();
    rx.emplace(job_changes(jobs));
    auto started =
        start_job(jobs, "last", [](const std::shared_ptr<Job>& job, const ChangeSender& changes) {
          notify_job_changed(*job, changes);
          return 0;
        });
    ASSERT_TRUE(job_result(started.result).has_value());
    EXPECT_FALSE(rx->closed());
  }
  // The job thread drops its sending end just after the result went out.
  EXPECT_EQ(rx->receive(), 1u);
  EXPECT_TRUE(eventually([&] { return rx->closed(); }));
  EXPECT_EQ(rx->receive(), std::nullopt);
}

// The process log of the death test's child: each record on standard error as
// "LEVEL target: message", where the parent reads it.
class StderrLogger final : public base::Logger {
 public:
  bool enabled(base::LogLevel, std::string_view) const override { return true; }
  void log(const base::LogRecord& r) override {
    const std::string_view level = base::log_level_name(r.level);
    std::fprintf(stderr, "%.*s %.*s: %.*s\n", static_cast<int>(level.size()), level.data(),
                 static_cast<int>(r.target.size()), r.target.data(),
                 static_cast<int>(r.message.size()), r.message.data());
  }
  void flush() override {}
};

// With no thread to be had, the failure is logged, the waiting side hears "the job ended
// without a result", and the job stays Running in its list. Runs in the death test's child.
[[noreturn]] void start_job_without_threads() {
  static StderrLogger logger;
  base::set_logger(&logger);
  base::set_max_log_level(base::LogLevelFilter::Trace);
  // No new process or thread for this user; root is exempt from the limit, so the child
  // becomes an ordinary user first.
  const rlimit none{0, 0};
  if (::setrlimit(RLIMIT_NPROC, &none) != 0) std::_Exit(2);
  if (::getuid() == 0 && ::setuid(65534) != 0) std::_Exit(3);
  Jobs jobs = new_jobs();
  auto started =
      start_job(jobs, "import", [](const std::shared_ptr<Job>&, const ChangeSender&) { return 1; });
  auto result = job_result(started.result);
  const auto snapshots = job_snapshots(jobs);
  const bool as_expected = !result && result.error() == JobError::NoResult &&
                           snapshots.size() == 1 && snapshots[0].status == JobStatus::running();
  std::_Exit(as_expected ? 0 : 1);
}

TEST(JobsDeathTest, ThreadThatCannotStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(start_job_without_threads(), ::testing::ExitedWithCode(0),
              "ERROR doc::jobs: could not start a job thread: .+");
}

}  // namespace
}  // namespace doc::jobs
