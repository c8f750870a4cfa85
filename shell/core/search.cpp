#include "shell/core/search.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/utf8.h"

namespace shell {

namespace {

// The accent table, on lower-case letters.
char32_t remove_accent(char32_t c) {
  if (c < 0xE0) return c;
  switch (c) {
    case 0xE0:
    case 0xE1:
    case 0xE2:
    case 0xE3:
    case 0xE4:
    case 0xE5:
    case 0x103:
    case 0x105:
      return 'a';
    case 0xE7:
    case 0x107:
    case 0x10D:
      return 'c';
    case 0x10F:
      return 'd';
    case 0xE8:
    case 0xE9:
    case 0xEA:
    case 0xEB:
    case 0x119:
    case 0x11B:
      return 'e';
    case 0xEC:
    case 0xED:
    case 0xEE:
    case 0xEF:
      return 'i';
    case 0x13A:
    case 0x13E:
    case 0x142:
      return 'l';
    case 0xF1:
    case 0x144:
    case 0x148:
      return 'n';
    case 0xF2:
    case 0xF3:
    case 0xF4:
    case 0xF5:
    case 0xF6:
    case 0xF8:
    case 0x151:
      return 'o';
    case 0x159:
      return 'r';
    case 0x15B:
    case 0x15F:
    case 0x161:
    case 0x219:
      return 's';
    case 0x163:
    case 0x165:
    case 0x21B:
      return 't';
    case 0xF9:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0x16F:
    case 0x171:
      return 'u';
    case 0xFD:
    case 0xFF:
      return 'y';
    case 0x17A:
    case 0x17C:
    case 0x17E:
      return 'z';
    default:
      return c;
  }
}

// The full lower-case mapping of one character, each result character without its accent.
void append_folded(std::string& out, char32_t c) {
  UChar in[2];
  int32_t in_length = 0;
  U16_APPEND_UNSAFE(in, in_length, static_cast<UChar32>(c));
  UChar lower[8];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = u_strToLower(lower, 8, in, in_length, "", &status);
  if (U_FAILURE(status) || n > 8) {
    base::append_utf8(out, remove_accent(c));
    return;
  }
  for (int32_t i = 0; i < n;) {
    UChar32 mapped;
    U16_NEXT(lower, i, n, mapped);
    base::append_utf8(out, remove_accent(static_cast<char32_t>(mapped)));
  }
}

// Folded forms of every character below U+0800 (one and two UTF-8 bytes), worked out once
// through ICU: the start screen folds ~2 million characters per search, nearly all of them
// in this range.
struct FoldedChar {
  char bytes[11];
  std::uint8_t size;
};
constexpr char32_t kTableEnd = 0x800;

const std::array<FoldedChar, kTableEnd>& fold_table() {
  static const auto table = [] {
    std::array<FoldedChar, kTableEnd> t{};
    std::string folded;
    for (char32_t c = 0; c < kTableEnd; ++c) {
      folded.clear();
      append_folded(folded, c);
      // A full mapping holds at most three characters of at most three bytes each.
      t[c].size = static_cast<std::uint8_t>(std::min(folded.size(), sizeof t[c].bytes));
      std::memcpy(t[c].bytes, folded.data(), t[c].size);
    }
    return t;
  }();
  return table;
}

bool is_white_space(char32_t c) {
  if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
  return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool is_alphanumeric(char32_t c) {
  if (c < 0x80) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  }
  const auto u = static_cast<UChar32>(c);
  if (u_isUAlphabetic(u)) return true;
  const int8_t type = u_charType(u);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// Whether a run of letters and digits of `text` begins with `word` and holds all of it.
bool a_word_begins_with(std::string_view text, std::string_view word) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    const base::Utf8Char d =
        byte < 0x80 ? base::Utf8Char{byte, 1} : base::decode_utf8_at(text, pos);
    if (!is_alphanumeric(d.c)) {
      pos += d.length;
      continue;
    }
    const std::size_t start = pos;
    pos += d.length;
    while (pos < text.size()) {
      const auto b = static_cast<unsigned char>(text[pos]);
      const base::Utf8Char next = b < 0x80 ? base::Utf8Char{b, 1} : base::decode_utf8_at(text, pos);
      if (!is_alphanumeric(next.c)) break;
      pos += next.length;
    }
    if (pos - start >= word.size() && text.compare(start, word.size(), word) == 0) return true;
  }
  return false;
}

}  // namespace

std::string fold_for_search(std::string_view text) {
  const auto& table = fold_table();
  // Written through a pointer into room made up front: a fold is at most three times as long
  // as its input per character, and a short tail of room is checked before each character.
  std::string out(text.size() * 3 + 16, '\0');
  std::size_t w = 0;
  std::size_t pos = 0;
  std::string spill;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      out[w++] = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
      ++pos;
      continue;
    }
    const char32_t c = base::decode_utf8(text, pos);
    const char* bytes;
    std::size_t size;
    if (c < kTableEnd) {
      bytes = table[c].bytes;
      size = table[c].size;
    } else {
      spill.clear();
      append_folded(spill, c);
      bytes = spill.data();
      size = spill.size();
    }
    if (out.size() - w < size + 16) out.resize(out.size() * 2 + size + 16);
    std::memcpy(out.data() + w, bytes, size);
    w += size;
  }
  out.resize(w);
  return out;
}

std::optional<std::uint32_t> search_match_score(std::string_view query, std::string_view primary,
                                                std::string_view secondary) {
  const std::string folded_query = fold_for_search(query);
  // The words, and the query trimmed of white space at both ends.
  std::vector<std::string_view> words;
  std::size_t trimmed_start = std::string::npos, trimmed_end = 0;
  std::size_t word_start = std::string::npos;
  const std::string_view q = folded_query;
  for (std::size_t pos = 0; pos < q.size();) {
    const base::Utf8Char d = base::decode_utf8_at(q, pos);
    if (is_white_space(d.c)) {
      if (word_start != std::string::npos) words.push_back(q.substr(word_start, pos - word_start));
      word_start = std::string::npos;
    } else {
      if (word_start == std::string::npos) word_start = pos;
      if (trimmed_start == std::string::npos) trimmed_start = pos;
      trimmed_end = pos + d.length;
    }
    pos += d.length;
  }
  if (word_start != std::string::npos) words.push_back(q.substr(word_start));
  if (words.empty()) return std::nullopt;

  const std::string folded_primary = fold_for_search(primary);
  // The secondary text is folded only when a word is not in the primary one.
  std::optional<std::string> folded_secondary;
  std::uint32_t score = 0;
  for (std::string_view word : words) {
    if (a_word_begins_with(folded_primary, word)) {
      score += 3;
    } else if (folded_primary.find(word) != std::string::npos) {
      score += 2;
    } else if ((folded_secondary ? *folded_secondary
                                 : folded_secondary.emplace(fold_for_search(secondary)))
                   .find(word) != std::string::npos) {
      score += 1;
    } else {
      return std::nullopt;
    }
  }
  if (std::string_view(folded_primary)
          .starts_with(q.substr(trimmed_start, trimmed_end - trimmed_start))) {
    score += 2;
  }
  return score;
}

}  // namespace shell
