// The assistant tools at library size (100,000 photos filled as catalog/bench fills them):
// search_photos at limit 500 beside its catalogue query alone, and adjust of 1,000 selected
// photos (checked, approved and applied in one Editor update) beside the same load_photo and
// save_photo calls back to back.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "ai/tools/runner.h"
#include "base/json/parse.h"
#include "catalog/bench/catalog_fill.h"
#include "catalog/photos.h"
#include "catalog/search.h"
#include "library/bench/template_floor.h"
#include "library/testing/fake_host.h"
#include "settings/sanitize.h"

namespace photo_app::ai {
namespace {

constexpr int kPhotos = 100'000;
// shared() takes every 50th photo, so this count times 50 must stay within kPhotos: the last index
// is 999 * 50 = 49,950 of 100,000.
constexpr std::size_t kAdjusted = 1'000;

// Runs every hop at once on the one Editor.
class BenchContext final : public ToolContext {
 public:
  BenchContext(library::EditorState& editor, library::LibraryHost& host)
      : editor_(editor), host_(host) {}
  std::optional<EditorAccess> find_editor() override { return EditorAccess{editor_, host_}; }
  // The step runs before this returns and gets this same context, so a step may ask for another
  // one from within. Nothing waits on a queue, and the timed loops need no event loop.
  void run_editor_step(EditorStep step) override { step(editor_, host_, *this); }
  bool select_on_editor(std::span<const std::int64_t>) override { return true; }
  // Drops the work and never calls the reply, so a tool that depends on this hop gets no answer
  // here.
  void tool_task(library::SharedToolReply, MeasureWork, MeasuredStep) override {}
  void export_to_chosen_folder(std::string, FolderExport) override {}
  bool heic_writable() override { return false; }

 private:
  library::EditorState& editor_;
  library::LibraryHost& host_;
};

// The order of the members matters: host keeps hold of editor, and context refers to both, so each
// must be built after what it uses.
struct Shared {
  catalog::fill::TempLibrary folder;
  library::EditorState editor;
  library::testing::FakeHost host{editor};
  BenchContext context{editor, host};
  std::vector<std::int64_t> adjusted;
  // Stays false when the library could not be filled; the benchmarks check it first, because
  // adjusted is then empty.
  bool ok = false;
};

// Built on the first call and never freed, so the costly filling happens once per process. The
// benchmarks share one catalogue, and edits saved by one are seen by the next.
Shared& shared() {
  static Shared* s = [] {
    auto* made = new Shared;
    made->ok = library::bench::open_filled_library(made->folder, made->editor, made->host, kPhotos);
    if (made->ok) {
      for (std::size_t i = 0; i < kAdjusted; ++i) {
        made->adjusted.push_back(made->editor.library->photos[i * 50].id);
      }
      // The adjust calls below pass no ids, only an exposure, so the photos they change come from
      // this selection.
      made->editor.library->selection = made->adjusted;
    }
    return made;
  }();
  return *s;
}

// Text that does not parse becomes a default Value instead of stopping the run; the callers notice
// a refusal by the alternative that the returned ToolRun holds.
ToolRun call(Shared& s, std::string_view tool, std::string_view args) {
  auto value = base::json::parse(args);
  return run_call(ToolCall{value ? std::move(*value) : base::json::Value(), find_tool(tool)},
                  s.context);
}

void BM_SearchLimit500(benchmark::State& state) {
  Shared& s = shared();
  if (!s.ok) return state.SkipWithError("no library");
  for (auto _ : state) {
    ToolRun run = call(s, "search_photos", R"({"limit":500})");
    if (!std::holds_alternative<ToolOutput>(run)) return state.SkipWithError("refused");
    benchmark::DoNotOptimize(run);
  }
}
BENCHMARK(BM_SearchLimit500)->Unit(benchmark::kMillisecond);

void BM_SearchFloorQueryPhotos(benchmark::State& state) {
  Shared& s = shared();
  if (!s.ok) return state.SkipWithError("no library");
  for (auto _ : state) {
    // Asks for the whole catalogue with an empty query and passes no limit, while the tool call
    // above asks for 500 rows.
    auto rows = catalog::query_photos(s.editor.library->catalog, catalog::scope::All{},
                                      catalog::PhotoQuery{}, catalog::PhotoSort::TakenNewest);
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_SearchFloorQueryPhotos)->Unit(benchmark::kMillisecond);

// Each pass adds +1 then -1 exposure alternately, so every photo changes every time.
void BM_Adjust1000(benchmark::State& state) {
  Shared& s = shared();
  if (!s.ok) return state.SkipWithError("no library");
  int sign = 1;
  for (auto _ : state) {
    // The doubled braces are fmt's escape for single ones: the passes send {"exposure":1} and
    // {"exposure":-1} in turn.
    ToolRun run = call(s, "adjust", fmt::format(R"({{"exposure":{}}})", sign));
    auto* change = std::get_if<PendingChange>(&run);
    if (!change) return state.SkipWithError("refused");
    std::optional<ToolResult> answer;
    // The answer is read right after apply, which works because BenchContext runs editor steps at
    // once. An empty answer therefore counts as a failure.
    change->apply(make_tool_reply([&](ToolResult r) { answer = std::move(r); }), s.context);
    if (!answer || !*answer) return state.SkipWithError("not changed");
    sign = -sign;
    state.PauseTiming();
    s.editor.library->undo_stack.clear();  // 200 groups of 1,000 photos would pile up
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Adjust1000)->Unit(benchmark::kMillisecond);

// The first half alone: the checks and the 1,000 catalogue reads of the ids.
void BM_AdjustCheck1000(benchmark::State& state) {
  Shared& s = shared();
  if (!s.ok) return state.SkipWithError("no library");
  for (auto _ : state) {
    // The pending change is dropped without apply, so the photos stay as they are and every pass
    // can send the same +1.
    ToolRun run = call(s, "adjust", R"({"exposure":1})");
    if (!std::holds_alternative<PendingChange>(run)) return state.SkipWithError("refused");
    benchmark::DoNotOptimize(run);
  }
}
BENCHMARK(BM_AdjustCheck1000)->Unit(benchmark::kMillisecond);

// Does per photo what a change cannot do without: load, add, sanitize, save. The sign flips after
// each whole pass, as in BM_Adjust1000, so the exposure does not drift to a limit where saving
// would change nothing.
void BM_AdjustFloorLoadSave(benchmark::State& state) {
  Shared& s = shared();
  if (!s.ok) return state.SkipWithError("no library");
  float sign = 1;
  for (auto _ : state) {
    for (const std::int64_t id : s.adjusted) {
      auto edits = catalog::load_photo(s.editor.library->catalog, id);
      if (!edits) return state.SkipWithError("load failed");
      edits->settings.exposure += sign;
      settings::sanitize_settings(edits->settings);
      if (!catalog::save_photo(s.editor.library->catalog, id, *edits)) {
        return state.SkipWithError("save failed");
      }
    }
    sign = -sign;
  }
}
BENCHMARK(BM_AdjustFloorLoadSave)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace photo_app::ai
BENCHMARK_MAIN();
