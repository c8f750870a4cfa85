/*
 * Measures the throughput of the JSON writer, the parser and the pull reader on one generated
 * document. Each benchmark builds its input before the timed loop, so generating it is not
 * counted, and reports bytes so that results appear as a rate.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "base/json/parse.h"
#include "base/json/reader.h"
#include "base/json/write.h"

namespace {

using namespace base::json;

// About 190 KB compact: 200 records shaped like develop settings (named floats, arrays of
// floats, point lists, a nested object and a string each).
Value medium_document() {
  // The content depends only on the loop counters, so runs are comparable.
  Array records;
  for (int r = 0; r < 200; ++r) {
    Object o;
    o.insert("id", static_cast<unsigned>(r));
    // The quotes and the line break make the writer escape and the readers unescape in each
    // record.
    o.insert("name", "record \"" + std::to_string(r) + "\"\n");
    for (int k = 0; k < 20; ++k)
      o.insert("slider_" + std::to_string(k), static_cast<float>(r * 0.37f + k * 1.1f));
    Array hue;
    for (int k = 0; k < 8; ++k) hue.push_back(static_cast<float>(k * 12.5f - r));
    o.insert("hue", std::move(hue));
    Array points;
    // Points run from (0, 0) to (1, 1) along a square curve; k = 2 gives (0.4, 0.16).
    for (int k = 0; k < 6; ++k) points.push_back(Array{Value(k / 5.0f), Value(k * k / 25.0f)});
    o.insert("rgb", std::move(points));
    o.insert("crop", Object{{"left", 0.0f}, {"top", 0.1f}, {"right", 1.0f}, {"angle", -2.5f}});
    o.insert("flip", r % 2 == 0);
    records.push_back(std::move(o));
  }
  return records;
}

void BM_WriteCompact(benchmark::State& state) {
  const Value doc = medium_document();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // The string is created and freed inside the loop, so its allocation is part of the measured
    // time.
    std::string s = write_compact(doc);
    bytes += s.size();
    // Keeps the optimizer from discarding a result nothing else reads.
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_WritePretty(benchmark::State& state) {
  const Value doc = medium_document();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string s = write_pretty(doc);
    bytes += s.size();
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_Parse(benchmark::State& state) {
  const std::string text = write_compact(medium_document());
  for (auto _ : state) {
    auto v = parse(text);
    benchmark::DoNotOptimize(v);
  }
  // SetBytesProcessed expects the total over all iterations, not the size of one pass.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_PullTokens(benchmark::State& state) {
  // This input is the indented text while BM_Parse reads the compact one, so the two byte rates
  // cover different amounts of white space.
  const std::string text = write_pretty(medium_document());
  for (auto _ : state) {
    Reader r(text);
    std::size_t tokens = 0;
    while (true) {
      auto e = r.next();
      // The result is tested before its token is read, so an error ends the pass just as End does.
      if (!e || e->token == Token::End) break;
      ++tokens;
    }
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_WriteCompact);
BENCHMARK(BM_WritePretty);
BENCHMARK(BM_Parse);
BENCHMARK(BM_PullTokens);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
