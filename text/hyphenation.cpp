#include "text/hyphenation.h"

#include <hyphen.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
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
    if (i == n && c != 0xFFFD && c != 0x1A)
      d.bytes.emplace(static_cast<char32_t>(c), static_cast<std::uint8_t>(b));
  }
  ucnv_close(conv);
  return true;
}

// libhyphen finds patterns with an automaton whose states are the prefixes of the patterns, and
// at each state applies that state's own pattern only, not the patterns that end inside it. It
// relies on its dictionaries listing every such combination already, and Debian's Czech, Dutch,
// Polish and Slovak files (among others) do not: "1p" is lost in "republika" because "epa3t"
// makes "ep" a state. So each level is closed here before libhyphen reads it: every prefix of
// a pattern becomes a pattern carrying the highest digits of all the patterns that end it.
// Patterns with a changed spelling ("/…") keep their own text and lend their digits to no other.
struct Pattern {
  std::vector<std::uint8_t> digits;  // letters + 1 entries
  std::string tail;                  // "/…" of a changed spelling, or empty
};

std::u32string letters_of(std::string_view bytes, bool utf8) {
  std::u32string out;
  if (!utf8) {
    for (unsigned char b : bytes) out.push_back(b);
    return out;
  }
  for (std::size_t i = 0; i < bytes.size();) {
    const detail::Decoded d = detail::decode_utf8(bytes, i);
    out.push_back(d.c);
    i += d.length;
  }
  return out;
}

void append_letter(std::string& out, char32_t c, bool utf8) {
  if (utf8)
    detail::append_utf8(out, c);
  else
    out.push_back(static_cast<char>(c));
}

// The patterns of one level as a trie with the failure links of Aho and Corasick: a node's
// failure is its longest proper suffix that is a node, so the patterns that end a node are its
// own and those that end its failure, and so on down. Children live in one hash map and the
// digits in one pool, as the German dictionary alone makes some 280,000 nodes.
class LevelTrie {
 public:
  void add(const std::u32string& letters, Pattern p) {
    std::uint32_t n = 0;
    for (char32_t c : letters) n = child_or_new(n, c);
    patterns_[n] = std::move(p);
  }

  // Every node that some pattern ends, as a pattern with the highest digits of them all.
  void write(bool utf8, std::string& out) const {
    const std::size_t count = nodes_.size();
    // Nodes by depth: a node's failure is shallower, so it is done first.
    std::vector<std::uint32_t> order(count);
    for (std::uint32_t u = 0; u < count; ++u) order[u] = u;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return nodes_[a].depth < nodes_[b].depth;
    });
    std::vector<std::uint32_t> fail(count, 0);
    // What a node lends to the nodes it is a suffix of (patterns without a changed spelling
    // only): an offset into the pool, or none.
    constexpr std::uint32_t none = 0xFFFFFFFF;
    std::vector<std::uint32_t> lend(count, none);
    std::vector<std::uint8_t> pool;
    std::vector<std::uint8_t> own;
    std::u32string letters;
    for (std::uint32_t u : order) {
      if (u == 0) continue;
      const Node& node = nodes_[u];
      const std::uint32_t f = node.parent == 0 ? 0 : follow(fail[node.parent], node.c, fail);
      fail[u] = f;
      own.assign(node.depth + 1, 0);
      if (lend[f] != none) {
        const std::size_t offset = node.depth - nodes_[f].depth;
        for (std::size_t d = 0; d <= nodes_[f].depth; ++d) own[offset + d] = pool[lend[f] + d];
      }
      const auto p = patterns_.find(u);
      const Pattern* pattern = p == patterns_.end() ? nullptr : &p->second;
      const bool standard = pattern != nullptr && pattern->tail.empty();
      if (pattern != nullptr && !standard && lend[f] != none) {
        // A changed spelling lends nothing, but it still lends on what its suffixes lend.
        lend[u] = static_cast<std::uint32_t>(pool.size());
        pool.insert(pool.end(), own.begin(), own.end());
      }
      if (pattern != nullptr) {
        for (std::size_t d = 0; d < pattern->digits.size() && d < own.size(); ++d) {
          own[d] = std::max(own[d], pattern->digits[d]);
        }
      }
      if (lend[u] == none && (standard || lend[f] != none)) {
        lend[u] = static_cast<std::uint32_t>(pool.size());
        pool.insert(pool.end(), own.begin(), own.end());
      }
      if (pattern == nullptr && lend[f] == none) continue;  // nothing ends here
      letters.clear();
      for (std::uint32_t k = u; k != 0; k = nodes_[k].parent) letters.push_back(nodes_[k].c);
      std::reverse(letters.begin(), letters.end());
      for (std::size_t i = 0; i < letters.size(); ++i) {
        if (own[i] != 0) out.push_back(static_cast<char>('0' + own[i]));
        append_letter(out, letters[i], utf8);
      }
      if (own.back() != 0) out.push_back(static_cast<char>('0' + own.back()));
      if (pattern != nullptr) out += pattern->tail;
      out.push_back('\n');
    }
  }

 private:
  struct Node {
    std::uint32_t parent = 0;
    char32_t c = 0;
    std::uint32_t depth = 0;
  };

  static std::uint64_t edge(std::uint32_t n, char32_t c) {
    return (static_cast<std::uint64_t>(n) << 32) | c;
  }

  std::uint32_t child_or_new(std::uint32_t n, char32_t c) {
    const auto [it, inserted] =
        children_.try_emplace(edge(n, c), static_cast<std::uint32_t>(nodes_.size()));
    if (inserted) nodes_.push_back(Node{n, c, nodes_[n].depth + 1});
    return it->second;
  }

  // The node of the longest suffix of (f's string + c) that is a node, from failure f on.
  std::uint32_t follow(std::uint32_t f, char32_t c, const std::vector<std::uint32_t>& fail) const {
    for (;;) {
      const auto it = children_.find(edge(f, c));
      if (it != children_.end()) return it->second;
      if (f == 0) return 0;
      f = fail[f];
    }
  }

  std::vector<Node> nodes_{Node{}};
  std::unordered_map<std::uint64_t, std::uint32_t> children_;
  std::unordered_map<std::uint32_t, Pattern> patterns_;
};

// The dictionary file as libhyphen should read it: the character set line, then per level its
// directives and its closed patterns. Empty when the file cannot be read.
std::string closed_dictionary(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string line;
  if (!std::getline(in, line)) return {};
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  const bool utf8 = line == "UTF-8";
  std::string out = line + "\n";
  LevelTrie level;
  std::string directives;
  const auto flush = [&] {
    out += directives;
    level.write(utf8, out);
    level = LevelTrie();
    directives.clear();
  };
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.pop_back();
    }
    if (line.empty() || line[0] == '%' || line[0] == '#') continue;
    if (line == "NEXTLEVEL") {
      flush();
      out += "NEXTLEVEL\n";
      continue;
    }
    if (line.find("HYPHENMIN") != std::string::npos || line.rfind("NOHYPHEN", 0) == 0) {
      directives += line + "\n";
      continue;
    }
    const std::size_t slash = line.find('/');
    const std::string_view body = std::string_view(line).substr(0, slash);
    Pattern p;
    p.digits.push_back(0);
    std::u32string letters;
    for (char32_t c : letters_of(body, utf8)) {
      if (c >= '0' && c <= '9') {
        p.digits.back() = static_cast<std::uint8_t>(c - '0');
      } else {
        letters.push_back(c);
        p.digits.push_back(0);
      }
    }
    if (letters.empty()) continue;
    if (slash != std::string::npos) p.tail = line.substr(slash);
    level.add(letters, std::move(p));
  }
  flush();
  return out;
}

HyphenDict* load_closed(const std::string& path) {
  std::string text = closed_dictionary(path);
  if (text.empty()) return nullptr;
  FILE* f = ::fmemopen(text.data(), text.size(), "r");
  if (f == nullptr) return nullptr;
  HyphenDict* dict = hnj_hyphen_load_file(f);
  std::fclose(f);
  return dict;
}

const Dictionary* dictionary(std::uint8_t language) {
  static std::array<std::once_flag, pattern_languages.size()> once;
  static std::array<std::unique_ptr<Dictionary>, pattern_languages.size()> loaded;
  if (language >= pattern_languages.size()) return nullptr;
  std::call_once(once[language], [language] {
    auto d = std::make_unique<Dictionary>();
    const std::string path =
        std::string(dictionary_folder) + "/" + pattern_languages[language].file;
    d->dict = load_closed(path);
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
  const int failed = hnj_hyphen_hyphenate3(d.dict, word.data(), size, hyphens.data(), nullptr, &rep,
                                           &pos, &cut, 0, 0, 0, 0);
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
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
    case 'y':
    case 0x00E2:
    case 0x00EE:
    case 0x0103:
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

bool is_single(const SyllableUnit& u, std::span<const char32_t> chars, std::u32string_view set) {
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
