// Pieces shared by the typed readers of settings/ and settings/documents/: number narrowing,
// error making, and the value, enumeration, record and list rules on the pull reader.
// Internal to settings/. Every error carries the expectation text the documents promise.
#pragma once

#include <fmt/format.h>

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json/reader.h"
#include "base/result.h"

namespace settings::read_support {

using base::json::ErrorKind;
using base::json::Event;
using base::json::Position;
using base::json::Reader;
using base::json::ReadError;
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
// Values from the document that a detail quotes are cut at 40 characters (detail_excerpt).
// InvalidType: "expected <expected>, found <what the event begins>".
ReadError type_error(std::string_view expected, const Event& found);
// InvalidLength: "expected <expected>, found <found>".
ReadError length_error(Position pos, std::string_view expected, std::size_t found);
// UnknownVariant: "\"<name>\", expected one of <names, in index order>".
ReadError unknown_variant(Position pos, std::string_view name,
                          std::span<const std::string_view> names);
// TrailingCharacters at an element past the last one an array may hold.
ReadError extra_element(Position pos, std::size_t allowed);

inline Read<void> propagate(ReadError e) {
  return base::fail(std::move(e));
}

// Any JSON number as the nearest 32-bit float (integers, fractions and exponents alike);
// anything else, null included, is InvalidType "f32".
Read<float> json_read_f32(Reader& r);
// true or false; anything else is InvalidType "a boolean".
Read<bool> read_bool(Reader& r);
// A JSON string, unescaped; anything else is InvalidType "a string".
Read<std::string> read_string(Reader& r);

// An integer literal within T's range ("5", never "5.0"). `expected` names the width ("u8",
// "u32"): an integer outside the range is InvalidValue, any other value InvalidType.
template <class T>
Read<T> read_unsigned(Reader& r, std::string_view expected) {
  auto e = r.next();
  if (!e) return base::fail(std::move(e.error()));
  if (e->token != Token::Number) return base::fail(type_error(expected, *e));
  if (!e->number.integer_literal) {
    return base::fail(read_error(
        ErrorKind::InvalidType, e->pos,
        fmt::format("expected {}, found {}", expected, base::json::detail_excerpt(e->text))));
  }
  const std::optional<T> v = base::json::integer_as<T>(e->number);
  if (!v) {
    return base::fail(read_error(
        ErrorKind::InvalidValue, e->pos,
        fmt::format("expected {}, found {}", expected, base::json::detail_excerpt(e->text))));
  }
  return *v;
}

// The index of an enumeration name read straight from the text: a JSON string holding the
// name, or an object whose only key is the name and whose value is null. A closing brace
// where the key belongs, a second key and any other value are ExpectedValue; a value other
// than null is InvalidType "unit"; a text outside `names` is UnknownVariant.
Read<std::size_t> read_enum_index(Reader& r, std::span<const std::string_view> names);

// The index of `name` in `names`, or UnknownVariant (at `pos`).
Read<std::size_t> visit_name(std::span<const std::string_view> names, std::string_view name,
                             Position pos = {});

// Position of `name` in `names`, or N when absent.
template <std::size_t N>
std::size_t find_name(const std::array<std::string_view, N>& names,
                      std::string_view name) noexcept {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return i;
  }
  return N;
}

// "linear, radial, brush, detected"
std::string join_names(std::span<const std::string_view> names);

// Whether a record's fields have defaults (a group: absent members keep them, an array may
// stop early) or must all be given (a look: exact count in the array form, every key in the
// object form).
enum class Fields : std::uint8_t { Defaulted, Required };

// A record as an object of named members in any order or as an array of its fields in `keys`
// order. `field(i)` reads the value of field i. An unknown key is skipped with its value (to
// any depth) and lost; a known key given twice is DuplicateMember; an element past the last
// field is TrailingCharacters; any other value is InvalidType `expected`. With
// Fields::Required a short array is InvalidLength "<expected> with <N> elements" and an
// absent key MissingMember, the first absent one in `keys` order.
template <std::size_t N, class Field>
Read<void> read_record(Reader& r, const std::array<std::string_view, N>& keys,
                       std::string_view expected, Field&& field,
                       Fields fields = Fields::Defaulted) {
  auto first = r.next();
  if (!first) return propagate(std::move(first.error()));
  if (first->token == Token::BeginObject) {
    std::bitset<N> seen;
    while (true) {
      auto k = r.next();
      if (!k) return propagate(std::move(k.error()));
      if (k->token == Token::EndObject) {
        if (fields == Fields::Required && !seen.all()) {
          std::size_t i = 0;
          while (seen[i]) ++i;
          return propagate(read_error(ErrorKind::MissingMember, k->pos, std::string(keys[i])));
        }
        return {};
      }
      const std::size_t i = find_name(keys, k->text);
      if (i == N) {
        if (auto s = r.skip_value(base::json::SkipDepth::Unlimited); !s) {
          return propagate(std::move(s.error()));
        }
        continue;
      }
      if (seen[i]) {
        return propagate(read_error(ErrorKind::DuplicateMember, k->pos, std::string(keys[i])));
      }
      seen.set(i);
      if (auto v = field(i); !v) return v;
    }
  }
  if (first->token == Token::BeginArray) {
    for (std::size_t i = 0;; ++i) {
      auto p = r.peek();
      if (!p) return propagate(std::move(p.error()));
      if (p->token == Token::EndArray) {
        if (fields == Fields::Required && i < N) {
          return propagate(length_error(
              p->pos, fmt::format("{} with {} element{}", expected, N, N == 1 ? "" : "s"), i));
        }
        (void)r.next();
        return {};
      }
      if (i == N) return propagate(extra_element(p->pos, N));
      if (auto v = field(i); !v) return v;
    }
  }
  return propagate(type_error(expected, *first));
}

// A JSON array of any length whose elements `read_one(r)` reads in order (a Read<T>); any
// other value is InvalidType "a sequence". Nothing is kept when an element fails.
template <class T, class ReadOne>
Read<std::vector<T>> read_sequence(Reader& r, ReadOne&& read_one) {
  auto first = r.next();
  if (!first) return base::fail(std::move(first.error()));
  if (first->token != Token::BeginArray) return base::fail(type_error("a sequence", *first));
  std::vector<T> items;
  while (true) {
    auto p = r.peek();
    if (!p) return base::fail(std::move(p.error()));
    if (p->token == Token::EndArray) {
      (void)r.next();
      return items;
    }
    auto item = read_one(r);
    if (!item) return base::fail(std::move(item.error()));
    items.push_back(std::move(*item));
  }
}

}  // namespace settings::read_support
