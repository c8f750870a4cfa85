// Picture loading's conversion to linear RGB of a decoded 6000 × 4000 picture, through the
// program's colour management: 8-bit RGB taken as sRGB (the table road), 8-bit RGB with an
// embedded sRGB profile (the staged transform), 16-bit CMYK through the generic CMYK model,
// each in full and reduced by 4 (the reduced working copy); and the one-off fit of the generic
// CMYK model.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "imageio/detail/reduced_decode.h"
#include "imageio/pixel_buffer.h"
#include "render/colour/cmyk_model.h"
#include "render/colour/icc_colour_profiles.h"
#include "render/colour/profile_cache.h"

namespace {

constexpr std::uint32_t kWidth = 6000;
constexpr std::uint32_t kHeight = 4000;

template <class T>
imageio::detail::ReducedDecode make_picture(imageio::ColourModel model, T full_scale,
                                            bool embedded_srgb = false) {
  const std::uint32_t channels = imageio::colour_channels(model);
  std::vector<T> samples(std::size_t{kWidth} * kHeight * channels);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<T>((i * 2654435761u >> 7) % (std::size_t{full_scale} + 1));
  }
  imageio::detail::ReducedDecode picture;
  picture.image.pixels.samples = imageio::Samples(std::move(samples));
  picture.image.pixels.width = kWidth;
  picture.image.pixels.height = kHeight;
  picture.image.pixels.colour = model;
  picture.image.format = imageio::ImageFormat::Tiff;
  if (embedded_srgb)
    picture.image.metadata.icc_profile = *render::colour::srgb_profile()->icc_data();
  picture.full_width = kWidth;
  picture.full_height = kHeight;
  return picture;
}

void convert(benchmark::State& state, const imageio::detail::ReducedDecode& picture) {
  // A bound of a quarter of the long side reduces by 4.
  const std::optional<std::uint32_t> bound =
      state.range(0) == 1 ? std::nullopt : std::optional<std::uint32_t>(kWidth / 4);
  for (auto _ : state) {
    imageio::detail::LoadReservation reservation;
    auto out = imageio::detail::convert_to_linear(
        picture, bound, render::colour::icc_colour_profiles(), reservation);
    if (!out) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(out->samples().data());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{kWidth} * kHeight);
}

void BM_Rgb8AsSrgb(benchmark::State& state) {
  static const auto p = make_picture<std::uint8_t>(imageio::ColourModel::Rgb, 255);
  convert(state, p);
}

void BM_Rgb8ThroughSrgbTransform(benchmark::State& state) {
  static const auto p = make_picture<std::uint8_t>(imageio::ColourModel::Rgb, 255, true);
  convert(state, p);
}

void BM_Cmyk16GenericModel(benchmark::State& state) {
  static const auto p = make_picture<std::uint16_t>(imageio::ColourModel::Cmyk, 65535);
  convert(state, p);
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
