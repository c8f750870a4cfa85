/*
 * Turns events of the JSON pull reader into floats, booleans, strings and name indices, and words
 * the errors for events that do not fit. Each reader takes events from the caller's `Reader`,
 * hands on a failure of the reader itself unchanged, and tests the token before using what the
 * event carries. Nothing is stored here between calls. The reader's own position is what advances,
 * and a failure does not put back the events already taken.
 */
#include "settings/read_support.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <utility>

namespace settings::read_support {

float narrow_to_f32(double d) noexcept {
  constexpr double max = std::numeric_limits<float>::max();
  // From half an ulp above the largest float the nearest value is an infinity (a tie goes to
  // the even neighbour, 2^128).
  constexpr double overflow = 0x1.ffffffp127;
  // Casting a double beyond the float range is undefined in C++, so such values never reach the
  // cast below. NaN compares false here and passes through it as NaN.
  if (std::fabs(d) > max) {
    // Just above the largest float, 3.4028235e38 still rounds down to it, while 1e39 becomes
    // infinity.
    const float big = std::fabs(d) >= overflow ? std::numeric_limits<float>::infinity()
                                               : std::numeric_limits<float>::max();
    return std::signbit(d) ? -big : big;
  }
  return static_cast<float>(d);
}

// Integers skip the double to avoid rounding twice: 2^60 + 2^36 + 1 loses its 1 in a double, and
// the tie then falls to 2^60 instead of 2^60 + 2^37. No 64-bit integer exceeds the float range, so
// only the double needs the overflow test.
float number_to_f32(const base::json::Number& n) noexcept {
  switch (n.kind) {
    case base::json::NumberKind::Unsigned:
      return static_cast<float>(n.u);
    case base::json::NumberKind::Signed:
      return static_cast<float>(n.i);
    case base::json::NumberKind::Float:
      break;
  }
  return narrow_to_f32(n.f);
}

std::string_view token_name(Token t) noexcept {
  switch (t) {
    case Token::BeginObject:
      return "an object";
    case Token::BeginArray:
      return "an array";
    case Token::String:
      return "a string";
    case Token::Number:
      return "a number";
    case Token::Bool:
      return "a boolean";
    case Token::Null:
      return "null";
    case Token::EndObject:
      return "the end of an object";
    case Token::EndArray:
      return "the end of an array";
    case Token::Key:
      return "a key";
    case Token::End:
      return "the end of the text";
  }
  return "a value";
}

ReadError type_error(std::string_view expected, const Event& found) {
  return read_error(ErrorKind::InvalidType, found.pos,
                    fmt::format("expected {}, found {}", expected, token_name(found.token)));
}

ReadError length_error(Position pos, std::string_view expected, std::size_t found) {
  return read_error(ErrorKind::InvalidLength, pos,
                    fmt::format("expected {}, found {}", expected, found));
}

ReadError unknown_variant(Position pos, std::string_view name,
                          std::span<const std::string_view> names) {
  return read_error(ErrorKind::UnknownVariant, pos,
                    fmt::format("\"{}\", expected one of {}", base::json::detail_excerpt(name),
                                join_names(names)));
}

ReadError extra_element(Position pos, std::size_t allowed) {
  return read_error(ErrorKind::TrailingCharacters, pos,
                    fmt::format("expected at most {} element{}", allowed, allowed == 1 ? "" : "s"));
}

std::string join_names(std::span<const std::string_view> names) {
  std::string out;
  for (std::string_view n : names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

Read<std::size_t> visit_name(std::span<const std::string_view> names, std::string_view name,
                             Position pos) {
  // The match is exact, case included, and the result means something only through the order of
  // `names`.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  return base::fail(unknown_variant(pos, name, names));
}

Read<float> json_read_f32(Reader& r) {
  auto e = r.next();
  if (!e) return base::fail(std::move(e.error()));
  if (e->token != Token::Number) return base::fail(type_error("f32", *e));
  // A number too large for a float, such as 1e39, succeeds as an infinity; `sanitize_settings`
  // later swaps it for the field's fallback.
  return number_to_f32(e->number);
}

Read<bool> read_bool(Reader& r) {
  auto e = r.next();
  if (!e) return base::fail(std::move(e.error()));
  if (e->token != Token::Bool) return base::fail(type_error("a boolean", *e));
  return e->boolean;
}

Read<std::string> read_string(Reader& r) {
  auto e = r.next();
  if (!e) return base::fail(std::move(e.error()));
  if (e->token != Token::String) return base::fail(type_error("a string", *e));
  // The result owns its characters, so it stays valid after the event is gone.
  return std::string(e->text);
}

Read<std::size_t> read_enum_index(Reader& r, std::span<const std::string_view> names) {
  auto e = r.next();
  if (!e) return base::fail(std::move(e.error()));
  if (e->token == Token::String) return visit_name(names, e->text, e->pos);
  if (e->token != Token::BeginObject) {
    return base::fail(read_error(ErrorKind::ExpectedValue, e->pos));
  }
  // The one-key form: {"name": null}. The reader itself refuses a key that is no string.
  auto k = r.next();
  if (!k) return base::fail(std::move(k.error()));
  if (k->token != Token::Key) return base::fail(read_error(ErrorKind::ExpectedValue, k->pos));
  // The name is judged before its value is read, so an unknown name with a wrong value reports
  // UnknownVariant.
  auto index = visit_name(names, k->text, k->pos);
  if (!index) return index;
  auto v = r.next();
  if (!v) return base::fail(std::move(v.error()));
  if (v->token != Token::Null) return base::fail(type_error("unit", *v));
  // Taking the closing brace leaves the reader just past the value, as the string form does; a
  // second key turns up here instead and fails.
  auto end = r.next();
  if (!end) return base::fail(std::move(end.error()));
  if (end->token != Token::EndObject) {
    return base::fail(read_error(ErrorKind::ExpectedValue, end->pos));
  }
  return index;
}

}  // namespace settings::read_support
