// Progress reports are made once per unit of work, so they must cost next to nothing.
#include <benchmark/benchmark.h>

#include <utility>

#include "doc/jobs.h"

namespace {

using doc::jobs::ChangeReceiver;
using doc::jobs::ChangeSender;
using doc::jobs::Job;

// A job's state and a sending end, taken out of a body that returns at once.
std::pair<std::shared_ptr<Job>, ChangeSender> job_and_sender(const doc::jobs::Jobs& jobs) {
  auto started = doc::jobs::start_job(
      jobs, "bench", [](const std::shared_ptr<Job>& job, const ChangeSender& changes) {
        return std::pair(job, changes);
      });
  return *doc::jobs::job_result(started.result);
}

// Steps far below 0.01: almost every call is one atomic store and no channel offer.
void BM_SetProgressSmallSteps(benchmark::State& state) {
  auto jobs = doc::jobs::new_jobs();
  ChangeReceiver listener = doc::jobs::job_changes(jobs);
  auto [job, changes] = job_and_sender(jobs);
  float p = 0;
  for (auto _ : state) {
    p += 1e-6f;
    if (p >= 1.0f) p = 0;
    doc::jobs::set_job_progress(*job, changes, p);
  }
  while (listener.try_receive()) {
  }
}
BENCHMARK(BM_SetProgressSmallSteps);

// Every call notifies two listeners; one drains, the other stays full and drops.
void BM_SetProgressEveryCallNotifies(benchmark::State& state) {
  auto jobs = doc::jobs::new_jobs();
  ChangeReceiver reader = doc::jobs::job_changes(jobs);
  ChangeReceiver stalled = doc::jobs::job_changes(jobs);
  auto [job, changes] = job_and_sender(jobs);
  bool high = false;
  for (auto _ : state) {
    high = !high;
    doc::jobs::set_job_progress(*job, changes, high ? 0.5f : 0.25f);
    benchmark::DoNotOptimize(reader.try_receive());
  }
}
BENCHMARK(BM_SetProgressEveryCallNotifies);

}  // namespace
BENCHMARK_MAIN();
