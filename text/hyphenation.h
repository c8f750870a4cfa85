// Hyphenation points of single words: Romanian by its syllabification rules, ten languages by
// Liang's patterns (libhyphen over the dictionaries in /usr/share/hyphen, read on first use and
// kept for the life of the process), every other language none. Pure functions over the word;
// a dictionary that cannot be read gives no points, never an error. Safe on any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace text {

// The pattern language of a lower-cased two-letter language subtag: cs 0, nl 1, en 2, fr 3,
// de 4, hu 5, it 6, pl 7, sk 8, es 9; anything else (other codes, other lengths)
// no_pattern_language.
inline constexpr std::uint8_t no_pattern_language = 255;
std::uint8_t hyphenation_language(std::string_view subtag);

// One piece of a word: a byte slice of the word as written.
struct Syllable {
  std::uint64_t start = 0;
  std::uint64_t length = 0;
  friend bool operator==(const Syllable&, const Syllable&) = default;
};

// The syllables the pattern engine finds in the word (UTF-8), in order; together they cover the
// word. The dictionary sees the word lower-cased (full Unicode mapping) and in its own
// encoding, and its points are mapped back onto the characters as written. A word without
// points, one the dictionary's encoding cannot hold, an unknown language and an unreadable
// dictionary all give one syllable: the whole word (none for an empty word). Points at which
// the patterns ask for a changed spelling (Hungarian "ssz" → "sz-sz") are not taken: the
// layout can only break the text as it stands.
std::vector<Syllable> collect_syllables(std::string_view word, std::uint8_t language);

// The characters of a word given as (byte position, character) pairs.
std::vector<char32_t> item_chars(std::span<const std::pair<std::uint64_t, char32_t>> word);

// A unit of the Romanian rules: one character, or "ch" / "gh" as one consonant.
struct SyllableUnit {
  std::uint64_t start = 0;   // index of its first character in the word
  std::uint64_t length = 1;  // 1 or 2 characters
  bool vowel = false;
};

// The Romanian break positions of a word: character indices before which it may be
// hyphenated, ascending.
std::vector<std::uint64_t> romanian_hyphen_points(std::span<const char32_t> word);

// The characters of units[index] as UTF-8; empty when the index or the unit lies outside.
std::string chars_to_string(std::span<const char32_t> chars, std::span<const SyllableUnit> units,
                            std::size_t index);

}  // namespace text
