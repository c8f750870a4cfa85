/*
 * Pins the base64 encoder and decoder to fixed texts, to each other and to exact error kinds.
 * Known pairs are run in both directions, growing byte strings go out and back, and malformed
 * texts must be refused with one particular error. The decoder takes canonical text only, so each
 * accepted text here encodes back to itself.
 */
#include "base/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace base {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(Base64, EncodesWithPadding) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* text;
  };
  const Case cases[] = {
      {bytes_of(""), ""},
      {bytes_of("f"), "Zg=="},
      {bytes_of("fo"), "Zm8="},
      {bytes_of("foo"), "Zm9v"},
      {bytes_of("foob"), "Zm9vYg=="},
      {bytes_of("fooba"), "Zm9vYmE="},
      {bytes_of("foobar"), "Zm9vYmFy"},
      {{0x10, 0x00}, "EAA="},        // the empty coverage bitmap's block
      {{0x20, 0x00, 0xff}, "IAD/"},  // a 2 x 1 bitmap of 0 and 255
      {{0xfb, 0xff, 0xbf}, "+/+/"},  // both non-letter characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(encode_base64(c.bytes), c.text);
    auto decoded = decode_base64(c.text);
    // The assertion ends the test on a refused text, so the dereference below has a value to read.
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, c.bytes);
  }
}

TEST(Base64, EveryByteValueAndLengthRoundTrips) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 300; ++i) {
    std::string text = encode_base64(bytes);
    // Each started group of three bytes takes four characters: 0 bytes give 0, 1 to 3 give 4, and
    // 4 give 8.
    ASSERT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    auto back = decode_base64(text);
    ASSERT_TRUE(back) << text;
    ASSERT_EQ(*back, bytes);
    // Appending after the checks makes the first round test the empty input. The step 7 shares no
    // factor with 256, so the first 256 values all differ.
    bytes.push_back(static_cast<std::uint8_t>(i * 7 + 3));
  }
}

TEST(Base64, StrictDecoderRefusesNonCanonicalText) {
  struct Case {
    // A std::string holds the case with an embedded zero byte, which a plain C string would cut
    // short.
    std::string text;
    Base64Error error;
  };
  // Length is judged first: "EAA=" plus a line break has five characters and gives BadLength,
  // while "EAA" plus one has four and gives BadCharacter.
  const Case cases[] = {
      {"EAA", Base64Error::BadLength},      // padding missing
      {"EAA==", Base64Error::BadLength},    // one "=" too many
      {"EAA=\n", Base64Error::BadLength},   // trailing line break
      {"EA A", Base64Error::BadCharacter},  // white space
      {"EAA\n", Base64Error::BadCharacter},
      {"-_8=", Base64Error::BadCharacter},  // URL-safe alphabet
      {"Zm9v\xc3\xa9==", Base64Error::BadCharacter},
      {std::string("Zm\0v", 4), Base64Error::BadCharacter},
      {"EA=A", Base64Error::BadPadding},      // "=" inside the text
      {"Zg==Zm8=", Base64Error::BadPadding},  // two padded groups joined
      {"E===", Base64Error::BadPadding},      // a group of six bits
      {"====", Base64Error::BadPadding},
      {"EAA=====", Base64Error::BadPadding},
      {"EB==", Base64Error::TrailingBits},  // low four bits of B set
      {"Zh==", Base64Error::TrailingBits},
      {"EAB=", Base64Error::TrailingBits},  // low two bits of B set
      {"Zm9=", Base64Error::TrailingBits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto result = decode_base64(c.text);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.error);
  }
}

TEST(Base64, ErrorMessages) {
  EXPECT_EQ(message(Base64Error::BadLength), "base64 length is not a multiple of four");
  EXPECT_EQ(message(Base64Error::BadCharacter),
            "base64 text holds a character outside the alphabet");
  EXPECT_EQ(message(Base64Error::BadPadding), "base64 padding is misplaced");
  EXPECT_EQ(message(Base64Error::TrailingBits), "base64 text has set bits after its last byte");
}

}  // namespace
}  // namespace base
