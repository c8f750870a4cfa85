// The edit template at library size (100,000 photos filled as catalog/bench fills them): one
// slider step on a loaded photo holding 32 masks and 256 spots (about 46 KB of settings as stored),
// with sidecars off and on; one step of a mask's "l-exposure" slider on a photo holding 32 brush
// masks of many strokes and 256 spots, sidecars on; and a rating of 1,000 selected photos. Each
// runs beside its floor: the same catalogue, settings and sidecar calls back to back, without
// the template around them.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/bench/paired.h"
#include "catalog/bench/catalog_fill.h"
#include "catalog/catalog.h"
#include "catalog/photos.h"
#include "catalog/xmp_write.h"
#include "library/bench/template_floor.h"
#include "library/editor_state.h"
#include "library/edits.h"
#include "library/history.h"
#include "library/navigation.h"
#include "library/panel_edits.h"
#include "library/photo_list.h"
#include "library/sidecars.h"
#include "library/testing/fake_host.h"
#include "settings/sanitize.h"
#include "settings/tests/sample_settings.h"
#include "settings/write_json.h"

namespace photo_app::library {
namespace {

constexpr int kPhotos = 100'000;
constexpr std::size_t kRated = 1'000;

struct Shared {
  catalog::fill::TempLibrary folder;
  EditorState editor;
  testing::FakeHost host{editor};
  std::int64_t heavy = 0;  // the photo with the large settings
  // Photos with 32 brush masks and 256 spots: strokes of kBrushes[i] each.
  std::array<std::int64_t, 2> brushed{};
  // Photos with the same settings as `brushed`, for a floor taken in turn with the steps.
  std::array<std::int64_t, 2> brushed_twin{};
  std::vector<std::int64_t> rated;
  std::size_t settings_bytes = 0;
  std::array<std::size_t, 2> brushed_bytes{};

  Library& library() { return *editor.library; }
  catalog::Catalog& catalog() { return editor.library->catalog; }
};

// Strokes a brush mask and points a stroke: a photo painted over a long session, and a lighter
// one.
struct Brushes {
  int strokes;
  int points;
};
constexpr std::array<Brushes, 2> kBrushes{{{12, 24}, {4, 16}}};

// 32 brush masks of those strokes, and 256 spots, sanitised as stored.
settings::Settings brushed_settings(Brushes brushes) {
  settings::Settings s;
  for (std::uint32_t m = 1; m <= 32; ++m) {
    settings::Mask mask;
    mask.id = m;
    mask.name = fmt::format("Brush {}", m);
    settings::Area::Brush brush;
    for (int k = 0; k < brushes.strokes; ++k) {
      settings::Stroke stroke;
      stroke.size = 0.02f + 0.001f * static_cast<float>(k);
      for (int p = 0; p < brushes.points; ++p) {
        const float t = static_cast<float>(p) / static_cast<float>(brushes.points - 1);
        stroke.points.push_back({0.1f + 0.8f * t, 0.05f * static_cast<float>(k) + 0.01f * t});
      }
      brush.strokes.push_back(std::move(stroke));
    }
    mask.area.shape = std::move(brush);
    mask.adjust.exposure = 0.25f;
    s.masks.push_back(std::move(mask));
  }
  for (int i = 0; i < 256; ++i) {
    const float f = static_cast<float>(i) / 256.0f;
    s.spots.push_back(settings::Spot{.x = f, .y = 1 - f, .source_x = 1 - f, .source_y = f});
  }
  settings::sanitize_settings(s);
  return s;
}

std::unique_ptr<Shared> make_shared_library() {
  auto s = std::make_unique<Shared>();
  if (!bench::open_filled_library(s->folder, s->editor, s->host, kPhotos)) return nullptr;

  // The last row: refreshing it walks the whole list.
  s->heavy = s->library().photos.back().id;
  auto edits = catalog::load_photo(s->catalog(), s->heavy);
  if (!edits) return nullptr;
  settings::testing::SampleMaker make(5, settings::testing::SampleMaker::Numbers::Finite);
  edits->settings = settings::sanitized_copy(make.settings(32, 256));
  s->settings_bytes = settings::settings_to_json(edits->settings).size();
  if (!catalog::save_photo(s->catalog(), s->heavy, *edits)) return nullptr;
  auto record = catalog::read_photo(s->catalog(), s->heavy);
  if (!record) return nullptr;
  // The sidecar goes beside the photo, whose folder the fill only names.
  std::filesystem::create_directories(std::filesystem::path(record->path).parent_path());

  for (std::size_t i = 0; i < 2 * kBrushes.size(); ++i) {
    const std::int64_t id = s->library().photos[s->library().photos.size() - 2 - i].id;
    (i < kBrushes.size() ? s->brushed : s->brushed_twin)[i % kBrushes.size()] = id;
    auto brushed = catalog::load_photo(s->catalog(), id);
    if (!brushed) return nullptr;
    brushed->settings = brushed_settings(kBrushes[i % kBrushes.size()]);
    s->brushed_bytes[i % kBrushes.size()] = settings::settings_to_json(brushed->settings).size();
    if (!catalog::save_photo(s->catalog(), id, *brushed)) return nullptr;
    auto record = catalog::read_photo(s->catalog(), id);
    if (!record) return nullptr;
    std::filesystem::create_directories(std::filesystem::path(record->path).parent_path());
  }

  for (std::size_t i = 1; i <= kRated; ++i) s->rated.push_back(s->library().photos[i].id);
  return s;
}

// Destroyed at exit, which removes the library folder (about 240 MB).
Shared* shared() {
  static const std::unique_ptr<Shared> made = make_shared_library();
  return made.get();
}

// The loaded photo in the editor, as a drag on one of its sliders finds it.
void open_heavy(Shared& s, bool sidecars) {
  s.host.prefs.sidecars = sidecars;
  s.editor.mode = Mode::Edit;
  s.library().current = s.heavy;
  s.library().selection = {s.heavy};
  s.editor.loaded_photo = open_loaded_photo(*catalog::read_photo(s.catalog(), s.heavy), s.host);
}

float next_exposure(float exposure) {
  return exposure == 1.0f ? 0.5f : 1.0f;
}

void BM_SliderStep(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  open_heavy(*s, state.range(0) != 0);
  float exposure = s->editor.loaded_photo->settings.exposure;
  const Edit edit{.label = "Exposure", .merge_key = "exposure", .targets = LoadedPhotoOnly{}};
  for (auto _ : state) {
    exposure = next_exposure(exposure);
    // The fake clock stands still: every step merges into the drag's group.
    const bool changed = edit_photos(s->editor, s->host, edit, [exposure](catalog::PhotoEdits& e) {
      e.settings.exposure = exposure;
    });
    if (!changed) return state.SkipWithError("the step changed nothing");
  }
  state.counters["settings_bytes"] = static_cast<double>(s->settings_bytes);
}

void BM_SliderStepFloor(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  const bool sidecars = state.range(0) != 0;
  catalog::Catalog& catalog = s->catalog();
  float exposure = catalog::load_photo(catalog, s->heavy)->settings.exposure;
  bench::LastSaved last;
  for (auto _ : state) {
    exposure = next_exposure(exposure);
    bench::floor_step(catalog, s->heavy, sidecars, last,
                      [exposure](settings::Settings& settings) { settings.exposure = exposure; });
  }
}

// One step of the first mask's "l-exposure" slider on a brushed photo, sidecars on.
void BM_MaskSliderStep(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  const std::int64_t photo = s->brushed[static_cast<std::size_t>(state.range(0))];
  bench::open_in_edit_mode(s->editor, s->host, photo, true);
  const LocalSlider slider = *local_slider("l-exposure");
  float exposure = s->editor.loaded_photo->settings.masks.front().adjust.exposure;
  const std::size_t steps = s->library().undo_stack.size();
  for (auto _ : state) {
    exposure = next_exposure(exposure);
    set_mask_adjustment(s->editor, s->host, 1, slider, exposure);
  }
  // The fake clock stands still, so a real step merges into the drag's one group.
  if (s->library().undo_stack.size() > steps + 1) state.SkipWithError("the steps did not merge");
  if (s->editor.loaded_photo->settings.masks.front().adjust.exposure != exposure) {
    state.SkipWithError("the step changed nothing");
  }
  state.counters["settings_bytes"] =
      static_cast<double>(s->brushed_bytes[static_cast<std::size_t>(state.range(0))]);
}

void BM_MaskSliderStepFloor(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  const std::int64_t photo = s->brushed[static_cast<std::size_t>(state.range(0))];
  catalog::Catalog& catalog = s->catalog();
  float exposure = catalog::load_photo(catalog, photo)->settings.masks.front().adjust.exposure;
  bench::LastSaved last;
  for (auto _ : state) {
    exposure = next_exposure(exposure);
    bench::floor_step(catalog, photo, true, last, [exposure](settings::Settings& settings) {
      settings.masks.front().adjust.exposure = exposure;
    });
  }
}

// The mask step and its floor taken in turn, the order swapped every pair (`ratio` is the median
// of the pairs' step-over-floor ratios). The floor works on a twin photo of the same settings, so
// that each side finds the row as its own last step left it, as when each runs alone.
void BM_MaskSliderStepPaired(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  const auto which = static_cast<std::size_t>(state.range(0));
  const std::int64_t photo = s->brushed[which];
  const std::int64_t twin = s->brushed_twin[which];
  bench::open_in_edit_mode(s->editor, s->host, photo, true);
  const LocalSlider slider = *local_slider("l-exposure");
  float exposure = s->editor.loaded_photo->settings.masks.front().adjust.exposure;
  catalog::Catalog& catalog = s->catalog();
  float twin_exposure = catalog::load_photo(catalog, twin)->settings.masks.front().adjust.exposure;
  bench::LastSaved last;
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
  };
  base_bench::run_paired(
      state, "step",
      [&] {
        exposure = next_exposure(exposure);
        const auto from = Clock::now();
        set_mask_adjustment(s->editor, s->host, 1, slider, exposure);
        return seconds(from);
      },
      "floor",
      [&] {
        twin_exposure = next_exposure(twin_exposure);
        const auto from = Clock::now();
        bench::floor_step(catalog, twin, true, last, [twin_exposure](settings::Settings& settings) {
          settings.masks.front().adjust.exposure = twin_exposure;
        });
        return seconds(from);
      });
  if (s->editor.loaded_photo->settings.masks.front().adjust.exposure != exposure) {
    state.SkipWithError("the step changed nothing");
  }
  state.counters["settings_bytes"] = static_cast<double>(s->brushed_bytes[which]);
}

void BM_RateSelection(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  s->host.prefs.sidecars = false;
  s->editor.mode = Mode::Library;
  s->editor.loaded_photo.reset();
  s->library().selection = s->rated;
  std::uint8_t stars = catalog::load_photo(s->catalog(), s->rated[0])->rating;
  for (auto _ : state) {
    stars = stars == 1 ? 2 : 1;
    if (!set_rating(s->editor, s->host, stars)) return state.SkipWithError("nothing changed");
    // The stack's oldest groups would fall off in the steady state; dropping them here keeps
    // the run's memory to one group.
    state.PauseTiming();
    s->library().undo_stack.clear();
    state.ResumeTiming();
  }
}

void BM_RateSelectionFloor(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  catalog::Catalog& catalog = s->catalog();
  std::uint8_t stars = catalog::load_photo(catalog, s->rated[0])->rating;
  for (auto _ : state) {
    stars = stars == 1 ? 2 : 1;
    std::vector<catalog::PhotoEdits> afters;
    afters.reserve(s->rated.size());
    for (const std::int64_t id : s->rated) {
      auto before = catalog::load_photo(catalog, id);
      catalog::PhotoEdits after = *before;
      after.rating = stars;
      settings::sanitize_settings(after.settings);
      benchmark::DoNotOptimize(after.settings == before->settings);
      afters.push_back(std::move(after));
    }
    for (std::size_t i = 0; i < afters.size(); ++i) {
      (void)catalog::save_photo(catalog, s->rated[i], afters[i]);
    }
    for (const std::int64_t id : s->rated) {
      benchmark::DoNotOptimize(catalog::read_photo(catalog, id));  // the rows' refresh
    }
  }
}

// Each catalogue call of the rating's floor alone, over the 1,000 photos.
void BM_Share(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  catalog::Catalog& catalog = s->catalog();
  std::vector<catalog::PhotoEdits> edits;
  for (const std::int64_t id : s->rated) edits.push_back(*catalog::load_photo(catalog, id));
  for (auto _ : state) {
    for (std::size_t i = 0; i < s->rated.size(); ++i) {
      switch (state.range(0)) {
        case 0:
          benchmark::DoNotOptimize(catalog::load_photo(catalog, s->rated[i]));
          break;
        case 1:
          (void)catalog::save_photo(catalog, s->rated[i], edits[i]);
          break;
        default:
          benchmark::DoNotOptimize(catalog::read_photo(catalog, s->rated[i]));
      }
    }
  }
}

// The sidecar's part of a slider step alone: the XMP text of the large settings (0), and the
// whole store, its check of the file there and its flushed atomic write included (1); of the
// heavy photo (second argument 0) or a brushed one (1 the heavier, 2 the lighter).
void BM_SidecarShare(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  const auto record = catalog::read_photo(
      s->catalog(),
      state.range(1) == 0 ? s->heavy : s->brushed[static_cast<std::size_t>(state.range(1) - 1)]);
  if (!record) return state.SkipWithError("the photo could not be read");
  // The row's text, which a step hands over with the settings it saved.
  const std::string text = settings::settings_to_json(settings::sanitized_copy(record->settings));
  const catalog::StoredDevelop develop{.value = &record->settings, .text = text};
  for (auto _ : state) {
    if (state.range(0) == 0) {
      benchmark::DoNotOptimize(catalog::write_sidecar(sidecar_values(*record, false), &develop));
    } else if (!catalog::store_sidecar(record->path, sidecar_values(*record, false), &develop)) {
      return state.SkipWithError("the sidecar could not be written");
    }
  }
}

// Each catalogue call of a mask slider's floor alone, on a brushed photo.
void BM_BrushedShare(benchmark::State& state) {
  Shared* s = shared();
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  const std::int64_t photo = s->brushed[static_cast<std::size_t>(state.range(0))];
  catalog::Catalog& catalog = s->catalog();
  catalog::PhotoEdits edits = *catalog::load_photo(catalog, photo);
  float exposure = edits.settings.masks.front().adjust.exposure;
  for (auto _ : state) {
    switch (state.range(1)) {
      case 0:
        benchmark::DoNotOptimize(catalog::load_photo(catalog, photo));
        break;
      case 1:
        // A real change each time, so that the settings are written.
        exposure = next_exposure(exposure);
        edits.settings.masks.front().adjust.exposure = exposure;
        (void)catalog::save_photo(catalog, photo, edits);
        break;
      default:
        benchmark::DoNotOptimize(catalog::read_photo(catalog, photo));
    }
  }
}

// Floor and candidate alternate, so that the machine's load falls on both alike.
#define ZV_TIMED ->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_SliderStepFloor)->Arg(0) ZV_TIMED;
BENCHMARK(BM_SliderStep)->Arg(0) ZV_TIMED;
BENCHMARK(BM_SliderStepFloor)->Arg(1) ZV_TIMED;
BENCHMARK(BM_SliderStep)->Arg(1) ZV_TIMED;
BENCHMARK(BM_RateSelectionFloor) ZV_TIMED;
BENCHMARK(BM_RateSelection) ZV_TIMED;
BENCHMARK(BM_Share)->ArgName("load_save_read")->DenseRange(0, 2) ZV_TIMED;
BENCHMARK(BM_MaskSliderStepFloor)->ArgName("lighter")->DenseRange(0, 1) ZV_TIMED;
BENCHMARK(BM_MaskSliderStep)->ArgName("lighter")->DenseRange(0, 1) ZV_TIMED;
BENCHMARK(BM_MaskSliderStepPaired)->ArgName("lighter")->DenseRange(0, 1)->Iterations(400) ZV_TIMED;
BENCHMARK(BM_BrushedShare)
    ->ArgNames({"lighter", "load_save_read"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}}) ZV_TIMED;
BENCHMARK(BM_SidecarShare)
    ->ArgNames({"text_store", "brushed"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}}) ZV_TIMED;

}  // namespace
}  // namespace photo_app::library

BENCHMARK_MAIN();
