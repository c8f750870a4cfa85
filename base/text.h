// Placeholder filling and plural choice of the interface texts, for every layer that shows a
// text (library operations before the UI kit exists). Pure functions over UTF-8 bytes; the
// texts themselves live with the records that own them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace base {

// The three forms of one message, in the order one, few, other. Languages without a few form
// repeat the other form there.
struct Plural {
  std::string_view one;
  std::string_view few;
  std::string_view other;
};

using Placeholder = std::pair<std::string_view, std::string_view>;  // key without braces, value

// The text with every "{key}" of each pair replaced by its value, the pairs applied in order to
// the growing result (so a value holding "{b}" is filled by a later pair for b, never by its
// own). Matching is exact and byte-wise; unnamed placeholders and stray braces stay.
std::string fill_placeholders(std::string_view text, std::span<const Placeholder> pairs);
std::string fill_placeholders(std::string_view text, std::initializer_list<Placeholder> pairs);

// The form a count takes in a language (0 en, 1 de, 2 fr, 3 es, 4 hu, 5 sk, 6 ro; other values
// count modulo 7), with "{n}" filled by the count in plain decimal digits. Counts beyond 32
// bits are clamped to 4294967295.
std::string plural(const Plural& forms, std::uint64_t count, std::uint8_t language);

}  // namespace base
