// Hyphenation: the language codes, the Romanian rules, and the pattern engine checked against
// the dictionaries' own patterns applied by a plain Liang walk written here (read with glibc's
// iconv, not ICU): every pattern found in the word counts, as Liang's algorithm has it.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "text/detail/utf8.h"
#include "text/hyphenation.h"

namespace text {
namespace {

// Patterns and break points count characters while words and syllables are UTF-8 bytes, so words
// are taken apart here before they are compared. The loop moves by each character's byte length.
std::u32string decode(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const detail::Decoded d = detail::decode_utf8(s, i);
    out.push_back(d.c);
    i += d.length;
  }
  return out;
}

// The way back from characters to bytes; its main use is to measure how many bytes a run of
// characters takes.
std::string encode(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) detail::append_utf8(out, c);
  return out;
}

TEST(Hyphenation, LanguageCodes) {
  // A code's place in this list is the index expected for it, so the order matters: "cs" is 0 and
  // "es" is 9.
  const char* codes[] = {"cs", "nl", "en", "fr", "de", "hu", "it", "pl", "sk", "es"};
  for (std::uint8_t i = 0; i < 10; ++i) EXPECT_EQ(hyphenation_language(codes[i]), i) << codes[i];
  // Only the exact two-letter lower-case codes are known; capitals and regions are not folded
  // away, so a caller has to reduce "en-US" to "en" first. Romanian has no index because it goes
  // by rules, not patterns.
  for (const char* other : {"ro", "eng", "deu", "e", "", "EN", "xx", "en-US"}) {
    EXPECT_EQ(hyphenation_language(other), no_pattern_language) << other;
  }
}

TEST(Hyphenation, RomanianRules) {
  struct Case {
    const char* name;
    std::u32string word;
    std::vector<std::uint64_t> points;
  };
  // A point is the number of characters before a break, not of bytes: "acela" with 1 and 3 is
  // a-ce-la, and "instanță" with 2 and 6 is in-stan-ță, although its last two letters take two
  // bytes each.
  const Case cases[] = {
      {"one consonant: casă", U"cas\u0103", {2}},
      {"stop and liquid stay together: tablă", U"tabl\u0103", {2}},
      {"stop and liquid: cobra", U"cobra", {2}},
      {"two others split: artă", U"art\u0103", {2}},
      {"acela", U"acela", {1, 3}},
      {"ch is one consonant: chema", U"chema", {3}},
      {"gh is one consonant: unghi", U"unghi", {2}},
      {"m, p, t break before t: sumptuos", U"sumptuos", {4}},
      {"n, s, t break before s: instanță", U"instan\u021B\u0103", {2, 6}},
      {"three others break before the second: extra", U"extra", {2}},
      {"four break before the second: abstract", U"abstract", {2}},
      {"adjacent vowels: aer", U"aer", {}},
      {"adjacent vowels: poezie", U"poezie", {3}},
      {"consonants at the end: cort", U"cort", {}},
      {"no vowel", U"brr", {}},
      {"capitals are lowered: CASĂ", U"CAS\u0102", {2}},
      {"capital CH", U"CHEMA", {3}},
      {"n, c, ș (comma below) break before ș", U"\u00EEnc\u0219i", {3}},
      {"n, c, ş (cedilla) do not match", U"\u00EEnc\u015Fi", {2}},
      {"m, p, ț (comma below) break before ț", U"amp\u021Ba", {3}},
      {"m, p, ţ (cedilla) do not match", U"amp\u0163a", {2}},
      {"n, c, ţ (cedilla) do not match", U"anc\u0163a", {2}},
      {"n, c, ț (comma below)", U"anc\u021Ba", {3}},
      {"empty", U"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(romanian_hyphen_points(std::vector<char32_t>(c.word.begin(), c.word.end())),
              c.points);
  }
}

TEST(Hyphenation, ItemCharsAndUnitText) {
  // Each character comes paired with its position in the word; item_chars keeps only the
  // characters, in their order.
  const std::vector<std::pair<std::uint64_t, char32_t>> word = {{0, 'c'}, {1, 'h'}, {2, 0x0103}};
  const std::vector<char32_t> chars = item_chars(word);
  EXPECT_EQ(chars, (std::vector<char32_t>{'c', 'h', 0x0103}));
  // A unit gives its first character and its length in characters: "ch" is one unit of two, and
  // the vowel at 2 is a unit of one. An index past the last unit gives an empty string.
  const std::vector<SyllableUnit> units = {{0, 2, false}, {2, 1, true}};
  EXPECT_EQ(chars_to_string(chars, units, 0), "ch");
  EXPECT_EQ(chars_to_string(chars, units, 1), "\u0103");
  EXPECT_EQ(chars_to_string(chars, units, 2), "");
  // This unit claims characters 2 and 3 of a word that has only 0 to 2.
  const std::vector<SyllableUnit> past = {{2, 2, false}};
  EXPECT_EQ(chars_to_string(chars, past, 0), "\u0103");  // stops at the word's end
}

// A dictionary read as plain patterns: per level, letters to the digit values between them.
struct Patterns {
  // Minimum distances from the word's start and end, for dictionaries that do not state their own.
  int left = 2, right = 2;
  // Starts with one empty level, so patterns read before any NEXTLEVEL line have a place to go and
  // back() is valid.
  std::vector<std::map<std::u32string, std::vector<int>>> levels{1};
};

std::string to_utf8(const std::string& bytes, const std::string& charset) {
  if (charset == "UTF-8") return bytes;
  iconv_t cd = iconv_open("UTF-8", charset.c_str());
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << charset;
  // A UTF-8 character takes at most four bytes, so four times the input is room enough for a
  // charset with at least one byte per character.
  std::string out(bytes.size() * 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size(), out_left = out.size();
  char* o = out.data();
  iconv(cd, &in, &in_left, &o, &out_left);
  iconv_close(cd);
  // iconv lowers out_left by what it writes, so the difference is the length of the converted
  // text.
  out.resize(out.size() - out_left);
  return out;
}

Patterns read_patterns(const std::string& file) {
  std::ifstream in("/usr/share/hyphen/" + file, std::ios::binary);
  // The parentheses round the first iterator make this a variable; without them it would be parsed
  // as a function declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t eol = bytes.find('\n');
  // The first line names the charset of the rest of the file, so it has to be split off before
  // anything is converted.
  std::string charset = bytes.substr(0, eol);
  while (!charset.empty() && (charset.back() == '\r' || charset.back() == ' ')) charset.pop_back();
  const std::string text = to_utf8(bytes.substr(eol + 1), charset);
  Patterns p;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    if (line.empty() || line[0] == '%' || line[0] == '#') continue;
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "LEFTHYPHENMIN") {
      words >> p.left;
      continue;
    }
    if (key == "RIGHTHYPHENMIN") {
      words >> p.right;
      continue;
    }
    // Later patterns belong to a new level; levels are kept apart because each is applied on its
    // own.
    if (key == "NEXTLEVEL") {
      p.levels.emplace_back();
      continue;
    }
    // Skips the remaining settings, such as the compound minimums. The test must follow the two
    // above, whose keys contain the same letters and would be lost here.
    if (key.find("HYPHENMIN") != std::string::npos || key == "NOHYPHEN") continue;
    const std::string pattern =
        line.substr(0, line.find('/'));  // changed spellings: the points only
    std::u32string letters;
    // Holds one value more than there are letters: one before each letter and one after the last.
    // A digit sets the latest slot, so "hy3ph" gives the letters "hyph" and the values 0 0 3 0 0.
    std::vector<int> values{0};
    for (char32_t c : decode(pattern)) {
      if (c >= '0' && c <= '9') {
        values.back() = static_cast<int>(c - '0');
      } else {
        letters.push_back(c);
        values.push_back(0);
      }
    }
    // If a pattern occurs twice in a level, the later one replaces the earlier.
    p.levels.back()[letters] = values;
  }
  return p;
}

// Break positions (characters before the break) of a lower-case word by one level.
std::vector<std::size_t> liang(const std::map<std::u32string, std::vector<int>>& level,
                               const std::u32string& word, int left, int right) {
  // The dots mark the word's ends, so that patterns starting or ending with a dot match only
  // there.
  const std::u32string dotted = U"." + word + U".";
  // One value for each gap in the dotted word, including those before the first and after the last
  // character.
  std::vector<int> v(dotted.size() + 1, 0);
  for (std::size_t i = 0; i < dotted.size(); ++i) {
    // Tries every substring at every start, not just the longest match, because each matching
    // pattern contributes.
    for (std::size_t n = 1; i + n <= dotted.size(); ++n) {
      const auto it = level.find(dotted.substr(i, n));
      if (it == level.end()) continue;
      // A pattern found at i puts its value k on gap i + k. The highest value wins, so a strong
      // even value can forbid a break that a weaker odd one allows, whatever the order of matches.
      for (std::size_t k = 0; k < it->second.size(); ++k)
        v[i + k] = std::max(v[i + k], it->second[k]);
    }
  }
  std::vector<std::size_t> points;
  // v[i + 1] lies between word characters i − 1 and i.
  for (std::size_t i = 1; i < word.size(); ++i) {
    // Odd values allow a break and even ones forbid it. With minimums of 2 and 3, an 11-letter
    // word can break only after 2 to 8 characters.
    if (v[i + 1] % 2 == 1 && static_cast<int>(i) >= left &&
        static_cast<int>(word.size() - i) >= right) {
      points.push_back(i);
    }
  }
  return points;
}

TEST(Hyphenation, PatternLanguagesAgreeWithTheirDictionaries) {
  struct Language {
    std::string code, file;
    std::vector<std::string> words;  // as written; compared through their lower-case forms
  };
  const std::vector<Language> languages = {
      {"cs", "hyph_cs_CZ.dic", {"po\u010D\u00EDta\u010D", "N\u00E1dra\u017E\u00ED", "republika"}},
      {"nl", "hyph_nl_NL.dic", {"bibliotheek", "Ontwikkeling", "vrijheid"}},
      {"en", "hyph_en_US.dic", {"hyphenation", "Dictionary", "computer"}},
      {"fr", "hyph_fr.dic", {"\u00C9quipement", "biblioth\u00E8que", "ordinateur"}},
      {"de", "hyph_de_DE.dic", {"Kartoffel", "Wohnungen", "\u00FCbermorgen"}},
      {"hu",
       "hyph_hu_HU.dic",
       {"kalap\u00E1cs", "K\u00F6nyvt\u00E1r", "sz\u00E1m\u00EDt\u00F3g\u00E9p"}},
      {"it", "hyph_it_IT.dic", {"bicicletta", "Universit\u00E0", "ragazzo"}},
      {"pl", "hyph_pl_PL.dic", {"komputer", "ksi\u0105\u017Cka", "Biblioteka"}},
      {"sk", "hyph_sk_SK.dic", {"po\u010D\u00EDta\u010D", "kniha", "Republika"}},
      {"es", "hyph_es_ES.dic", {"biblioteca", "ordenador", "\u00D1and\u00FAes"}},
  };
  for (const Language& lang : languages) {
    const Patterns p = read_patterns(lang.file);
    // A dictionary that cannot be read gives no patterns; stopping here reports the file and not a
    // list of wrong syllables.
    ASSERT_FALSE(p.levels.back().empty()) << lang.file;
    const std::uint8_t index = hyphenation_language(lang.code);
    std::size_t points_seen = 0;
    for (const std::string& word : lang.words) {
      SCOPED_TRACE(lang.code + " " + word);
      std::u32string chars = decode(word);
      std::u32string lower = chars;
      for (char32_t& c : lower) {
        // Lowers ASCII and Latin-1 capitals, both 32 below their small letters: É (U+00C9) becomes
        // U+00E9. U+00D7 is skipped because it is the multiplication sign. The character count
        // stays the same, so points found in the lowered word hold for the original.
        if (c < 0x80 ? (c >= 'A' && c <= 'Z') : (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 32;
      }
      // A first level splits compounds; these words have no split there, so the syllable
      // patterns of the last level decide alone.
      if (p.levels.size() > 1) {
        // Minimums of 1 let any split of the first level show. A word that had one would need both
        // levels combined, which this comparison does not do.
        ASSERT_TRUE(liang(p.levels.front(), lower, 1, 1).empty());
      }
      const std::vector<std::size_t> points = liang(p.levels.back(), lower, p.left, p.right);
      std::vector<Syllable> want;
      std::size_t start_char = 0;
      // Turns a character position into a byte offset of the word as written: in "Équipement"
      // position 2 is byte 3, because É takes two bytes.
      const auto byte_of = [&](std::size_t ch) { return encode(chars.substr(0, ch)).size(); };
      for (std::size_t q : points) {
        // Syllables are a byte offset and a byte length, and follow one another without gaps.
        want.push_back({byte_of(start_char), byte_of(q) - byte_of(start_char)});
        start_char = q;
      }
      // The rest of the word after the last point. Without points this is the whole word, so the
      // list is never empty.
      want.push_back({byte_of(start_char), word.size() - byte_of(start_char)});
      EXPECT_EQ(collect_syllables(word, index), want);
      points_seen += points.size();
    }
    // Without this, a language whose words had no points at all would pass by comparing unbroken
    // words with each other.
    EXPECT_GT(points_seen, 0u) << lang.code;
  }
}

TEST(Hyphenation, WordsWithoutPoints) {
  const std::uint8_t en = hyphenation_language("en");
  const std::uint8_t cs = hyphenation_language("cs");
  const std::string word = "hyphenation";
  // A word that cannot be divided comes back as one syllable spanning all its bytes, not as an
  // empty list.
  const std::vector<Syllable> whole = {{0, word.size()}};
  EXPECT_EQ(collect_syllables(word, no_pattern_language), whole);
  // An index that belongs to no language is treated like no_pattern_language.
  EXPECT_EQ(collect_syllables(word, 77), whole);
  // Empty text has no syllables at all, not one of length zero.
  EXPECT_TRUE(collect_syllables("", en).empty());
  EXPECT_EQ(collect_syllables("a", en), (std::vector<Syllable>{{0, 1}}));
  // A character the Czech dictionary's ISO 8859-2 cannot hold.
  const std::string mixed = "po\u010D\u00EDta\u010D\u6587";
  // A single character outside the charset leaves the whole word unbroken, even the part before it
  // that could have been divided.
  EXPECT_EQ(collect_syllables(mixed, cs), (std::vector<Syllable>{{0, mixed.size()}}));
  // Longer than the engine takes.
  std::string long_word;
  // Builds a word of 240 letters that has break points by its patterns, so its length alone keeps
  // it whole.
  for (int i = 0; i < 40; ++i) long_word += "hyphen";
  EXPECT_EQ(collect_syllables(long_word, en), (std::vector<Syllable>{{0, long_word.size()}}));
  // Hungarian "asszonnyal" breaks only with changed spellings (asz-szony-nyal): none is taken.
  const std::string hu = "asszonnyal";
  EXPECT_EQ(collect_syllables(hu, hyphenation_language("hu")),
            (std::vector<Syllable>{{0, hu.size()}}));
  // Capitals fold to the patterns' lower case: the same points either way.
  EXPECT_EQ(collect_syllables("HYPHENATION", en), collect_syllables("hyphenation", en));
  // Makes sure that the two equal results above are really divided words and not both left whole.
  EXPECT_GT(collect_syllables("HYPHENATION", en).size(), 1u);
}

}  // namespace
}  // namespace text
