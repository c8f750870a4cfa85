// Sample conversion of a 24-megapixel RGB picture's worth of rows, and turning it upright.
#include <benchmark/benchmark.h>

#include "imageio/pixel_buffer.h"

namespace {

constexpr std::uint32_t kWidth = 6000;
constexpr std::uint32_t kHeight = 4000;

template <imageio::SampleKind Kind>
void BM_SamplesToF32Row(benchmark::State& state) {
  // The work is 6000 * 3 * 64 = 1,152,000 samples. The count must stay a multiple of the row
  // length, because the timed loop asks for a full row at each step.
  const std::uint64_t count = std::uint64_t{kWidth} * 3 * 64;  // 64 rows
  imageio::Samples s = imageio::alloc_samples(Kind, count, UINT64_MAX).value();
  // The ramp repeats every 251 samples, which does not divide a row of 18,000, so neighbouring
  // rows start at different values.
  for (std::size_t i = 0; i < s.size(); ++i) imageio::set_sample(s, i, float(i % 251) / 251.0f);
  std::vector<float> row(std::size_t{kWidth} * 3);
  for (auto _ : state) {
    for (std::size_t first = 0; first < s.size(); first += row.size()) {
      imageio::samples_to_f32(s, first, row);
      benchmark::DoNotOptimize(row.data());
    }
  }
  // Items are samples here but pixels in BM_ApplyOrientation, so the two rates do not compare
  // directly.
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(count));
}
BENCHMARK(BM_SamplesToF32Row<imageio::SampleKind::U8>);
BENCHMARK(BM_SamplesToF32Row<imageio::SampleKind::U16>);
BENCHMARK(BM_SamplesToF32Row<imageio::SampleKind::F16>);

void BM_ApplyOrientation(benchmark::State& state) {
  const auto orientation = static_cast<std::uint16_t>(state.range(0));
  imageio::PixelBuffer p;
  // The sides and the colour model come first because sample_count() is worked out from them.
  p.width = kWidth;
  p.height = kHeight;
  p.colour = imageio::ColourModel::Rgb;
  p.samples = imageio::alloc_samples(imageio::SampleKind::U8, p.sample_count(), UINT64_MAX).value();
  for (auto _ : state) {
    // Each turn starts from the last result. Orientation 6 swaps the sides every time, but the
    // pixel count stays the same.
    p = imageio::apply_orientation(std::move(p), orientation);
    benchmark::DoNotOptimize(p.samples.bytes().data());
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_ApplyOrientation)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
