// Serialising a print of 50 pages, each with one 4 MB JPEG, against a plain copy of the same
// bytes. The JPEG buffers are made outside the timed part, as the encoder hands them over.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "document/print/pdf_writer.h"

namespace {

using document::print::ContentStream;
using document::print::PageImage;
using document::print::PdfWriter;

constexpr int kPages = 50;
constexpr std::size_t kJpegBytes = 4u << 20;

const std::vector<std::uint8_t>& sample_jpeg() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> b(kJpegBytes);
    std::mt19937 rng(3);
    for (auto& v : b) v = static_cast<std::uint8_t>(rng());
    return b;
  }();
  return bytes;
}

void BM_SerialisePdf50Pages4MB(benchmark::State& state) {
  const auto& jpeg = sample_jpeg();
  std::size_t size = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::vector<std::uint8_t>> images(kPages, jpeg);
    state.ResumeTiming();
    PdfWriter w;
    std::vector<std::uint32_t> pages;
    std::uint32_t id = 3;
    for (int p = 0; p < kPages; ++p) {
      const std::uint32_t image = id++;
      w.write_image(image, 3508, 2480, std::move(images[static_cast<std::size_t>(p)]));
      ContentStream cs;
      cs.op("q");
      cs.op({28.346457, 28.346457, 538.58307, 785.1971}, "re");
      cs.op("W");
      cs.op("n");
      cs.op({538.58307, 0, 0, 359.00052, 28.346457, 241.44473}, "cm");
      cs.name_op("Im0", "Do");
      cs.op("Q");
      const std::uint32_t page = id;
      w.write_content(page + 1, cs.text());
      const PageImage list[] = {{"Im0", image}};
      w.write_page(page, page + 1, {595.276, 841.89}, list);
      pages.push_back(page);
      id += 2;
    }
    w.write_page_tree(pages);
    w.write_catalog();
    std::vector<std::uint8_t> file = std::move(w).finish();
    size = file.size();
    benchmark::DoNotOptimize(file.data());
    state.PauseTiming();
    file = {};  // freeing 200 MB is not the serialiser's work
    state.ResumeTiming();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}
BENCHMARK(BM_SerialisePdf50Pages4MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes copied into a fresh buffer of the file's size.
void BM_MemcpySameBytesFresh(benchmark::State& state) {
  const auto& jpeg = sample_jpeg();
  for (auto _ : state) {
    auto out = std::make_unique_for_overwrite<std::uint8_t[]>(kPages * kJpegBytes);
    for (int p = 0; p < kPages; ++p)
      std::memcpy(out.get() + p * kJpegBytes, jpeg.data(), kJpegBytes);
    benchmark::DoNotOptimize(out.get());
    state.PauseTiming();
    out.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kPages * std::int64_t(kJpegBytes));
}
BENCHMARK(BM_MemcpySameBytesFresh)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes copied into a buffer that is already mapped: the lower bound.
void BM_MemcpySameBytesWarm(benchmark::State& state) {
  const auto& jpeg = sample_jpeg();
  std::vector<std::uint8_t> out(kPages * kJpegBytes);
  for (auto _ : state) {
    for (int p = 0; p < kPages; ++p)
      std::memcpy(out.data() + p * kJpegBytes, jpeg.data(), kJpegBytes);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kPages * std::int64_t(kJpegBytes));
}
BENCHMARK(BM_MemcpySameBytesWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
