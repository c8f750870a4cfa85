#include "shell/core/search.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <bit>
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

// The character that ends just before byte `pos` (above 0) of well-formed UTF-8.
char32_t char_before(std::string_view text, std::size_t pos) {
  std::size_t start = pos - 1;
  while (start > 0 && pos - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  return base::decode_utf8_at(text, start).c;
}

bool all_alphanumeric(std::string_view word) {
  for (std::size_t pos = 0; pos < word.size();) {
    if (!is_alphanumeric(base::decode_utf8(word, pos))) return false;
  }
  return true;
}

// Eight ASCII bytes with A-Z lower-cased: a byte's high bit is set by adding 0x80 - 'A' when it
// is 'A' or above and by adding 0x80 - '[' when it is above 'Z'; bytes below 0x80 never carry.
std::uint64_t lower_ascii8(std::uint64_t v) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::uint64_t upper =
      ((v + kOnes * (0x80 - 'A')) ^ (v + kOnes * (0x80 - 'Z' - 1))) & (kOnes * 0x80);
  return v | (upper >> 2);
}

// Folds `text` into the front of `room` (kept between calls, so no allocation once it is large
// enough) and returns the folded text.
std::string_view fold_into(std::string_view text, std::string& room) {
  static_assert(std::endian::native == std::endian::little, "the ASCII run is read little-endian");
  const auto& table = fold_table();
  // A character folds to at most three times its bytes (one bad byte becomes U+FFFD); the
  // slack lets every write copy a whole word or table entry.
  const std::size_t need = text.size() * 3 + 16;
  if (room.size() < need) room.resize(need);
  char* out = room.data();
  const char* in = text.data();
  const std::size_t n = text.size();
  std::size_t w = 0, pos = 0;
  std::string spill;
  while (pos < n) {
    if (n - pos >= 8) {
      std::uint64_t v;
      std::memcpy(&v, in + pos, 8);
      const std::uint64_t high = v & 0x8080808080808080ull;
      // Bytes before the first non-ASCII one are right even when a later byte carried.
      const std::size_t ascii =
          high == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(high)) / 8;
      v = lower_ascii8(v);
      std::memcpy(out + w, &v, 8);
      w += ascii;
      pos += ascii;
      if (ascii == 8) continue;
    } else if (static_cast<unsigned char>(in[pos]) < 0x80) {
      const auto byte = static_cast<unsigned char>(in[pos++]);
      out[w++] = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
      continue;
    }
    const char32_t c = base::decode_utf8(text, pos);
    if (c < kTableEnd) {
      std::memcpy(out + w, table[c].bytes, sizeof table[c].bytes);
      w += table[c].size;
      continue;
    }
    spill.clear();
    append_folded(spill, c);
    if (room.size() - w < spill.size() + 16) {
      room.resize(room.size() * 2 + spill.size() + 16);
      out = room.data();
    }
    std::memcpy(out + w, spill.data(), spill.size());
    w += spill.size();
  }
  return {room.data(), w};
}

// A query cut into folded words, with what the scoring asks of each word once per query.
struct Query {
  std::string text;  // as given
  std::string folded;
  struct Word {
    std::string_view text;
    bool alphanumeric;  // only such a word can begin a run of letters and digits
  };
  std::vector<Word> words;
  std::string_view trimmed;

  void prepare(std::string_view query) {
    text.assign(query);
    folded = fold_for_search(query);
    words.clear();
    std::size_t trimmed_start = std::string::npos, trimmed_end = 0;
    std::size_t word_start = std::string::npos;
    const std::string_view q = folded;
    auto add = [&](std::string_view word) { words.push_back({word, all_alphanumeric(word)}); };
    for (std::size_t pos = 0; pos < q.size();) {
      const base::Utf8Char d = base::decode_utf8_at(q, pos);
      if (is_white_space(d.c)) {
        if (word_start != std::string::npos) add(q.substr(word_start, pos - word_start));
        word_start = std::string::npos;
      } else {
        if (word_start == std::string::npos) word_start = pos;
        if (trimmed_start == std::string::npos) trimmed_start = pos;
        trimmed_end = pos + d.length;
      }
      pos += d.length;
    }
    if (word_start != std::string::npos) add(q.substr(word_start));
    trimmed =
        words.empty() ? std::string_view() : q.substr(trimmed_start, trimmed_end - trimmed_start);
  }
};

// Each thread keeps the last query it prepared and the room its folds write into: a list is
// scored entry after entry against one query.
struct Scratch {
  Query query;
  bool prepared = false;
  std::string primary, secondary;
};

Scratch& scratch() {
  thread_local Scratch s;
  return s;
}

// 3 when a run of letters and digits of `text` begins with `word` and holds all of it, 2 when
// `word` is elsewhere in it, 0 when it is not there.
std::uint32_t primary_score(std::string_view text, const Query::Word& word) {
  std::size_t at = text.find(word.text);
  if (at == std::string_view::npos) return 0;
  if (word.alphanumeric) {
    for (; at != std::string_view::npos; at = text.find(word.text, at + 1)) {
      if (at == 0 || !is_alphanumeric(char_before(text, at))) return 3;
    }
  }
  return 2;
}

}  // namespace

std::string fold_for_search(std::string_view text) {
  std::string room;
  const std::size_t size = fold_into(text, room).size();
  room.resize(size);
  return room;
}

std::optional<std::uint32_t> search_match_score(std::string_view query, std::string_view primary,
                                                std::string_view secondary) {
  Scratch& s = scratch();
  if (!s.prepared || s.query.text != query) {
    s.query.prepare(query);
    s.prepared = true;
  }
  const Query& q = s.query;
  if (q.words.empty()) return std::nullopt;

  const std::string_view folded_primary = fold_into(primary, s.primary);
  // The secondary text is folded only when a word is not in the primary one.
  std::optional<std::string_view> folded_secondary;
  std::uint32_t score = 0;
  for (const Query::Word& word : q.words) {
    if (const std::uint32_t in_primary = primary_score(folded_primary, word)) {
      score += in_primary;
      continue;
    }
    if (!folded_secondary) folded_secondary = fold_into(secondary, s.secondary);
    if (folded_secondary->find(word.text) == std::string_view::npos) return std::nullopt;
    score += 1;
  }
  if (folded_primary.starts_with(q.trimmed)) score += 2;
  return score;
}

}  // namespace shell
