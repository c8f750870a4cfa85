// The Codex settings editor over arbitrary text: setting up and removing the entry either
// fails with a sentence or gives a text that parses to the old document with only the entry
// changed (the editor checks that itself; here the result is read once more independently).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <toml++/toml.h>

#include "ai/bridge/assistant_config.h"

namespace {

using namespace photo_app::ai;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const BridgeEntry entry{"zorv-photo", "/opt/zorv/zorv-vantorra"};
  auto set = codex_config_set_entry(text, entry.name, &entry);
  if (set) {
    check(set->has_value());
    try {
      toml::table t = toml::parse(**set);
      check(t["mcp_servers"]["zorv-photo"]["command"].value<std::string>() ==
            entry.program.string());
      check(t["mcp_servers"]["zorv-photo"]["tool_timeout_sec"].value<std::int64_t>() == 900);
    } catch (const toml::parse_error&) {
      check(false);
    }
  } else {
    check(!set.error().empty());
  }
  auto gone = codex_config_set_entry(text, entry.name, nullptr);
  if (gone && gone->has_value()) {
    try {
      toml::table t = toml::parse(**gone);
      check(!t["mcp_servers"]["zorv-photo"]);
    } catch (const toml::parse_error&) {
      check(false);
    }
  }
  return 0;
}
