#include "base/text.h"

#include <algorithm>
#include <limits>

namespace base {

namespace {

// Every occurrence of `pattern` replaced, scanning left to right without overlap; a value
// put in is never scanned again for the same pattern.
std::string replace_all(std::string_view text, std::string_view pattern, std::string_view value) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(pattern); at != std::string_view::npos;
       at = text.find(pattern, from)) {
    out.append(text.substr(from, at - from)).append(value);
    from = at + pattern.size();
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace

std::string fill_placeholders(std::string_view text, std::span<const Placeholder> pairs) {
  std::string current(text);
  for (const auto& [key, value] : pairs) {
    // Sized first and filled in place: GCC 12 at -O3 misreads assign-then-append as an
    // overlapping copy.
    std::string pattern(key.size() + 2, '{');
    std::copy(key.begin(), key.end(), pattern.begin() + 1);
    pattern.back() = '}';
    current = replace_all(current, pattern, value);
  }
  return current;
}

std::string fill_placeholders(std::string_view text, std::initializer_list<Placeholder> pairs) {
  return fill_placeholders(text, std::span<const Placeholder>(pairs.begin(), pairs.size()));
}

std::string plural(const Plural& forms, std::uint64_t count, std::uint8_t language) {
  constexpr std::uint8_t kFrench = 2, kSlovak = 5, kRomanian = 6;
  const std::uint32_t n = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(count, std::numeric_limits<std::uint32_t>::max()));
  const std::uint8_t lang = language % 7;
  std::string_view form = forms.other;
  if (lang == kFrench) {
    form = n <= 1 ? forms.one : forms.other;
  } else if (n == 1) {
    form = forms.one;
  } else if (lang == kSlovak) {
    form = n >= 2 && n <= 4 ? forms.few : forms.other;
  } else if (lang == kRomanian) {
    const std::uint32_t rest = n % 100;
    form = n == 0 || (rest >= 1 && rest <= 19) ? forms.few : forms.other;
  }
  const std::string digits = std::to_string(n);
  return fill_placeholders(form, {{"n", digits}});
}

}  // namespace base
