// read_tool_args for TagArgs and AdjustArgs over arbitrary JSON text. Whatever the value,
// the reader fails only with its two codes and texts, reads the same twice, and succeeds
// only on null or an object whose keys are all field names.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ai/tools/tool_args.h"
#include "base/json/parse.h"

namespace {

using namespace photo_app::ai;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

template <class T>
void read_as(const base::json::Value& args) {
  auto r = read_tool_args<T>(args);
  auto again = read_tool_args<T>(args);
  check(r.has_value() == again.has_value());
  if (!r) {
    const ToolError& e = r.error();
    check(e == again.error());
    check(e.code == ToolErrorCode::TooLarge ||
          (e.code == ToolErrorCode::InvalidArguments &&
           e.message.starts_with("Invalid arguments: ") && e.message.size() > 19));
    return;
  }
  check(*r == *again);
  check(args.is_null() || args.is_object());
  if (const base::json::Object* o = args.if_object()) {
    static constexpr auto names = detail::field_names<T>();
    for (const auto& m : *o) {
      bool known = false;
      for (std::string_view n : names) known = known || n == m.key;
      check(known);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  base::json::ReaderOptions options;
  options.reject_duplicate_members = true;
  auto args =
      base::json::parse(std::string_view(reinterpret_cast<const char*>(data), size), options);
  if (!args) return 0;
  read_as<TagArgs>(*args);
  read_as<AdjustArgs>(*args);
  return 0;
}
