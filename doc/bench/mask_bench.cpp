// The pixel work around a mask run: feeding a camera-sized picture to the people model, and
// spreading a model's answer back over the picture. Both scale with the picture's pixels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "doc/models/mask.h"

namespace {

using namespace doc::models;

std::vector<std::uint8_t> picture(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> px(std::size_t{w} * h * 4);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 31 % 251);
  return px;
}

// 4000 x 3000 fed at 512 x 384.
void BM_MaskInputTensor(benchmark::State& state) {
  const std::uint32_t w = 4000, h = 3000;
  const auto px = picture(w, h);
  const PixelSize fed = fed_size(kPeopleMaskSpec, w, h);
  for (auto _ : state) {
    auto tensor = mask_input_tensor(kPeopleMaskSpec, {w, h, px}, fed);
    benchmark::DoNotOptimize(tensor->data());
  }
}
BENCHMARK(BM_MaskInputTensor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 1024 x 1024 subject answer (logistic) over a 4000 x 3000 picture.
void BM_CheckMaskOutput(benchmark::State& state) {
  const std::uint64_t ow = 1024, oh = 1024;
  std::vector<float> values(ow * oh);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::sin(0.001f * i) * 6.0f;
  for (auto _ : state) {
    auto plane = check_mask_output(values, true, ow, oh, 4000, 3000);
    benchmark::DoNotOptimize(plane->coverage.data());
  }
  state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_CheckMaskOutput)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
