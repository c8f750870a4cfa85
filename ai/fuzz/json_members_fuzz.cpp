// The settings editor's JSON member scanner over arbitrary text: what it accepts is exactly
// what the JSON reader accepts as an object, every kept value text is itself valid JSON, and
// setting the entry up in an accepted text gives a text that reads back with the entry last.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ai/bridge/assistant_config.h"
#include "base/json/parse.h"
#include "base/utf8.h"

namespace {

using namespace photo_app::ai;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto members = scan_json_members(text);
  base::json::ReaderOptions unlimited;
  unlimited.max_depth = 1 << 20;
  auto tree = base::json::parse(text, unlimited);
  check(members.has_value() == (tree.has_value() && tree->is_object()));
  if (!members) return 0;
  for (const JsonMember& m : *members) check(base::json::parse(m.value, unlimited).has_value());

  const BridgeEntry entry{"zorv-photo", "/opt/z\"v/exe"};
  auto edited = claude_config_set_entry(std::string(text), entry.name, &entry);
  if (!edited) return 0;  // "mcpServers" that is no object
  check(edited->has_value() && (*edited)->ends_with("}\n"));
  auto again = base::json::parse(**edited, unlimited);
  check(again.has_value());
  const base::json::Value* servers = again->as_object().find("mcpServers");
  check(servers != nullptr && servers->is_object());
  const base::json::Object& list = servers->as_object();
  check(list.size() > 0);
  const base::json::Value* ours = list.find("zorv-photo");
  check(ours != nullptr && ours->as_object().find("command")->as_string() == "/opt/z\"v/exe");
  return 0;
}
