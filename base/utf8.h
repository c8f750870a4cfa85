// UTF-8 stepping and encoding for text from outside: a malformed sequence reads as U+FFFD of
// length 1, so walking never stalls and never leaves the text; and the White_Space test that
// trimming and splitting of such text share. Pure functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Utf8Char {
  char32_t c = 0;
  std::size_t length = 0;  // bytes taken, at least 1
};

// The character at byte `i` (below `s.size()`). A stray continuation byte, an overlong form,
// a surrogate, a value above U+10FFFF or a cut-off end gives U+FFFD of length 1.
inline Utf8Char decode_utf8_at(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = b(i);
  if (b0 < 0x80) return {b0, 1};
  std::size_t n = 0;
  char32_t c = 0, min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return {kReplacementCharacter, 1};
  }
  if (s.size() - i < n) return {kReplacementCharacter, 1};
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return {kReplacementCharacter, 1};
    c = (c << 6) | (b(i + k) & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {kReplacementCharacter, 1};
  return {c, n};
}

// Decodes the character at `pos` and moves `pos` past it.
inline char32_t decode_utf8(std::string_view s, std::size_t& pos) {
  const Utf8Char d = decode_utf8_at(s, pos);
  pos += d.length;
  return d.c;
}

// Appends `c` encoded; a surrogate or a value above U+10FFFF is written as U+FFFD.
inline void append_utf8(std::string& out, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacementCharacter;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Whether the text holds no ill-formed sequence (a real U+FFFD is three bytes long).
inline bool is_valid_utf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Char d = decode_utf8_at(text, pos);
    if (d.c == kReplacementCharacter && d.length == 1) return false;
    pos += d.length;
  }
  return true;
}

// The characters with Unicode's White_Space property (tab to carriage return, space, next line,
// the no-break spaces, the line and paragraph separators, the ideographic space). Zero-width
// spaces and the byte-order mark are not among them.
constexpr bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// `text` without White_Space at either end. A malformed sequence counts as U+FFFD, which is
// not white space, so the cut never falls inside one.
inline std::string_view trim_unicode_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const Utf8Char d = decode_utf8_at(text, begin);
    if (!is_unicode_white_space(d.c)) break;
    begin += d.length;
  }
  std::size_t end = begin;
  for (std::size_t i = begin; i < text.size();) {
    const Utf8Char d = decode_utf8_at(text, i);
    i += d.length;
    if (!is_unicode_white_space(d.c)) end = i;
  }
  return text.substr(begin, end - begin);
}

// The text with every ill-formed sequence replaced by U+FFFD.
inline std::string to_valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) append_utf8(out, decode_utf8(text, pos));
  return out;
}

}  // namespace base
