// Pieces shared by the settings readers (read_json.cpp, read_mask.cpp): number narrowing,
// error making and the plain value reads on the pull reader. Internal to settings/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/json/reader.h"
#include "base/result.h"

namespace settings::read_support {

using base::json::ErrorKind;
using base::json::Event;
using base::json::Position;
using base::json::ReadError;
using base::json::Reader;
using base::json::Token;

template <class T>
using Read = base::Result<T, ReadError>;

// The nearest 32-bit float, with the sign kept; beyond the float range an infinity.
float narrow_to_f32(double d) noexcept;
// Any JSON number as the nearest 32-bit float: integers directly, the rest from the double.
float number_to_f32(const base::json::Number& n) noexcept;

// "a number", "a string", "an object", ... for the token that begins a value.
std::string_view token_name(Token t) noexcept;

inline ReadError read_error(ErrorKind kind, Position pos, std::string detail = {}) {
  return ReadError{kind, pos, std::move(detail)};
}
// InvalidType: "expected <expected>, found <what the event begins>".
ReadError type_error(std::string_view expected, const Event& found);

// The next value as a number (any JSON number) or a boolean; anything else, null included,
// fails with InvalidType at the value.
Read<float> read_f32(Reader& r);
Read<bool> read_bool(Reader& r);

// Position of `name` in `names`, or N when absent.
template <std::size_t N>
std::size_t find_name(const std::array<std::string_view, N>& names, std::string_view name) noexcept {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return i;
  }
  return N;
}

// "linear, radial, brush, detected"
template <std::size_t N>
std::string join_names(const std::array<std::string_view, N>& names) {
  std::string out;
  for (std::string_view n : names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

}  // namespace settings::read_support
