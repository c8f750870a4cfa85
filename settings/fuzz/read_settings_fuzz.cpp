// Feeds arbitrary text to the strict settings reader. Whatever the text, reading stays in
// bounds and either fails with a position inside the text or gives a value that, once
// sanitized, sanitizes to itself again and survives writing and reading back byte for byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/json/reader.h"
#include "settings/read_json.h"
#include "settings/sanitize.h"
#include "settings/write_json.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = settings::deserialize_settings(text);
  if (!read) {
    check(read.error().pos.offset <= size);
    check(!read.error().message().empty());
    return 0;
  }
  // Whatever the settings reader takes is well-formed JSON (at any depth).
  {
    base::json::Reader r(text);
    check(r.skip_value(base::json::SkipDepth::Unlimited).has_value());
    auto end = r.next();
    check(end.has_value() && end->token == base::json::Token::End);
  }

  settings::Settings s = std::move(*read);
  settings::sanitize_settings(s);
  settings::Settings again = s;
  settings::sanitize_settings(again);
  check(again == s);

  const std::string written = settings::settings_to_json(s);
  auto back = settings::deserialize_settings(written);
  check(back.has_value());
  check(*back == s);
  check(settings::settings_to_json(*back) == written);
  return 0;
}
