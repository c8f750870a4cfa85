// Seeds of the base layer's fuzz targets: JSON documents from the tests' random trees, under
// each reader option the target's first byte picks.
#include "base/fuzz/seed_writer.h"
#include "base/json/write.h"
#include "base/tests/json_tree_maker.h"

namespace {

void json_seeds(base::fuzz::Seeds& seeds) {
  const std::vector<base::json::Value> trees = base::json::testing::make_trees(5, 16);
  for (std::size_t i = 0; i < trees.size(); ++i) {
    // Option bits: 1 a byte-order mark is skipped, 2 duplicates fail, 4 depth limit 8.
    const auto options = static_cast<std::uint8_t>(i % 8);
    const std::string text =
        i % 2 == 0 ? base::json::write_compact(trees[i]) : base::json::write_pretty(trees[i]);
    seeds.add((options & 1) != 0 ? "\xef\xbb\xbf" + text : text, {options});
  }
}

}  // namespace

int main(int argc, char** argv) {
  return base::fuzz::seed_main(argc, argv, {{"base_json_fuzz", json_seeds}});
}
