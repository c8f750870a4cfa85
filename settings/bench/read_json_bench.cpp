/*
 * Times reading settings from JSON, sanitizing them, decoding mask bitmaps and unmapping points
 * through the geometry. Inputs are built before each timed loop, from fixed seeds where they are
 * random, so the loops measure the operation itself and runs stay comparable.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "settings/coverage.h"
#include "settings/geometry.h"
#include "settings/read_json.h"
#include "settings/sanitize.h"
#include "settings/tests/sample_settings.h"
#include "settings/write_json.h"

namespace {

// Sanitized up front, so the text read back holds values already within the kept limits.
settings::Settings full_sanitized() {
  settings::testing::SampleMaker make(5, settings::testing::SampleMaker::Numbers::Finite);
  settings::Settings s = make.settings(32, 256);
  settings::sanitize_settings(s);
  return s;
}

// Every catalogue read of a stored value is one strict read.
void BM_DeserializeDefault(benchmark::State& state) {
  const std::string text = settings::settings_to_json(settings::default_settings());
  for (auto _ : state) benchmark::DoNotOptimize(settings::deserialize_settings(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DeserializeDefault)->Unit(benchmark::kMicrosecond);

// The large counterpart of the default read; the bytes counter shows how long the text is.
void BM_DeserializeFull(benchmark::State& state) {
  const std::string text = settings::settings_to_json(full_sanitized());
  for (auto _ : state) benchmark::DoNotOptimize(settings::deserialize_settings(text));
  state.counters["bytes"] = static_cast<double>(text.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DeserializeFull)->Unit(benchmark::kMicrosecond);

// Sanitizing runs before every save and render; a full-size detected bitmap is decoded each
// time only to learn that it decodes.
void BM_SanitizeFull(benchmark::State& state) {
  settings::Settings s = full_sanitized();
  // Argument 0 times the sample masks as generated; argument 1 swaps the last one for a 1024 ×
  // 1024 detected bitmap, adding its decoding.
  if (state.range(0) != 0) {
    settings::Mask m;
    m.area = {settings::Area::Detected{
        settings::DetectedKind::People, 1024, 1024,
        settings::encode_mask_bitmap(std::vector<std::uint8_t>(1024 * 1024, 255))}};
    s.masks.back() = m;
  }
  for (auto _ : state) {
    // Sanitizing edits in place, so each round needs a fresh copy; the time of that copy is part
    // of the result.
    settings::Settings copy = s;
    settings::sanitize_settings(copy);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_SanitizeFull)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Argument 0 decodes a uniform bitmap, argument 1 a noisy one in which about a third of the bytes
// are 255 and neighbours rarely form long runs.
void BM_DecodeMaskBitmap(benchmark::State& state) {
  std::vector<std::uint8_t> bitmap(1024 * 1024, 255);
  if (state.range(0) != 0) {
    std::mt19937 rng(1);
    for (auto& b : bitmap) b = static_cast<std::uint8_t>(rng() % 3 == 0 ? 255 : 0);
  }
  const std::string text = settings::encode_mask_bitmap(bitmap);
  for (auto _ : state) benchmark::DoNotOptimize(settings::decode_mask_bitmap(1024, 1024, text));
  state.counters["text"] = static_cast<double>(text.size());
  // Throughput counts decoded bytes, not text length, so both arguments are rated on the same
  // 1,048,576 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bitmap.size()));
}
BENCHMARK(BM_DecodeMaskBitmap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The render samples every output pixel through the unmapping; one row of 4096 pixels.
void BM_GeometryUnmapRow(benchmark::State& state) {
  settings::Settings s;
  s.transform.vertical = 20;
  s.transform.rotate = 3;
  s.lens.distortion = 15;
  s.crop = {0.1f, 0.1f, 0.9f, 0.9f, 2};
  // The geometry is set up once for the photo, outside the loop; only the unmapping of points is
  // timed.
  const settings::Geometry g = settings::transform_geometry(s, 6000, 4000);
  constexpr int w = 4096;
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < w; ++i) {
      // Adding 0.5 aims at pixel centres: pixel 0 is read at 0.5 / 4096, not on the image edge.
      const settings::GeometryPoint p = settings::geometry_unmap_point(g, (i + 0.5) / w, 0.5);
      // Summing both coordinates keeps each call's result in use, so the compiler can't drop the
      // work.
      sum += p.x + p.y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * w);
}
BENCHMARK(BM_GeometryUnmapRow)->Unit(benchmark::kMicrosecond);

}  // namespace
