// The one-click corrections that run inside an Editor update, on a 2,560-pixel picture: the
// automatic white balance against its 320-pixel render alone, the immediate automatic tone
// against compute_auto_tone alone, and a step of the look strength slider on a photo holding
// 32 masks and 256 spots against blend_look plus the edit template's floor. The paired runs
// time the first two and their floors in turn within one loop, for a machine shared with
// other work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "catalog/bench/catalog_fill.h"
#include "catalog/catalog.h"
#include "catalog/photos.h"
#include "library/auto_tone.h"
#include "library/bench/template_floor.h"
#include "library/editor_state.h"
#include "library/looks.h"
#include "library/navigation.h"
#include "library/photo_list.h"
#include "library/testing/fake_host.h"
#include "render/context.h"
#include "render/looks.h"
#include "render/passes/auto_tone.h"
#include "render/pipeline.h"
#include "settings/sanitize.h"
#include "settings/tests/sample_settings.h"

namespace photo_app::library {
namespace {

constexpr int kPhotos = 1'000;

// 2,560 x 1,707: soft colour gradients with a few hard edges, so that neither measurement
// sees a flat field.
render::SourcePixels picture() {
  render::RenderedImage image;
  image.width = 2560;
  image.height = 1707;
  image.samples.resize(std::size_t{image.width} * image.height * 3);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      float* p = &image.samples[(std::size_t{y} * image.width + x) * 3];
      const float u = static_cast<float>(x) / 2559;
      const float v = static_cast<float>(y) / 1706;
      const float edge = ((x / 320 + y / 320) % 2 == 0) ? 0.1f : 0.0f;
      p[0] = 0.1f + 0.6f * u + edge;
      p[1] = 0.15f + 0.5f * v + edge;
      p[2] = 0.2f + 0.3f * (1 - u) + edge;
    }
  }
  return render::source_of(std::move(image));
}

struct Shared {
  catalog::fill::TempLibrary folder;
  EditorState editor;
  testing::FakeHost host{editor};
  std::int64_t plain = 0;  // default settings
  std::int64_t heavy = 0;  // 32 masks, 256 spots
  render::SourcePixels source = picture();

  Library& library() { return *editor.library; }
  catalog::Catalog& catalog() { return editor.library->catalog; }
};

std::unique_ptr<Shared> make_shared_library() {
  auto s = std::make_unique<Shared>();
  if (!bench::open_filled_library(s->folder, s->editor, s->host, kPhotos)) return nullptr;
  s->plain = s->library().photos.front().id;
  s->heavy = s->library().photos.back().id;
  for (const std::int64_t id : {s->plain, s->heavy}) {
    auto edits = catalog::load_photo(s->catalog(), id);
    if (!edits) return nullptr;
    settings::testing::SampleMaker make(5, settings::testing::SampleMaker::Numbers::Finite);
    edits->settings = id == s->heavy ? settings::sanitized_copy(make.settings(32, 256))
                                     : settings::default_settings();
    if (!catalog::save_photo(s->catalog(), id, *edits)) return nullptr;
  }
  return s;
}

Shared* shared() {
  static const std::unique_ptr<Shared> made = make_shared_library();
  return made.get();
}

// The photo open in the editor with its decoded picture.
void open(Shared& s, std::int64_t id) {
  bench::open_in_edit_mode(s.editor, s.host, id, false);
  s.editor.loaded_photo->source_image = s.source;
}

// Gives the open photo other stored values, so that the next step is a real change.
void unsettle(Shared& s, bool white_balance) {
  auto edits = catalog::load_photo(s.catalog(), s.editor.loaded_photo->photo_id);
  if (white_balance) {
    edits->settings.white_balance = settings::WhiteBalance::Daylight;
  } else {
    // The defaults, as the floor measures them: automatic tone also sets vibrance, which the
    // next step's render would otherwise carry and the floor's would not.
    edits->settings = settings::default_settings();
  }
  (void)catalog::save_photo(s.catalog(), s.editor.loaded_photo->photo_id, *edits);
  s.editor.loaded_photo->settings = edits->settings;
}

void BM_AutoWhiteBalance(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  open(*s, s->plain);
  for (auto _ : state) {
    state.PauseTiming();
    unsettle(*s, true);
    state.ResumeTiming();
    auto_white_balance(s->editor, s->host, settings::WhiteBalance::Auto);
  }
  if (s->editor.loaded_photo->settings.white_balance != settings::WhiteBalance::Auto) {
    state.SkipWithError("nothing was stored");
  }
}

void BM_WhiteBalanceRender(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  render::RenderRequest request;
  request.preview = true;
  request.long_edge = kWhiteBalanceLongEdge;
  const settings::Settings settings = settings::default_settings();
  for (auto _ : state) {
    benchmark::DoNotOptimize(render::render_develop(s->source, settings, request));
  }
}

void BM_AutoToneNow(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  open(*s, s->plain);
  for (auto _ : state) {
    state.PauseTiming();
    unsettle(*s, false);
    const std::uint64_t serial = s->editor.next_group_serial;
    state.ResumeTiming();
    auto_tone(s->editor, s->host);
    if (s->editor.next_group_serial == serial) return state.SkipWithError("nothing was recorded");
  }
}

void BM_ComputeAutoTone(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  const settings::Settings settings = settings::default_settings();
  for (auto _ : state) {
    benchmark::DoNotOptimize(render::passes::compute_auto_tone(s->source, settings));
  }
}

double next_strength(double value) {
  return value == 40 ? 60 : 40;
}

void BM_LookStrengthStep(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  open(*s, s->heavy);
  // A run after the first finds the look of the one before: trying it again would take it off.
  s->editor.applied_look.reset();
  try_look(s->editor, s->host, *render::builtin_look("vivid"));
  double value = 40;
  for (auto _ : state) {
    value = next_strength(value);
    set_look_strength(s->editor, s->host, value);
  }
  if (!open_photo_look(s->editor)) state.SkipWithError("the look no longer counts");
}

void BM_LookStrengthFloor(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  catalog::Catalog& catalog = s->catalog();
  const render::BuiltinLook look = *render::builtin_look("vivid");
  const settings::Settings base = catalog::load_photo(catalog, s->heavy)->settings;
  bench::LastSaved last;
  double value = 40;
  for (auto _ : state) {
    value = next_strength(value);
    settings::Settings next = render::blend_look(look, base, static_cast<float>(value / 100));
    bench::floor_step(catalog, s->heavy, false, last,
                      [&next](settings::Settings& settings) { settings = std::move(next); });
  }
}

void BM_BlendLook(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  const render::BuiltinLook look = *render::builtin_look("vivid");
  const settings::Settings base = catalog::load_photo(s->catalog(), s->heavy)->settings;
  double value = 40;
  for (auto _ : state) {
    value = next_strength(value);
    benchmark::DoNotOptimize(render::blend_look(look, base, static_cast<float>(value / 100)));
  }
}

// Floor and candidate in turn within each iteration, so that a loaded machine slows both
// alike; the counters give each one's best and median and their ratios. `between` runs before
// each, untimed.
template <class Floor, class Candidate, class Between>
void paired(benchmark::State& state, Floor floor, Candidate candidate, Between between) {
  std::vector<double> floors, candidates;
  const auto timed = [](auto& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  };
  for (auto _ : state) {
    between();
    floors.push_back(timed(floor));
    between();
    candidates.push_back(timed(candidate));
  }
  if (floors.empty()) return;
  std::sort(floors.begin(), floors.end());
  std::sort(candidates.begin(), candidates.end());
  const double floor_best = floors.front(), candidate_best = candidates.front();
  const double floor_median = floors[floors.size() / 2];
  const double candidate_median = candidates[candidates.size() / 2];
  state.counters["floor_best_ms"] = floor_best;
  state.counters["floor_median_ms"] = floor_median;
  state.counters["best_ms"] = candidate_best;
  state.counters["median_ms"] = candidate_median;
  state.counters["ratio_best"] = candidate_best / floor_best;
  state.counters["ratio_median"] = candidate_median / floor_median;
}

void BM_PairedWhiteBalance(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  open(*s, s->plain);
  render::RenderRequest request;
  request.preview = true;
  request.long_edge = kWhiteBalanceLongEdge;
  const settings::Settings settings = settings::default_settings();
  paired(
      state,
      [&] { benchmark::DoNotOptimize(render::render_develop(s->source, settings, request)); },
      [&] { auto_white_balance(s->editor, s->host, settings::WhiteBalance::Auto); },
      [&] { unsettle(*s, true); });
}

void BM_PairedAutoTone(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  open(*s, s->plain);
  const settings::Settings settings = settings::default_settings();
  paired(
      state,
      [&] { benchmark::DoNotOptimize(render::passes::compute_auto_tone(s->source, settings)); },
      [&] { auto_tone(s->editor, s->host); }, [&] { unsettle(*s, false); });
}

// Each pair alternates floor and candidate in one run.
BENCHMARK(BM_WhiteBalanceRender)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AutoWhiteBalance)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ComputeAutoTone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AutoToneNow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlendLook)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LookStrengthFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LookStrengthStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PairedWhiteBalance)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400);
BENCHMARK(BM_PairedAutoTone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

}  // namespace
}  // namespace photo_app::library

BENCHMARK_MAIN();
