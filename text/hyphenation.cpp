#include "text/hyphenation.h"

#include <hyphen.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "text/detail/utf8.h"

namespace text {

namespace {

constexpr const char* dictionary_folder = "/usr/share/hyphen";

struct PatternLanguage {
  const char* code;
  const char* file;
};

// In engine index order. Debian installs the region-less names as links for most languages,
// but not for Polish and Spanish, so the files are named with their region.
constexpr std::array<PatternLanguage, 10> pattern_languages = {{
    {"cs", "hyph_cs_CZ.dic"},
    {"nl", "hyph_nl_NL.dic"},
    {"en", "hyph_en_US.dic"},
    {"fr", "hyph_fr.dic"},
    {"de", "hyph_de_DE.dic"},
    {"hu", "hyph_hu_HU.dic"},
    {"it", "hyph_it_IT.dic"},
    {"pl", "hyph_pl_PL.dic"},
    {"sk", "hyph_sk_SK.dic"},
    {"es", "hyph_es_ES.dic"},
}};

// libhyphen keeps per-word state in fixed arrays of this many entries once a dictionary has
// compound levels; longer words must never reach it.
constexpr std::size_t max_engine_word = MAX_CHARS - 1;

// A loaded dictionary and, for one in an 8-bit character set, the byte of each character.
struct Dictionary {
  HyphenDict* dict = nullptr;
  std::unordered_map<char32_t, std::uint8_t> bytes;  // empty for UTF-8 dictionaries
  ~Dictionary() {
    if (dict != nullptr) hnj_hyphen_free(dict);
  }
};

// The character set name libhyphen read from the first line ("ISO8859-2") as ICU knows it.
std::string icu_charset(const char* cset) {
  std::string s(cset, ::strnlen(cset, MAX_NAME));
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
  if (s.rfind("ISO8859-", 0) == 0) s = "ISO-8859-" + s.substr(8);
  return s;
}

bool read_charset(Dictionary& d) {
  if (d.dict->utf8 != 0) return true;
  UErrorCode status = U_ZERO_ERROR;
  UConverter* conv = ucnv_open(icu_charset(d.dict->cset).c_str(), &status);
  if (U_FAILURE(status)) return false;
  for (int b = 1; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    UChar u[4];
    status = U_ZERO_ERROR;
    const std::int32_t n = ucnv_toUChars(conv, u, 4, &byte, 1, &status);
    if (U_FAILURE(status) || n < 1) continue;
    UChar32 c = 0;
    std::int32_t i = 0;
    U16_NEXT(u, i, n, c);
    if (i == n && c != 0xFFFD && c != 0x1A) d.bytes.emplace(static_cast<char32_t>(c), static_cast<std::uint8_t>(b));
  }
  ucnv_close(conv);
  return true;
}

const Dictionary* dictionary(std::uint8_t language) {
  static std::array<std::once_flag, pattern_languages.size()> once;
  static std::array<std::unique_ptr<Dictionary>, pattern_languages.size()> loaded;
  if (language >= pattern_languages.size()) return nullptr;
  std::call_once(once[language], [language] {
    auto d = std::make_unique<Dictionary>();
    const std::string path =
        std::string(dictionary_folder) + "/" + pattern_languages[language].file;
    d->dict = hnj_hyphen_load(path.c_str());
    if (d->dict != nullptr && read_charset(*d)) loaded[language] = std::move(d);
  });
  return loaded[language].get();
}

// The full lower-case mapping of one character (root locale), appended to `out`.
void append_lower(std::u32string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return;
  }
  UChar src[2];
  std::int32_t n = 0;
  UBool error = false;
  U16_APPEND(src, n, 2, static_cast<UChar32>(c), error);
  UChar dst[8];
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t m = u_strToLower(dst, 8, src, n, "", &status);
  if (error || U_FAILURE(status) || m > 8) {
    out.push_back(c);
    return;
  }
  for (std::int32_t i = 0; i < m;) {
    UChar32 l = 0;
    U16_NEXT(dst, i, m, l);
    out.push_back(static_cast<char32_t>(l));
  }
}

// The points of `lowered` (character indices after which the word may break) by the patterns.
std::vector<std::size_t> engine_points(const Dictionary& d, const std::u32string& lowered) {
  std::string word;
  if (d.dict->utf8 != 0) {
    for (char32_t c : lowered) detail::append_utf8(word, c);
  } else {
    for (char32_t c : lowered) {
      const auto it = d.bytes.find(c);
      if (it == d.bytes.end()) return {};
      word.push_back(static_cast<char>(it->second));
    }
  }
  if (word.empty() || word.size() > max_engine_word) return {};
  const int size = static_cast<int>(word.size());
  std::vector<char> hyphens(word.size() + 5, 0);
  char** rep = nullptr;
  int* pos = nullptr;
  int* cut = nullptr;
  // 0 for the four minimums: the dictionary's own, or libhyphen's default of 2.
  const int failed = hnj_hyphen_hyphenate3(d.dict, word.data(), size, hyphens.data(), nullptr,
                                           &rep, &pos, &cut, 0, 0, 0, 0);
  std::vector<std::size_t> points;
  if (failed == 0) {
    // For a UTF-8 dictionary libhyphen gives one entry per character, else one per byte; here
    // both are one per character of `lowered`.
    for (std::size_t k = 0; k + 1 < lowered.size(); ++k) {
      if ((hyphens[k] & 1) == 0) continue;
      if (rep != nullptr && rep[k] != nullptr) continue;  // a changed spelling
      points.push_back(k);
    }
  }
  if (rep != nullptr) {
    for (int i = 0; i < size; ++i) std::free(rep[i]);
    std::free(rep);
  }
  std::free(pos);
  std::free(cut);
  return points;
}

bool is_romanian_vowel(char32_t c) {
  switch (c) {
    case 'a': case 'e': case 'i': case 'o': case 'u': case 'y':
    case 0x00E2: case 0x00EE: case 0x0103:
      return true;
    default:
      return false;
  }
}

char32_t romanian_lower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return c + 32;
  if (c > 0x00FF) return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
  return c;
}

bool is_single(const SyllableUnit& u, std::span<const char32_t> chars,
               std::u32string_view set) {
  return u.length == 1 && set.find(chars[u.start]) != std::u32string_view::npos;
}

}  // namespace

std::uint8_t hyphenation_language(std::string_view subtag) {
  if (subtag.size() != 2) return no_pattern_language;
  for (std::size_t i = 0; i < pattern_languages.size(); ++i) {
    if (subtag == pattern_languages[i].code) return static_cast<std::uint8_t>(i);
  }
  return no_pattern_language;
}

std::vector<Syllable> collect_syllables(std::string_view word, std::uint8_t language) {
  if (word.empty()) return {};
  // The word's characters with their byte offsets, and the lower-cased form with, for each of
  // its characters, the original character it came from.
  std::vector<std::size_t> offsets;
  std::u32string lowered;
  std::vector<std::size_t> origin;
  for (std::size_t i = 0; i < word.size();) {
    const detail::Decoded d = detail::decode_utf8(word, i);
    append_lower(lowered, d.c);
    origin.resize(lowered.size(), offsets.size());
    offsets.push_back(i);
    i += d.length;
  }
  std::vector<std::size_t> cuts;  // byte offsets inside the word
  if (const Dictionary* d = dictionary(language)) {
    for (std::size_t k : engine_points(*d, lowered)) {
      // Only between two characters as written: a break inside the expansion of one
      // character (İ → i̇) has nowhere to go.
      if (origin[k + 1] != origin[k]) cuts.push_back(offsets[origin[k + 1]]);
    }
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  std::vector<Syllable> out;
  std::uint64_t start = 0;
  for (std::size_t c : cuts) {
    if (c <= start || c >= word.size()) continue;
    out.push_back({start, c - start});
    start = c;
  }
  out.push_back({start, word.size() - start});
  return out;
}

std::vector<char32_t> item_chars(std::span<const std::pair<std::uint64_t, char32_t>> word) {
  std::vector<char32_t> out;
  out.reserve(word.size());
  for (const auto& [position, c] : word) out.push_back(c);
  return out;
}

std::string chars_to_string(std::span<const char32_t> chars, std::span<const SyllableUnit> units,
                            std::size_t index) {
  std::string out;
  if (index >= units.size()) return out;
  const SyllableUnit& u = units[index];
  for (std::uint64_t i = u.start; i < u.start + u.length && i < chars.size(); ++i) {
    detail::append_utf8(out, chars[i]);
  }
  return out;
}

std::vector<std::uint64_t> romanian_hyphen_points(std::span<const char32_t> word) {
  std::vector<char32_t> chars(word.begin(), word.end());
  for (char32_t& c : chars) c = romanian_lower(c);

  std::vector<SyllableUnit> units;
  for (std::size_t i = 0; i < chars.size();) {
    const char32_t c = chars[i];
    if ((c == 'c' || c == 'g') && i + 1 < chars.size() && chars[i + 1] == 'h') {
      units.push_back({i, 2, false});
      i += 2;
    } else {
      units.push_back({i, 1, is_romanian_vowel(c)});
      i += 1;
    }
  }

  static constexpr std::u32string_view stops = U"bcdfghkptv";
  static constexpr std::u32string_view liquids = U"lr";
  // Three consonants that break before the third; ț and ș are the comma-below letters.
  static constexpr std::string_view third_breaks[] = {
      "lpt", "mpt", "nct", "ndv", "rct", "rtf", "stm", "mp\u021B", "nc\u0219", "nc\u021B"};

  std::vector<std::uint64_t> points;
  const std::size_t n = units.size();
  std::size_t i = 0;
  while (i < n && !units[i].vowel) ++i;
  while (i < n) {
    while (i < n && units[i].vowel) ++i;  // one vowel group: no point inside it
    if (i >= n) break;
    std::size_t j = i;
    while (j < n && !units[j].vowel) ++j;
    if (j >= n) break;  // consonants at the end of the word
    const std::size_t count = j - i;
    std::size_t at = i + 1;  // before C2
    if (count == 1) {
      at = i;
    } else if (count == 2) {
      if (is_single(units[i], chars, stops) && is_single(units[i + 1], chars, liquids)) at = i;
    } else if (count == 3) {
      const std::string joined = chars_to_string(chars, units, i) +
                                 chars_to_string(chars, units, i + 1) +
                                 chars_to_string(chars, units, i + 2);
      if (std::find(std::begin(third_breaks), std::end(third_breaks), joined) !=
          std::end(third_breaks)) {
        at = i + 2;
      }
    }
    points.push_back(units[at].start);
    i = j;
  }
  return points;
}

}  // namespace text
