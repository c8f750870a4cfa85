// guide_list, which the learn panel builds whenever it renders, beside its floor: copying the
// same texts (titles, summaries, sections, search words, every block's text) into strings.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/guide_texts.h"
#include "app/guides.h"

namespace {

void BM_GuideList(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<shell::learn::Guide> guides = photo_app::guide_list();
    benchmark::DoNotOptimize(guides.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GuideList);

// The floor: the texts of guide_list, each copied into a string of its own.
void BM_GuideTextsCopied(benchmark::State& state) {
  const std::vector<shell::learn::Guide> model = photo_app::guide_list();
  for (auto _ : state) {
    const photo_app::GuideTexts& t = photo_app::guide_texts();
    std::vector<std::string> texts;
    texts.reserve(160);
    for (std::size_t i = 0; i < model.size(); ++i) {
      const photo_app::GuideText& g = t.guides[i];
      texts.emplace_back(g.title);
      texts.emplace_back(g.summary);
      if (model[i].section) texts.emplace_back(*model[i].section);
      texts.emplace_back(model[i].words);
      texts.emplace_back(g.paragraph);
      for (const std::string_view step : g.steps) {
        if (!step.empty()) texts.emplace_back(step);
      }
      texts.emplace_back(g.tip);
    }
    benchmark::DoNotOptimize(texts.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GuideTextsCopied);

}  // namespace

BENCHMARK_MAIN();
