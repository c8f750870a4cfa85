// A slider's value as text, and the reading of what a user types into its value field: a
// number or a small sum ("12+4", "50%", "*2"). Pure functions; they keep no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui::components::slider {

// `value` in fixed-point notation with `decimals` digits after the point, rounded from the
// double's exact value with ties to even; then trailing zeros and a trailing point dropped,
// and "-0" written "0". Never an exponent, never digit grouping.
std::string format_slider_value(double value, std::uint16_t decimals);

// What the slider shows: format_slider_value, then one space and the unit when there is one.
std::string slider_value_text(double value, std::uint16_t decimals,
                              std::optional<std::string_view> unit);

// The value a typed text stands for, or nothing when it is rejected (it never says why).
// `current` is the slider's value, which "%" and a leading "*" or "/" refer to; a `unit` at
// the text's end is ignored in any letter case. A comma is a decimal point. At most 64 bytes
// after trimming and lower-casing, and at most 15 parentheses or signs around a number.
std::optional<double> parse_typed_value(std::string_view text, double current,
                                        std::optional<std::string_view> unit);

}  // namespace ui::components::slider
