// Decoding a 24-megapixel JPEG in full, and loading it into linear RGB in full and with the
// import's long-side bound of 1,024. The picture is made here with libjpeg (quality 90, 4:2:0);
// with ZV_BENCH_JPEG_OUT set it is also written there, so that outside decoders can be timed
// on the same file.
#include <benchmark/benchmark.h>

#include <cstdio>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "imageio/decoder.h"
#include "imageio/load_image.h"

namespace {

constexpr std::uint32_t kWidth = 6000;
constexpr std::uint32_t kHeight = 4000;

// Smooth shading with fine noise: about the cost per pixel of a photograph.
std::vector<std::uint8_t> make_jpeg() {
  std::vector<std::uint8_t> row(std::size_t{kWidth} * 3);
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = kWidth;
  c.image_height = kHeight;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::uint32_t seed = 12345;
  while (c.next_scanline < kHeight) {
    const std::uint32_t y = c.next_scanline;
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = int(seed >> 28) - 8;
      const double s = std::sin(x * 0.003) * std::cos(y * 0.004);
      row[x * 3 + 0] = std::uint8_t(std::clamp(128 + int(100 * s) + noise, 0, 255));
      row[x * 3 + 1] = std::uint8_t(std::clamp(int(x * 255 / kWidth) + noise, 0, 255));
      row[x * 3 + 2] = std::uint8_t(std::clamp(int(y * 255 / kHeight) + noise, 0, 255));
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<std::uint8_t> bytes(out, out + size);
  std::free(out);
  jpeg_destroy_compress(&c);
  if (const char* path = std::getenv("ZV_BENCH_JPEG_OUT")) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  return bytes;
}

const std::vector<std::uint8_t>& jpeg() {
  static const std::vector<std::uint8_t> bytes = make_jpeg();
  return bytes;
}

void BM_DecodeJpeg24Mp(benchmark::State& state) {
  const auto& bytes = jpeg();
  for (auto _ : state) {
    auto decoded =
        imageio::decode_image(bytes, imageio::ImageFormat::Jpeg, imageio::DecodeLimits{});
    if (!decoded) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(decoded->pixels.samples.bytes().data());
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_DecodeJpeg24Mp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadJpeg24Mp(benchmark::State& state) {
  const auto& bytes = jpeg();
  const std::optional<std::uint32_t> bound =
      state.range(0) == 0 ? std::nullopt
                          : std::optional<std::uint32_t>(std::uint32_t(state.range(0)));
  for (auto _ : state) {
    auto loaded = imageio::load_image(bytes, "jpg", bound);
    if (!loaded) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(loaded->pixels.data());
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_LoadJpeg24Mp)->Arg(1024)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
