// Character-level text helpers for what the catalogue stores and names: UTF-8 decoding that
// never reads past the end, character (not byte) limits and Unicode white space. Pure
// functions; every result is valid UTF-8, a byte sequence that is not UTF-8 counting as one
// U+FFFD character.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/utf8.h"

namespace photo_app::catalog {

inline constexpr char32_t replacement_character = base::kReplacementCharacter;

using base::append_utf8;
using base::decode_utf8;
using base::is_unicode_white_space;
using base::to_valid_utf8;

// U+0000 to U+001F and U+007F to U+009F.
bool is_control_character(char32_t c);

// The text without white space at either end.
std::string trim_white_space(std::string_view text);

// The first `limit` characters.
std::string truncate_chars(std::string_view text, std::size_t limit);

// Number of characters.
std::size_t count_chars(std::string_view text);

// A path as the catalogue stores it: its bytes, ill-formed UTF-8 replaced.
inline std::string path_text(const std::filesystem::path& path) {
  return to_valid_utf8(path.native());
}

// The text with the ASCII letters A to Z lower-cased and every other byte kept, as SQLite's
// lower() and its NOCASE collation fold.
std::string fold_ascii(std::string_view text);

}  // namespace photo_app::catalog
