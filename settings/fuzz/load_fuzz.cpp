// Feeds arbitrary text to the lenient loader. Whatever the text, loading gives a sanitized
// value; an object loads the same from its text and from its tree; and a loaded value, saved
// and loaded again, comes back equal, so nothing the first load kept is lost on the next.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/json/parse.h"
#include "settings/load.h"
#include "settings/sanitize.h"
#include "settings/write_json.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const settings::Settings s = settings::parse_settings(text);
  check(settings::sanitized_copy(s) == s);

  if (auto tree = base::json::parse(text); tree && tree->is_object()) {
    check(settings::load_settings_object(std::move(tree->as_object())) == s);
  }

  const settings::Settings again = settings::parse_settings(settings::settings_to_json(s));
  check(again == s);
  return 0;
}
