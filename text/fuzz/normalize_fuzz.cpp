// Feeds arbitrary fvar and avar bytes (the first two bytes give the fvar length) and axis
// values taken from the input to the normalisation; every coordinate must lie in -1 .. +1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "text/variations.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 18) return 0;
  std::vector<text::VariationSetting> settings;
  for (std::size_t i = 0; i < 2; ++i) {
    text::VariationSetting s;
    std::memcpy(&s.tag, data + 2 + 8 * i, 4);
    std::memcpy(&s.value, data + 6 + 8 * i, 4);
    settings.push_back(s);
  }
  settings.push_back({text::tag("wght"), 700});
  settings.push_back({text::tag("wdth"), std::nanf("")});
  const std::size_t rest = size - 18;
  const std::size_t fvar_size = std::min<std::size_t>((std::size_t{data[0]} << 8) | data[1], rest);
  // Exactly sized copies: reads past either end trip the address sanitizer.
  const std::vector<std::uint8_t> fvar(data + 18, data + 18 + fvar_size);
  const std::vector<std::uint8_t> avar(data + 18 + fvar_size, data + size);
  const auto axes = text::read_axes(fvar);
  const auto coords = text::normalize_variations(fvar, avar, settings);
  check(coords.empty() || coords.size() == axes.size());
  for (int c : coords) check(c >= -16384 && c <= 16384);
  std::vector<std::int32_t> raw(axes.size());
  for (std::size_t i = 0; i < axes.size(); ++i) {
    raw[i] = text::normalize_axis_value(axes[i], settings[i % settings.size()].value);
    check(raw[i] >= -65536 && raw[i] <= 65536);
  }
  text::apply_avar(avar, raw);
  for (std::int32_t c : raw) check(c >= -65536 && c <= 65536);
  return 0;
}
