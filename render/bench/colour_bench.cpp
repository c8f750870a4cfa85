// Picture conversion to linear RGB of a 6000 × 4000 picture: 8-bit RGB taken as sRGB (the
// table road), 8-bit RGB through the staged sRGB transform, 16-bit CMYK through the generic
// CMYK model, each at factor 1 and at factor 4 (the reduced working copy); and the one-off fit
// of the generic CMYK model.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "imageio/pixel_buffer.h"
#include "render/colour/cmyk_model.h"
#include "render/colour/colour_transform.h"
#include "render/colour/picture_conversion.h"
#include "render/colour/profile_cache.h"

namespace {

constexpr std::uint32_t kWidth = 6000;
constexpr std::uint32_t kHeight = 4000;

template <class T>
imageio::PixelBuffer make_picture(imageio::ColourModel model, T full_scale) {
  const std::uint32_t channels = imageio::colour_channels(model);
  std::vector<T> samples(std::size_t{kWidth} * kHeight * channels);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<T>((i * 2654435761u >> 7) % (std::size_t{full_scale} + 1));
  }
  imageio::PixelBuffer picture;
  picture.samples = imageio::Samples(std::move(samples));
  picture.width = kWidth;
  picture.height = kHeight;
  picture.colour = model;
  return picture;
}

const imageio::PixelBuffer& rgb8() {
  static const imageio::PixelBuffer p = make_picture<std::uint8_t>(imageio::ColourModel::Rgb, 255);
  return p;
}

const imageio::PixelBuffer& cmyk16() {
  static const imageio::PixelBuffer p =
      make_picture<std::uint16_t>(imageio::ColourModel::Cmyk, 65535);
  return p;
}

void convert(benchmark::State& state, const imageio::PixelBuffer& picture,
             const render::colour::ColourTransform* transform, bool table) {
  const auto factor = static_cast<std::uint32_t>(state.range(0));
  const std::uint32_t w = (picture.width + factor - 1) / factor;
  const std::uint32_t h = (picture.height + factor - 1) / factor;
  std::vector<float> out(std::size_t{w} * h * 3);
  for (auto _ : state) {
    render::colour::transform_pixels_parallel(picture, factor, out, w, transform,
                                              table ? &render::colour::linear_table() : nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{picture.width} * picture.height);
}

void BM_Rgb8AsSrgb(benchmark::State& state) {
  convert(state, rgb8(), nullptr, true);
}

void BM_Rgb8ThroughSrgbTransform(benchmark::State& state) {
  static const auto t = *render::colour::make_picture_transform(*render::colour::srgb_profile(),
                                                                *render::colour::srgb_profile());
  convert(state, rgb8(), &t, true);
}

void BM_Cmyk16GenericModel(benchmark::State& state) {
  static const auto t = *render::colour::make_picture_transform(
      *render::colour::generic_cmyk_profile(), *render::colour::srgb_profile());
  convert(state, cmyk16(), &t, false);
}

void BM_FitGenericCmykModel(benchmark::State& state) {
  for (auto _ : state) {
    auto model = std::make_unique<render::colour::CmykModel>(render::colour::build_cmyk_model());
    benchmark::DoNotOptimize(model.get());
  }
}

BENCHMARK(BM_Rgb8AsSrgb)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rgb8ThroughSrgbTransform)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Cmyk16GenericModel)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FitGenericCmykModel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
