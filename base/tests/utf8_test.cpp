#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <initializer_list>
#include <string_view>
#include <vector>

#include "base/utf8.h"

namespace {

// Every code point against ICU's White_Space property: the table is short and easy to get
// wrong by one (U+180E left the set in Unicode 6.3, U+200B was never in it).
TEST(Utf8, WhiteSpaceIsUnicodesProperty) {
  std::vector<char32_t> differ;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const bool icu = u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE) != 0;
    if (icu != base::is_unicode_white_space(c)) differ.push_back(c);
  }
  EXPECT_TRUE(differ.empty()) << "first difference at U+" << std::hex
                              << static_cast<unsigned>(differ.empty() ? 0 : differ.front());
  static_assert(base::is_unicode_white_space(0x3000) && !base::is_unicode_white_space(0x200B));
}

TEST(Utf8, TrimmingStopsAtTheFirstAndLastCharacterThatIsNotWhiteSpace) {
  struct Case {
    std::string_view text, trimmed;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"", ""},
           {" \t\n", ""},
           {"\u00A0 1 000 \u3000", "1 000"},    // no-break and ideographic spaces
           {"\u200Bx\u200B", "\u200Bx\u200B"},  // zero width spaces are kept
           {"\u0085a\u2029", "a"},              // next line, paragraph separator
           {" \xc2", "\xc2"},                   // a cut-off sequence is not white space
       }) {
    EXPECT_EQ(base::trim_unicode_white_space(c.text), c.trimmed) << c.text;
  }
}

}  // namespace
