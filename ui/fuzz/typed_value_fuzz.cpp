// Feeds arbitrary texts to the slider's typed-value reader, with a current value and a unit
// taken from the first bytes. Whatever the bytes, reading stays in bounds, an accepted value is
// finite, and white space at the text's ends changes nothing. The current value is also
// written as the value text, which must agree with printf.
//
// Input: 1 byte unit (low two bits: none, "%", "s", "Px"), 1 byte decimals (0 to 31), 8 bytes
// the current value (little-endian IEEE double), then the typed text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "ui/components/slider_value.h"
#include "ui/tests/slider_value_cases.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  constexpr std::string_view units[] = {"", "%", "s", "Px"};
  std::optional<std::string_view> unit;
  if ((data[0] & 3) != 0) unit = units[data[0] & 3];
  const int decimals = data[1] & 31;
  double current = 0;
  std::memcpy(&current, data + 2, sizeof current);
  const std::string_view text(reinterpret_cast<const char*>(data + 10), size - 10);

  namespace slider = ui::components::slider;
  const std::optional<double> value = slider::parse_typed_value(text, current, unit);
  if (value) check(std::isfinite(*value));
  const std::string padded = "\u00A0 " + std::string(text) + "\t\u3000";
  check(slider::parse_typed_value(padded, current, unit) == value);

  if (std::isfinite(current)) {
    check(slider::format_slider_value(current, static_cast<std::uint16_t>(decimals)) ==
          ui_test::printf_value_text(current, decimals));
  }
  return 0;
}
