#include "settings/read_support.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace settings::read_support {

float narrow_to_f32(double d) noexcept {
  constexpr double max = std::numeric_limits<float>::max();
  // From half an ulp above the largest float the nearest value is an infinity (a tie goes to
  // the even neighbour, 2^128).
  constexpr double overflow = 0x1.ffffffp127;
  if (std::fabs(d) > max) {
    const float big = std::fabs(d) >= overflow ? std::numeric_limits<float>::infinity()
                                               : std::numeric_limits<float>::max();
    return std::signbit(d) ? -big : big;
  }
  return static_cast<float>(d);
}

float number_to_f32(const base::json::Number& n) noexcept {
  switch (n.kind) {
    case base::json::NumberKind::Unsigned: return static_cast<float>(n.u);
    case base::json::NumberKind::Signed: return static_cast<float>(n.i);
    case base::json::NumberKind::Float: break;
  }
  return narrow_to_f32(n.f);
}

std::string_view token_name(Token t) noexcept {
  switch (t) {
    case Token::BeginObject: return "an object";
    case Token::BeginArray: return "an array";
    case Token::String: return "a string";
    case Token::Number: return "a number";
    case Token::Bool: return "a boolean";
    case Token::Null: return "null";
    case Token::EndObject: return "the end of an object";
    case Token::EndArray: return "the end of an array";
    case Token::Key: return "a key";
    case Token::End: return "the end of the text";
  }
  return "a value";
}

ReadError type_error(std::string_view expected, const Event& found) {
  return read_error(ErrorKind::InvalidType, found.pos,
                    fmt::format("expected {}, found {}", expected, token_name(found.token)));
}

Read<float> read_f32(Reader& r) {
  auto e = r.next();
  if (!e) return base::fail(std::move(e.error()));
  if (e->token != Token::Number) return base::fail(type_error("a number", *e));
  return number_to_f32(e->number);
}

Read<bool> read_bool(Reader& r) {
  auto e = r.next();
  if (!e) return base::fail(std::move(e.error()));
  if (e->token != Token::Bool) return base::fail(type_error("a boolean", *e));
  return e->boolean;
}

}  // namespace settings::read_support
