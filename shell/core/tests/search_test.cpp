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
}

}  // namespace
}  // namespace shell
