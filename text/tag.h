// Four-byte OpenType tags as big-endian 32-bit numbers ("wght" is 0x77676874).
// A plain value; nothing here allocates.
#pragma once

#include <cstdint>
#include <string>

namespace text {

using Tag = std::uint32_t;

constexpr Tag make_tag(char a, char b, char c, char d) {
  return (Tag{static_cast<std::uint8_t>(a)} << 24) | (Tag{static_cast<std::uint8_t>(b)} << 16) |
         (Tag{static_cast<std::uint8_t>(c)} << 8) | Tag{static_cast<std::uint8_t>(d)};
}
// From a four-character literal: tag("wght").
constexpr Tag tag(const char (&s)[5]) {
  return make_tag(s[0], s[1], s[2], s[3]);
}

inline std::string tag_text(Tag t) {
  return {static_cast<char>(t >> 24), static_cast<char>(t >> 16), static_cast<char>(t >> 8),
          static_cast<char>(t)};
}

}  // namespace text
