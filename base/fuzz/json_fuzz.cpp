// Feeds arbitrary bytes to the pull reader and the value parser. The first byte picks the
// reader options and a tree budget; the rest is the text. Whatever the text, reading must stay
// in bounds and keep its invariants, every tree it accepts must survive writing and reading
// back, and a read within a budget keeps the tree only when it fits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/json/parse.h"
#include "base/json/reader.h"
#include "base/json/write.h"

namespace {

using namespace base::json;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Pulls every token, checking that positions move forward and agree with the text.
bool pull_all(std::string_view text, const ReaderOptions& options) {
  Reader r(text, options);
  std::size_t last = 0;
  std::size_t depth = 0;
  while (true) {
    auto e = r.next();
    if (!e) {
      check(e.error().pos.offset <= text.size());
      check(!e.error().message().empty());
      return false;
    }
    check(e->pos.offset >= last && e->pos.offset <= text.size());
    last = e->pos.offset;
    switch (e->token) {
      case Token::BeginObject:
      case Token::BeginArray:
        ++depth;
        break;
      case Token::EndObject:
      case Token::EndArray:
        check(depth > 0);
        --depth;
        break;
      case Token::End:
        check(depth == 0);
        return true;
      default:
        break;
    }
    check(depth <= options.max_depth && r.depth() == depth);
    check(r.position().offset <= text.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  ReaderOptions options;
  options.allow_bom = (data[0] & 1) != 0;
  options.reject_duplicate_members = (data[0] & 2) != 0;
  options.max_depth = (data[0] & 4) != 0 ? 8 : 127;
  options.tolerate_bad_scalars = (data[0] & 8) != 0;
  const std::size_t budget = static_cast<std::size_t>(data[0] >> 4) << 8;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const bool pulled = pull_all(text, options);
  const auto tree = parse(text, options);
  check(pulled == tree.has_value());

  // An unlimited skip accepts whatever a depth-limited read accepts.
  {
    Reader r(text, options);
    const bool skipped = r.skip_value(SkipDepth::Unlimited).has_value() && r.next().has_value();
    if (tree) check(skipped);
  }

  // Within a budget: the same tree when it is kept, which it is only when it fits, and read
  // to its end either way.
  {
    Reader r(text, options);
    std::size_t left = budget;
    auto within = read_value_within(r, left);
    if (tree) {
      check(within.has_value() && r.next().has_value());
      if (*within) {
        // A repeated key is charged for each of its values.
        check(**within == *tree && left <= budget && budget - left >= tree_bytes(*tree));
      }
    }
  }

  if (!tree) return 0;
  const std::string compact = write_compact(*tree);
  const auto again = parse(compact, options);
  check(again.has_value() && *again == *tree && write_compact(*again) == compact);
  const auto pretty = parse(write_pretty(*tree), options);
  check(pretty.has_value() && *pretty == *tree);
  return 0;
}
