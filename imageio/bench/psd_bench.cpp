// Reading the merged picture of a 24-megapixel 8-bit RGB PSD (PackBits rows, as most writers
// store it) on all workers and on one, and of a 6-megapixel 16-bit one stored as zlib with
// prediction (one stream, read on one thread). The documents are built here.
#include <benchmark/benchmark.h>
#include <tbb/global_control.h>

#include <cmath>
#include <cstdlib>

#include "imageio/psd_reader.h"
#include "imageio/tests/psd_builder.h"

namespace {

namespace b = imageio::testing::psd;

// Smooth shading with runs of flat colour and fine noise, so that rows pack into both runs
// and literals.
b::Bytes make_document(std::uint32_t width, std::uint32_t height, std::uint16_t depth, bool zip) {
  b::Document d;
  d.width = width;
  d.height = height;
  d.depth = depth;
  b::Planes planes;
  std::uint32_t seed = 12345;
  for (int c = 0; c < 3; ++c) {
    const auto value = [&](std::uint32_t x, std::uint32_t y) {
      seed = seed * 1664525u + 1013904223u;
      if ((x / 64 + y / 64) % 3 == 0) return 0.5;  // flat patches
      return 0.5 + 0.4 * std::sin(x * 0.003 + c) * std::cos(y * 0.004) +
             double(seed >> 28) / 4096.0;
    };
    if (depth == 8)
      planes.push_back(b::plane8(
          width, height, [&](std::uint32_t x, std::uint32_t y) { return 255 * value(x, y); }));
    if (depth == 16)
      planes.push_back(b::plane16(
          width, height, [&](std::uint32_t x, std::uint32_t y) { return 65535 * value(x, y); }));
  }
  d.merged = zip ? b::merged_zip(planes, height, width, depth, true)
                 : b::merged_rle(planes, height, false);
  return d.build();
}

const b::Bytes& rle8() {
  static const b::Bytes doc = make_document(6000, 4000, 8, false);
  return doc;
}

const b::Bytes& zip16() {
  static const b::Bytes doc = make_document(3000, 2000, 16, true);
  return doc;
}

void read(benchmark::State& state, const b::Bytes& doc) {
  const imageio::DecodeLimits limits;
  for (auto _ : state) {
    auto r = imageio::read_psd(doc, limits);
    if (!r) state.SkipWithError(r.error().message().c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(doc.size()));
}

void BM_ReadPsdRle8(benchmark::State& state) {
  std::unique_ptr<tbb::global_control> limit;
  if (state.range(0) > 0)
    limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                  std::size_t(state.range(0)));
  read(state, rle8());
}
BENCHMARK(BM_ReadPsdRle8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadPsdZipPredicted16(benchmark::State& state) {
  read(state, zip16());
}
BENCHMARK(BM_ReadPsdZipPredicted16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
