// UTF-8 handling under the character limits: ill-formed bytes never pass into stored text.
#include "catalog/text.h"

#include <gtest/gtest.h>

#include <string>

namespace photo_app::catalog {
namespace {

constexpr const char* fffd = "\xef\xbf\xbd";

TEST(Text, IllFormedSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string input;
    std::string expected;
    std::size_t chars;
  };
  const Case cases[] = {
      {"plain", "plain", 5},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", 1},                      // four bytes, one character
      {"\x80", fffd, 1},                                                // stray continuation byte
      {"\xc0\xaf", std::string(fffd) + fffd, 2},                        // overlong "/"
      {"\xed\xa0\x80", std::string(fffd) + fffd + fffd, 3},             // surrogate
      {"\xf4\x90\x80\x80", std::string(fffd) + fffd + fffd + fffd, 4},  // above U+10FFFF
      {"a\xe2\x82", std::string("a") + fffd + fffd, 3},                 // cut off at the end
      {"\xe2\x82"
       "a",
       std::string(fffd) + fffd + "a", 3},
      {std::string("\0b", 2), std::string("\0b", 2), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(to_valid_utf8(c.input), c.expected);
    EXPECT_EQ(count_chars(c.input), c.chars);
    EXPECT_EQ(truncate_chars(c.input, 100), c.expected);
  }
  EXPECT_EQ(truncate_chars("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xc3\xa9");
  EXPECT_EQ(truncate_chars("abc", 0), "");
}

TEST(Text, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trim_white_space("\xe3\x80\x80\t a b \xe2\x80\xa8"), "a b");  // ideographic, line sep.
  EXPECT_EQ(trim_white_space("\xe2\x80\x8b"
                             "a"),
            "\xe2\x80\x8b"
            "a");  // zero width space is not
  EXPECT_EQ(trim_white_space("   "), "");
}

}  // namespace
}  // namespace photo_app::catalog
