// The search over a start screen's worth of entries against ICU lower-casing the same texts,
// and eight threads logging against writing the same two lines per record by hand.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_reduce.h>
#include <unicode/ucasemap.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "shell/core/logger.h"
#include "shell/core/search.h"

namespace {

// One searchable item, with the two texts that search_match_score takes beside the query.
struct Entry {
  std::string title, secondary;
};

// 10,000 entries: 30-character titles and 200-character secondary texts, mostly plain words
// with some accented letters of the interface languages.
const std::vector<Entry>& entries() {
  // Built by the first call and shared by the benchmarks below. Each of them calls entries()
  // before its timed loop, so making the texts isn't measured.
  static const std::vector<Entry> all = [] {
    const char* words[] = {"crop",     "Straighten", "export",  "Élő",     "colour",
                           "black",    "white",      "Schärfe", "fényerő", "rotación",
                           "Kontrast", "photo",      "album"};
    // The fixed seed gives the same texts in every run, which keeps timings from different runs
    // comparable.
    std::mt19937 rng(7);
    auto text = [&](std::size_t length) {
      std::string s;
      while (s.size() < length) {
        s += words[rng() % std::size(words)];
        s += ' ';
      }
      // length counts bytes, so the cut can fall inside a UTF-8 character. Trailing continuation
      // bytes go first, then the lead byte: a cut after the first byte of "ä" leaves 29 of 30
      // bytes. A whole accented letter at the end goes too, so the text may be slightly short but
      // never ends in half a character.
      s.resize(length);
      while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
      if (!s.empty() && static_cast<unsigned char>(s.back()) >= 0xC0) s.pop_back();
      return s;
    };
    std::vector<Entry> out;
    for (int i = 0; i < 10000; ++i) out.push_back({text(30), text(200)});
    return out;
  }();
  return all;
}

void BM_SearchMatchScore(benchmark::State& state) {
  const auto& all = entries();
  for (auto _ : state) {
    std::size_t hits = 0;
    for (const auto& e : all)
      hits += shell::search_match_score("crop wh", e.title, e.secondary) ? 1 : 0;
    // Using the count keeps the compiler from dropping the searches as dead code.
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_SearchMatchScore)->Unit(benchmark::kMillisecond);

// The same search spread over the pool, as a list builder over many entries can run it.
void BM_SearchMatchScoreParallel(benchmark::State& state) {
  const auto& all = entries();
  for (auto _ : state) {
    // Each body call adds its range's hits to the running n it is given, and std::plus joins the
    // partial counts, so the threads share no counter. Ranges of 256 entries or fewer aren't split
    // further. The std::size_t{0} start also fixes the type of the sum.
    const std::size_t hits = tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, all.size(), 256), std::size_t{0},
        [&](const tbb::blocked_range<std::size_t>& r, std::size_t n) {
          for (std::size_t i = r.begin(); i < r.end(); ++i) {
            n += shell::search_match_score("crop wh", all[i].title, all[i].secondary) ? 1 : 0;
          }
          return n;
        },
        std::plus<>());
    benchmark::DoNotOptimize(hits);
  }
}
// Wall-clock time, since the calling thread's CPU time would leave out the work done by the other
// threads of the pool.
BENCHMARK(BM_SearchMatchScoreParallel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: ICU's full lower-casing of the same three inputs per entry.
void BM_IcuLowerFloor(benchmark::State& state) {
  const auto& all = entries();
  UErrorCode status = U_ZERO_ERROR;
  // Opened once, outside the timed loop, so that only the lower-casing itself is measured.
  UCaseMap* map = ucasemap_open("", 0, &status);
  std::string out(1024, '\0');
  auto lower = [&](std::string_view s) {
    // A fresh status for each call: ICU functions return at once when handed a code that already
    // holds a failure.
    UErrorCode st = U_ZERO_ERROR;
    return ucasemap_utf8ToLower(map, out.data(), static_cast<int32_t>(out.size()), s.data(),
                                static_cast<int32_t>(s.size()), &st);
  };
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (const auto& e : all) {
      bytes += static_cast<std::size_t>(lower("crop wh") + lower(e.title) + lower(e.secondary));
    }
    benchmark::DoNotOptimize(bytes);
  }
  ucasemap_close(map);
}
BENCHMARK(BM_IcuLowerFloor)->Unit(benchmark::kMillisecond);

constexpr int kThreads = 8;
// Each thread writes 100000 / 8 = 12500 records. The division must stay exact, or the remainder is
// not logged.
constexpr int kRecords = 100000;  // in all
const std::string kMessage = "a preview of 2048 px was written for photo 48213 in 12 ms";

// Calls per_record from all the threads at once, so it must bear concurrent use. Starting and
// joining the threads is part of the measured time. The joins also keep the captured reference
// valid for as long as a thread uses it.
void run_threads(const std::function<void()>& per_record) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRecords / kThreads; ++i) per_record();
    });
  }
  for (auto& t : threads) t.join();
}

void BM_ShellLogger8Threads(benchmark::State& state) {
  const int sink = ::open("/dev/null", O_WRONLY);
  // A writable array, because mkstemp puts the real name in place of the X's and unlink needs that
  // name later.
  char name[] = "/tmp/zv-log-bench-XXXXXX";
  const int file = ::mkstemp(name);
  shell::ShellLogger logger(base::UniqueFd(file), sink);
  base::set_max_log_level(base::LogLevelFilter::Info);
  base::set_logger(&logger);
  for (auto _ : state) {
    run_threads([] { base::log(base::LogLevel::Info, "shell::update", kMessage); });
  }
  // The logger is a local, so it is unregistered before it goes out of scope. run_threads has
  // joined its threads by then, so none of them is still logging.
  base::set_logger(nullptr);
  ::unlink(name);
  ::close(sink);
}
BENCHMARK(BM_ShellLogger8Threads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same two lines per record, each one write(2), the file's under one lock.
void BM_TwoWritesFloor8Threads(benchmark::State& state) {
  const int sink = ::open("/dev/null", O_WRONLY);
  char name[] = "/tmp/zv-log-bench-XXXXXX";
  const int file = ::mkstemp(name);
  std::mutex lock;
  // Both lines are made before the loop, which leaves the floor with the writes and the lock but
  // no formatting.
  const std::string line = "[INFO shell::update] " + kMessage + "\n";
  const std::string stamped = "2026-12-27 07:00:00 " + line;
  for (auto _ : state) {
    run_threads([&] {
      benchmark::DoNotOptimize(::write(sink, line.data(), line.size()));
      // Taken after the first write, so the writes to sink may overlap and only those to the file
      // wait for each other.
      std::lock_guard guard(lock);
      benchmark::DoNotOptimize(::write(file, stamped.data(), stamped.size()));
    });
  }
  ::unlink(name);
  ::close(file);
  ::close(sink);
}
BENCHMARK(BM_TwoWritesFloor8Threads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
