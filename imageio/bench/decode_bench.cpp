// Decoding a 24-megapixel JPEG in full, and loading it into linear RGB in full and with the
// import's long-side bound of 1,024; beside them the floor: libjpeg's own jpeg_read_scanlines of
// the same bytes into one buffer allocated before the timing, which no decode can beat.
#include <benchmark/benchmark.h>

#include <cstdio>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

#include <vector>

#include "imageio/bench/bench_jpeg.h"
#include "imageio/decoder.h"
#include "imageio/load_image.h"
#include "imageio/tests/no_profiles.h"

namespace {

using imageio::bench::kJpegHeight;
using imageio::bench::kJpegWidth;
using imageio::bench::photo_jpeg;

void BM_LibjpegFloor24Mp(benchmark::State& state) {
  const auto& bytes = photo_jpeg();
  std::vector<std::uint8_t> pixels(std::size_t{kJpegWidth} * kJpegHeight * 3);
  for (auto _ : state) {
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&c, TRUE);
    c.out_color_space = JCS_RGB;
    jpeg_start_decompress(&c);
    while (c.output_scanline < c.output_height) {
      JSAMPROW rows[4];
      const JDIMENSION first = c.output_scanline;
      const JDIMENSION n = std::min<JDIMENSION>(4, c.output_height - first);
      for (JDIMENSION i = 0; i < n; ++i)
        rows[i] = pixels.data() + std::size_t{first + i} * kJpegWidth * 3;
      jpeg_read_scanlines(&c, rows, n);
    }
    jpeg_destroy_decompress(&c);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kJpegWidth * kJpegHeight);
}
BENCHMARK(BM_LibjpegFloor24Mp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeJpeg24Mp(benchmark::State& state) {
  const auto& bytes = photo_jpeg();
  for (auto _ : state) {
    auto decoded =
        imageio::decode_image(bytes, imageio::ImageFormat::Jpeg, imageio::DecodeLimits{});
    if (!decoded) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(decoded->pixels.samples.bytes().data());
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kJpegWidth * kJpegHeight);
}
BENCHMARK(BM_DecodeJpeg24Mp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadJpeg24Mp(benchmark::State& state) {
  const auto& bytes = photo_jpeg();
  const std::optional<std::uint32_t> bound =
      state.range(0) == 0 ? std::nullopt
                          : std::optional<std::uint32_t>(std::uint32_t(state.range(0)));
  for (auto _ : state) {
    // The picture has no profile: colour management would be asked for nothing.
    auto loaded = imageio::load_image(bytes, "jpg", bound, imageio::testing::kNoProfiles);
    if (!loaded) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(loaded->pixels.samples().data());
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kJpegWidth * kJpegHeight);
}
BENCHMARK(BM_LoadJpeg24Mp)->Arg(1024)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
