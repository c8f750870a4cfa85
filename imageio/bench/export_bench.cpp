// Encoding a 24-megapixel 8-bit RGB picture as JPEG at quality 90, beside libjpeg-turbo's
// cjpeg on the same pixels (read from a PPM file in the page cache): with -sample 1x1, the
// settings our files use, and with its default 4:2:0 subsampling. cjpeg's figures include
// starting the process and parsing the PPM file; the output goes to /dev/null.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "imageio/export_encoder.h"

extern char** environ;

namespace {

constexpr std::uint32_t kWidth = 6000;
constexpr std::uint32_t kHeight = 4000;

// Smooth shading with fine noise: about the cost per pixel of a photograph.
const imageio::PixelBuffer& picture() {
  static const imageio::PixelBuffer p = [] {
    std::vector<std::uint8_t> s(std::size_t{kWidth} * kHeight * 3);
    std::uint32_t seed = 12345;
    for (std::uint32_t y = 0; y < kHeight; ++y) {
      for (std::uint32_t x = 0; x < kWidth; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const int noise = int(seed >> 28) - 8;
        const double wave = std::sin(x * 0.003) * std::cos(y * 0.004);
        std::uint8_t* px = s.data() + (std::size_t{y} * kWidth + x) * 3;
        px[0] = std::uint8_t(std::clamp(128 + int(100 * wave) + noise, 0, 255));
        px[1] = std::uint8_t(std::clamp(int(x * 255 / kWidth) + noise, 0, 255));
        px[2] = std::uint8_t(std::clamp(int(y * 255 / kHeight) + noise, 0, 255));
      }
    }
    return imageio::PixelBuffer{imageio::Samples(std::move(s)), kWidth, kHeight, false,
                                imageio::ColourModel::Rgb};
  }();
  return p;
}

// The same pixels as a binary PPM file, written once; removed at exit.
const std::string& ppm_path() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zv-export-bench-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) std::abort();
    close(fd);
    std::ofstream out(pattern, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    const auto bytes = picture().samples.bytes();
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::atexit([] { std::remove(ppm_path().c_str()); });
    return pattern;
  }();
  return path;
}

void BM_EncodeJpegQ90(benchmark::State& state) {
  const imageio::PixelBuffer& p = picture();
  imageio::EncodeOptions options;
  options.quality = 90;
  std::size_t size = 0;
  for (auto _ : state) {
    auto bytes = imageio::encode_image(p, imageio::ImageFormat::Jpeg, options);
    if (!bytes) {
      state.SkipWithError(bytes.error().message().c_str());
      return;
    }
    size = bytes->size();
    benchmark::DoNotOptimize(bytes->data());
  }
  state.counters["MiB"] = double(size) / (1 << 20);
  state.counters["Mpx/s"] = benchmark::Counter(double(kWidth) * kHeight / 1e6,
                                               benchmark::Counter::kIsIterationInvariantRate);
}

void run_cjpeg(benchmark::State& state, std::vector<std::string> args) {
  args.insert(args.begin(), "cjpeg");
  args.insert(args.end(), {"-outfile", "/dev/null", ppm_path()});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "cjpeg", nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cjpeg could not be started (libjpeg-turbo-progs)");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("cjpeg failed");
      return;
    }
  }
  state.counters["Mpx/s"] = benchmark::Counter(double(kWidth) * kHeight / 1e6,
                                               benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Cjpeg444Q90(benchmark::State& state) {
  ppm_path();
  run_cjpeg(state, {"-quality", "90", "-sample", "1x1"});
}

void BM_CjpegDefaultQ90(benchmark::State& state) {
  ppm_path();
  run_cjpeg(state, {"-quality", "90"});
}

BENCHMARK(BM_EncodeJpegQ90)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Cjpeg444Q90)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CjpegDefaultQ90)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
