// Seeds of the base layer's fuzz targets: JSON documents from the tests' random trees, under
// each reader option the target's first byte picks.
#include "base/fuzz/seed_writer.h"
#include "base/json/write.h"
#include "base/tests/json_tree_maker.h"

namespace {

void json_seeds(base::fuzz::Seeds& seeds) {
  const std::vector<base::json::Value> trees = base::json::testing::make_trees(5, 16);
  for (std::size_t i = 0; i < trees.size(); ++i) {
    // Option bits: 1 a byte-order mark is skipped, 2 duplicates fail, 4 depth limit 8, 8 bad
    // scalars let through; the high four the budget of a read within one, in 256 bytes.
    const auto options = static_cast<std::uint8_t>(i % 16 | (i % 4) << 5);
    const std::string text =
        i % 2 == 0 ? base::json::write_compact(trees[i]) : base::json::write_pretty(trees[i]);
    seeds.add((options & 1) != 0 ? "\xef\xbb\xbf" + text : text, {options});
  }
  // What only a tolerant read takes: a number beyond the double range, ill-formed strings.
  seeds.add("{\"a\":[1e400,\"caf\xe9\",\"\\ud800\"],\"\xff\":-1e999}", {8});
}

}  // namespace

int main(int argc, char** argv) {
  return base::fuzz::seed_main(argc, argv, {{"base_json_fuzz", json_seeds}});
}
