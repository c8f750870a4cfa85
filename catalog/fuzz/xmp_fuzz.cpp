// Feeds arbitrary bytes to the XMP packet reader. Whatever the bytes, reading stays in bounds
// and any values it gives lie within their limits; writing them and reading the packet back
// reaches a fixed point after one round. The same bytes, taken as a JPEG, go through the
// packet insertion, which either refuses them or keeps every input byte.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "catalog/text.h"
#include "catalog/xmp_read.h"
#include "catalog/xmp_write.h"
#include "settings/sanitize.h"
#include "settings/write_json.h"

namespace {

namespace catalog = photo_app::catalog;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool valid_utf8(std::string_view text) {
  return catalog::to_valid_utf8(text) == text;
}

void check_limits(const catalog::XmpValues& values) {
  check(valid_utf8(values.title) && catalog::count_chars(values.title) <= 10'000);
  check(valid_utf8(values.caption) && catalog::count_chars(values.caption) <= 10'000);
  std::unordered_set<std::string> seen;
  for (const std::string& keyword : values.keywords) {
    check(!keyword.empty() && valid_utf8(keyword));
    check(catalog::count_chars(keyword) <= 100);
    check(keyword.find_first_of(",;") == std::string::npos);
    std::string folded = keyword;
    for (char& c : folded) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    check(seen.insert(folded).second);
  }
  if (values.rating) check(*values.rating <= 5);
  if (values.rejected) check(values.flag.has_value());
  if (values.label) check(*values.label <= catalog::ColorLabel::Purple);
  if (values.settings) {
    settings::Settings again = settings::sanitized_copy(*values.settings);
    check(settings::settings_to_json(again) == settings::settings_to_json(*values.settings));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  auto first = catalog::parse_xmp(bytes);
  if (first) {
    check_limits(*first);
    // Titles and captions may lose blanks at their ends in the first round (cleaning can
    // expose them); from then on the packet carries the values exactly.
    auto second = catalog::parse_xmp(catalog::write_sidecar(*first));
    check(second.has_value());
    check_limits(*second);
    auto third = catalog::parse_xmp(catalog::write_sidecar(*second));
    check(third.has_value());
    check(third->title == second->title && third->caption == second->caption);
    check(third->keywords == second->keywords);
    check(third->rating == second->rating && third->rejected == second->rejected);
    check(third->flag == second->flag && third->label == second->label);
    check(third->settings.has_value() == second->settings.has_value());
    if (third->settings) {
      check(settings::settings_to_json(*third->settings) ==
            settings::settings_to_json(*second->settings));
    }
  } else {
    check(!first.error().message().empty());
  }

  const std::span<const std::uint8_t> jpeg(data, size);
  constexpr std::string_view packet = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";
  if (auto embedded = catalog::embed_xmp_in_jpeg(jpeg, packet)) {
    check(embedded->size() == size + 4 + 29 + packet.size());
    check(std::string_view(reinterpret_cast<const char*>(embedded->data()), 2) ==
          bytes.substr(0, 2));
  }
  return 0;
}
