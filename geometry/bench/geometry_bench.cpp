// Stroking a long polyline with round joins and dashes, and flattening many cubics, on one
// thread.
#include <benchmark/benchmark.h>

#include <random>

#include "geometry/flatten.h"
#include "geometry/stroke.h"

namespace {

using geometry::Path;
using geometry::Point;

// A random walk of `n` line segments about 10 units long, turning by up to ±90 degrees.
Path polyline(int n) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> turn(-1.5, 1.5), len(5.0, 15.0);
  Path p;
  p.reserve(static_cast<std::size_t>(n) + 1);
  Point at{0, 0};
  double heading = 0.0;
  p.move_to(at);
  for (int i = 0; i < n; ++i) {
    heading += turn(rng);
    at += Point{std::cos(heading), std::sin(heading)} * len(rng);
    p.line_to(at);
  }
  return p;
}

// A chain of `n` cubics, each spanning `span` units with its controls up to 0.8 × span off.
Path cubics(int n, double span = 50.0) {
  std::mt19937_64 rng(8);
  std::uniform_real_distribution<double> d(-0.8 * span, 0.8 * span);
  Path p;
  p.reserve(static_cast<std::size_t>(n) + 1);
  Point at{0, 0};
  p.move_to(at);
  for (int i = 0; i < n; ++i) {
    const Point end = at + Point{span, d(rng) * 0.5};
    p.cubic_to(at + Point{d(rng), d(rng)}, end + Point{d(rng), d(rng)}, end);
    at = end;
  }
  return p;
}

void BM_StrokePolylineRoundDashed(benchmark::State& state) {
  const Path path = polyline(100000);
  geometry::StrokeSettings s;
  s.width = 2.0;
  s.join = geometry::Join::Round;
  s.start_cap = s.end_cap = geometry::Cap::Round;
  s.dashes = {6.0, 3.0};
  std::size_t elements = 0;
  for (auto _ : state) {
    Path out = geometry::stroke(path, s, 0.01);
    elements = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["outline_elements"] = double(elements);
}
BENCHMARK(BM_StrokePolylineRoundDashed)->Unit(benchmark::kMillisecond);

// The same, into an outline buffer kept from the previous call: no fresh pages to fault in.
void BM_StrokePolylineRoundDashedReused(benchmark::State& state) {
  const Path path = polyline(100000);
  geometry::StrokeSettings s;
  s.width = 2.0;
  s.join = geometry::Join::Round;
  s.start_cap = s.end_cap = geometry::Cap::Round;
  s.dashes = {6.0, 3.0};
  Path out;
  for (auto _ : state) {
    out.clear();
    geometry::stroke_into(path, s, 0.01, out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_StrokePolylineRoundDashedReused)->Unit(benchmark::kMillisecond);

void BM_StrokePolylineRoundSolid(benchmark::State& state) {
  const Path path = polyline(100000);
  geometry::StrokeSettings s;
  s.width = 2.0;
  s.join = geometry::Join::Round;
  for (auto _ : state) benchmark::DoNotOptimize(geometry::stroke(path, s, 0.01));
}
BENCHMARK(BM_StrokePolylineRoundSolid)->Unit(benchmark::kMillisecond);

// Glyph-sized curves: outlines of text a few points high, as captions and watermarks draw.
void BM_Flatten100kGlyphCubics(benchmark::State& state) {
  const Path path = cubics(100000, 5.0);
  std::size_t lines = 0;
  Path out;
  for (auto _ : state) {
    out.clear();
    geometry::flatten_into(path, 0.25, out);
    lines = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["lines"] = double(lines);
}
BENCHMARK(BM_Flatten100kGlyphCubics)->Unit(benchmark::kMillisecond);

// Large, strongly bent curves: 50 units long at tolerance 0.25.
void BM_Flatten100kCubics(benchmark::State& state) {
  const Path path = cubics(100000);
  const double tolerance = 0.25;
  std::size_t lines = 0;
  Path out;
  for (auto _ : state) {
    out.clear();
    geometry::flatten_into(path, tolerance, out);
    lines = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["lines"] = double(lines);
}
BENCHMARK(BM_Flatten100kCubics)->Unit(benchmark::kMillisecond);

void BM_Flatten100kCubicsFine(benchmark::State& state) {
  const Path path = cubics(100000);
  Path out;
  std::size_t lines = 0;
  for (auto _ : state) {
    out.clear();
    geometry::flatten_into(path, 0.01, out);
    lines = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["lines"] = double(lines);
}
// 6.7 million lines: the first pass mostly measures growing the output.
BENCHMARK(BM_Flatten100kCubicsFine)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1.0);

}  // namespace
BENCHMARK_MAIN();
