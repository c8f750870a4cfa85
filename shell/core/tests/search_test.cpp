#include "shell/core/search.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(Search, ScoreTable) {
  struct Case {
    const char* query;
    const char* primary;
    const char* secondary;
    std::optional<std::uint32_t> score;
  };
  const Case cases[] = {
      {"crop", "Crop and straighten", "", 5},
      {"str", "Crop and straighten", "", 3},
      {"ight", "Crop and straighten", "", 2},
      {"b w", "Black and white", "", 6},
      {"  crop  ", "Crop and straighten", "", 5},  // the bonus compares the trimmed query
      {"tone", "Crop", "Tone curve and colour", 1},
      {"crop tone", "Crop", "tone", 3 + 1},
      {"crop zebra", "Crop and straighten", "", std::nullopt},
      {"", "Crop", "", std::nullopt},
      {" \t\u3000 ", "Crop", "", std::nullopt},
      {"Élő", "elo", "", 5},
      {"elo", "ÉLŐ", "", 5},
      {"Straße", "strasse", "", std::nullopt},
      {"straße", "STRASSE", "", std::nullopt},
      {"a-b", "a-b test", "", 2 + 2},  // punctuation never begins a word match
      {"ab", "x-ab", "", 3},
      {"şţ", "ȘȚ", "", 5},
      {"æ", "Æble", "", 5},
      {"i", "İstanbul", "", 5},  // İ lower-cases to i and a combining dot
      // A word inside another one first, then at a word's start further on.
      {"ab", "xab ab", "", 3},
      {"ab", "xab yab", "", 2},
      {"ab", "éab", "", 2},  // after an accented letter: inside a word
      {"ab", "·ab", "", 3},  // after punctuation beyond ASCII: a word's start
      {"ab",
       "x\xff"
       "ab",
       "", 3},  // after a bad byte
      {"ab", "x1ab", "", 2},
      {"wh", "Crop", "Black and WHITE", 1},
      {"crop wh", "CROP TO A WHITE BORDER, NOT ÉLŐ", "", 6},
      {"crop wh", "Crop", "the horizon", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(search_match_score(c.query, c.primary, c.secondary), c.score)
        << c.query << " / " << c.primary;
  }
}

TEST(Search, FoldTable) {
  EXPECT_EQ(fold_for_search("ÀÁÂÃÄÅĂĄ çćč ď ÈÉÊËĘĚ ÌÍÎÏ ĹĽŁ ÑŃŇ ÒÓÔÕÖØŐ Ř ŚŞŠȘ ŢŤȚ ÙÚÛÜŮŰ ÝŸ ŹŻŽ"),
            "aaaaaaaa ccc d eeeeee iiii lll nnn ooooooo r ssss ttt uuuuuu yy zzz");
  EXPECT_EQ(fold_for_search("× æ ß ð þ ğ ı"), "× æ ß ð þ ğ ı");
  EXPECT_EQ(fold_for_search("İ"), "i\u0307");
  EXPECT_EQ(fold_for_search("a\xff"), "a\uFFFD");
  // Eight bytes at a time: every place of the letters next to A-Z, an accent and a bad byte
  // in a run must fold as it does on its own.
  const std::string mixed = "@AZ[`az{ ÉLŐ Straße \xff ABCDEFGHIJKLMNOPQRSTUVWXYZ İ";
  const std::string folded = "@az[`az{ elo straße \uFFFD abcdefghijklmnopqrstuvwxyz i\u0307";
  EXPECT_EQ(fold_for_search(mixed), folded);
  for (std::size_t shift = 0; shift < 9; ++shift) {
    const std::string lead(shift, 'Q');
    EXPECT_EQ(fold_for_search(lead + mixed), std::string(shift, 'q') + folded) << shift;
  }
}

TEST(Search, OneThreadScoresManyEntriesAgainstChangingQueries) {
  // The folds of one call must not leak into the next one's, whether the query is the same
  // or not, and a longer entry after a short one must not read what the short one left.
  EXPECT_EQ(search_match_score("crop", "a much longer title about a crop of a photo", ""), 3u);
  EXPECT_EQ(search_match_score("crop", "cr", "op"), std::nullopt);
  EXPECT_EQ(search_match_score("tone", "Crop", "Tone curve"), 1u);
  EXPECT_EQ(search_match_score("tone", "Crop", ""), std::nullopt);
  EXPECT_EQ(search_match_score("crop", "Crop", ""), 5u);
}

}  // namespace
}  // namespace shell
