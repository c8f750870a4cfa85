/*
 * Tests the pull reader for JSON tokens, the tree parser built on the same grammar, and the
 * helpers that skip, measure or convert values. Texts go through the token loop in read_all or
 * through single next and peek calls, and many go through parse as well, so that both routes agree
 * on what they accept and where they fail. ReaderOptions changes one rule at a time: byte order
 * mark, depth, duplicate members or bad scalars. Calls on one Reader depend on their order, since
 * each next moves the position and depth that later lines check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/json/parse.h"
#include "base/json/reader.h"
#include "base/json/write.h"

namespace base::json {
namespace {

// Reads every token of `text`; the first error, if any.
std::optional<ReadError> read_all(std::string_view text, const ReaderOptions& options = {}) {
  // The loop stops at the first error or at End. It has to look for End itself, because next keeps
  // returning that token once the text is used up.
  Reader r(text, options);
  while (true) {
    auto e = r.next();
    if (!e) return e.error();
    if (e->token == Token::End) return std::nullopt;
  }
}

// The brackets balance, so nested_arrays(2) is "[[]]" and depth is the one thing that can make the
// text fail.
std::string nested_arrays(int levels) {
  return std::string(static_cast<std::size_t>(levels), '[') +
         std::string(static_cast<std::size_t>(levels), ']');
}

TEST(JsonReader, AcceptsStrictJson) {
  // The last two numbers show that size alone is no error: 1e-400 underflows and the thirty-digit
  // integer exceeds 64 bits, yet both are read. The string cases include a raw DEL byte, which
  // needs no escape, unlike the control characters below 0x20.
  const char* accepted[] = {
      "{}",
      "[]",
      " \t\r\n{} \r\n\t ",
      "0",
      "-0",
      "-0.0",
      "1.5e+3",
      "1E5",
      "2e-5",
      "null",
      "true",
      "false",
      R"("")",
      R"("\"\\\/\b\f\n\r\t")",
      R"("\u00e9\uD83D\uDE00\u0000")",
      "\"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \x7f\"",
      R"([1,[2,{"a":[]}],{"b":{}}])",
      R"({"":0,"a b":[null]})",
      "1e-400",
      "123456789012345678901234567890",
  };
  for (const char* text : accepted) {
    SCOPED_TRACE(text);
    const auto err = read_all(text);
    EXPECT_FALSE(err.has_value()) << err->message();
    EXPECT_TRUE(parse(text).has_value());
  }
}

// Offsets count bytes from 0. A malformed or cut number is reported at its first character, a bad
// escape at its backslash, and a bad byte at itself. A literal that goes wrong is reported at its
// start, but one cut off by the end of the text at that end: "trux" gives 0 and "nul" gives 3.
TEST(JsonReader, RejectsWithKindAndPosition) {
  struct Case {
    std::string text;
    ErrorKind kind;
    std::size_t offset;
  };
  // Some kinds depend on how far a token got. In "0x10" the 0 is already a whole number, so the x
  // is a trailing character at offset 1, while "-Infinity" fails as a number because the minus
  // sign has begun one.
  const Case cases[] = {
      {"", ErrorKind::EndOfInput, 0},
      {"  \n ", ErrorKind::EndOfInput, 4},
      {"\xef\xbb\xbf{}", ErrorKind::ByteOrderMark, 0},
      {"{} x", ErrorKind::TrailingCharacters, 3},
      {"{}{}", ErrorKind::TrailingCharacters, 2},
      {"[1]]", ErrorKind::TrailingCharacters, 3},
      {"[1,]", ErrorKind::TrailingComma, 3},
      {R"({"a":1,})", ErrorKind::TrailingComma, 7},
      {"{,}", ErrorKind::ExpectedKey, 1},
      {"{a:1}", ErrorKind::ExpectedKey, 1},
      {R"({"a" 1})", ErrorKind::ExpectedColon, 5},
      {R"({"a":1 "b":2})", ErrorKind::ExpectedCommaOrBrace, 7},
      {"[1 2]", ErrorKind::ExpectedCommaOrBracket, 3},
      {"[1,2", ErrorKind::EndOfInput, 4},
      {R"({"a":)", ErrorKind::EndOfInput, 5},
      {"'a'", ErrorKind::ExpectedValue, 0},
      {"/* c */ {}", ErrorKind::ExpectedValue, 0},
      {"NaN", ErrorKind::ExpectedValue, 0},
      {"Infinity", ErrorKind::ExpectedValue, 0},
      {"-Infinity", ErrorKind::InvalidNumber, 0},
      {"[.5]", ErrorKind::ExpectedValue, 1},
      {"+1", ErrorKind::ExpectedValue, 0},
      {"True", ErrorKind::ExpectedValue, 0},
      {"trux", ErrorKind::InvalidLiteral, 0},
      {"nul", ErrorKind::EndOfInput, 3},
      // Numbers.
      {"01", ErrorKind::LeadingZero, 0},
      {"[-01]", ErrorKind::LeadingZero, 1},
      {"00", ErrorKind::LeadingZero, 0},
      {"1.", ErrorKind::EndOfInput, 0},
      {"[1.]", ErrorKind::InvalidNumber, 1},
      {"1.e5", ErrorKind::InvalidNumber, 0},
      {"-", ErrorKind::EndOfInput, 0},
      {"-a", ErrorKind::InvalidNumber, 0},
      {"[1e]", ErrorKind::InvalidNumber, 1},
      {"1e+", ErrorKind::EndOfInput, 0},
      {"0x10", ErrorKind::TrailingCharacters, 1},
      {"1e400", ErrorKind::NumberOutOfRange, 0},
      {"[-1.8e308]", ErrorKind::NumberOutOfRange, 1},
      {std::string(400, '9'), ErrorKind::NumberOutOfRange, 0},
      // Strings.
      {R"("abc)", ErrorKind::EndOfInput, 4},
      {R"(["\x"])", ErrorKind::InvalidEscape, 2},
      {R"("\u12g4")", ErrorKind::InvalidEscape, 1},
      {R"("\U0041")", ErrorKind::InvalidEscape, 1},
      {"\"\\", ErrorKind::EndOfInput, 2},
      {R"("\ud800")", ErrorKind::LoneSurrogate, 1},
      {R"("\udc00")", ErrorKind::LoneSurrogate, 1},
      {R"("a\ud800x")", ErrorKind::LoneSurrogate, 2},
      {R"("\ud800\u0041")", ErrorKind::LoneSurrogate, 1},
      {R"("\ud800\ud800")", ErrorKind::LoneSurrogate, 1},
      {"\"\x01\"", ErrorKind::ControlCharacter, 1},
      {"\"tab\there\"", ErrorKind::ControlCharacter, 4},
      {"\"a\nb\"", ErrorKind::ControlCharacter, 2},
      {"\"\xff\"", ErrorKind::InvalidUtf8, 1},
      {"\"\xc0\xaf\"", ErrorKind::InvalidUtf8, 1},          // overlong "/"
      {"\"\xed\xa0\x80\"", ErrorKind::InvalidUtf8, 1},      // an encoded surrogate
      {"\"\xf4\x90\x80\x80\"", ErrorKind::InvalidUtf8, 1},  // above U+10FFFF
      {"\"\xc3\"", ErrorKind::InvalidUtf8, 1},              // cut short
      {"\"\xe2\x82\"", ErrorKind::InvalidUtf8, 1},
      {"[\xc3\xa9]", ErrorKind::ExpectedValue, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto err = read_all(c.text);
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(err->kind, c.kind) << err->message();
    EXPECT_EQ(err->pos.offset, c.offset) << err->message();
    const auto parsed = parse(c.text);
    ASSERT_FALSE(parsed.has_value());
    // The tree parser must hand on the reader's error unchanged, position included, so callers can
    // switch between the two without seeing other diagnostics.
    EXPECT_EQ(parsed.error(), *err);
  }
}

TEST(JsonReader, ByteOrderMarkCanBeSkipped) {
  ReaderOptions options;
  options.allow_bom = true;
  const auto v = parse("\xef\xbb\xbf{\"a\":1}", options);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(*v, Value(Object{{"a", 1u}}));
  // Only at the very start, and only once.
  EXPECT_EQ(read_all("\xef\xbb\xbf\xef\xbb\xbf{}", options)->kind, ErrorKind::ExpectedValue);
  // The leading space already puts the mark past the start, so the option no longer applies and
  // the mark is taken for a bad value.
  EXPECT_EQ(read_all(" \xef\xbb\xbf{}", options)->kind, ErrorKind::ExpectedValue);
}

TEST(JsonReader, ErrorsCarryLineAndColumn) {
  const auto err = read_all("{\n  \"a\": 1,\n  \"b\": [tru e]\n}");
  ASSERT_TRUE(err.has_value());
  EXPECT_EQ(err->kind, ErrorKind::InvalidLiteral);
  // Lines and columns count from 1. On the third line two spaces, the key, the colon, a space and
  // the bracket fill columns 1 to 8, so the literal starts at 9; the error points there and not at
  // the space that breaks it off.
  EXPECT_EQ(err->pos.line, 3u);
  EXPECT_EQ(err->pos.column, 9u);
  EXPECT_EQ(err->message(), "invalid literal at line 3 column 9");
  const auto trailing = read_all("{}\r\n\n  x");
  EXPECT_EQ(trailing->kind, ErrorKind::TrailingCharacters);
  EXPECT_EQ(trailing->pos.line, 3u);
  EXPECT_EQ(trailing->pos.column, 3u);
}

TEST(JsonReader, DepthLimitAtAndOver) {
  // Default: 127 levels read, the 128th fails where it opens.
  EXPECT_FALSE(read_all(nested_arrays(127)).has_value());
  const auto over = read_all(nested_arrays(128));
  ASSERT_TRUE(over.has_value());
  EXPECT_EQ(over->kind, ErrorKind::DepthLimit);
  // The 128th bracket has offset 127 counted from 0 and column 128 counted from 1, so the two
  // numbers differ by one for the same byte.
  EXPECT_EQ(over->pos.offset, 127u);
  EXPECT_EQ(over->message(), "recursion limit exceeded at line 1 column 128");

  ReaderOptions three;
  three.max_depth = 3;
  // Objects and arrays share one depth count: object, array, object makes exactly three. The next
  // text opens a fourth level with the bracket at offset 11.
  EXPECT_FALSE(read_all(R"({"a":[{}]})", three).has_value());
  const auto deep = read_all(R"({"a":[{"b":[]}]})", three);
  ASSERT_TRUE(deep.has_value());
  EXPECT_EQ(deep->kind, ErrorKind::DepthLimit);
  EXPECT_EQ(deep->pos.offset, 11u);
  // A scalar adds no level, so a number inside three arrays still fits a limit of three.
  EXPECT_EQ(parse(R"([[[1]]])", three).has_value(), true);
  EXPECT_EQ(parse(R"([[[[1]]]])", three).error().kind, ErrorKind::DepthLimit);
}

TEST(JsonReader, DuplicateMembersReportedWithPosition) {
  const std::string text = "{\"a\": 1,\n \"b\": {\"a\": 2},\n \"a\": 3}";
  ReaderOptions strict;
  strict.reject_duplicate_members = true;
  const auto err = read_all(text, strict);
  ASSERT_TRUE(err.has_value());
  EXPECT_EQ(err->kind, ErrorKind::DuplicateMember);
  EXPECT_EQ(err->detail, "a");
  EXPECT_EQ(err->pos.line, 3u);
  EXPECT_EQ(err->pos.column, 2u);
  EXPECT_EQ(err->message(), "duplicate member: a at line 3 column 2");
  // Keys are compared after unescaping.
  EXPECT_EQ(read_all(R"({"a":1,"\u0061":2})", strict)->kind, ErrorKind::DuplicateMember);
  // The same key in sibling and nested objects is no duplicate.
  EXPECT_FALSE(read_all(R"([{"a":1},{"a":{"a":2}}])", strict).has_value());

  // By default a repeated key keeps its first place and takes its last value.
  const auto v = parse(text);
  ASSERT_TRUE(v.has_value());
  const Object& o = v->as_object();
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[0].key, "a");
  EXPECT_EQ(o[0].value, Value(3u));
  EXPECT_EQ(o[1].key, "b");
}

// Integers that fit 64 bits are Unsigned, or Signed when they carry a minus sign, "-0" included. A
// larger integer turns into Float but keeps integer_literal true, whereas a fraction or exponent
// makes it false even for a whole value such as 1e0.
TEST(JsonReader, NumberKindsAndWidths) {
  struct Case {
    const char* text;
    NumberKind kind;
    bool integer_literal;
    double f;
  };
  const Case cases[] = {
      {"0", NumberKind::Unsigned, true, 0},
      {"18446744073709551615", NumberKind::Unsigned, true, 18446744073709551615.0},
      {"18446744073709551616", NumberKind::Float, true, 18446744073709551616.0},
      {"-9223372036854775808", NumberKind::Signed, true, -9223372036854775808.0},
      {"-9223372036854775809", NumberKind::Float, true, -9223372036854775809.0},
      {"-0", NumberKind::Signed, true, -0.0},
      {"1.0", NumberKind::Float, false, 1.0},
      {"1e0", NumberKind::Float, false, 1.0},
      {"-2.5E-3", NumberKind::Float, false, -0.0025},
      {"1e39", NumberKind::Float, false, 1e39},
      {"-1e-400", NumberKind::Float, false, -0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Reader r(c.text);
    auto e = r.next();
    ASSERT_TRUE(e.has_value()) << e.error().message();
    ASSERT_EQ(e->token, Token::Number);
    EXPECT_EQ(e->text, c.text);
    EXPECT_EQ(e->number.kind, c.kind);
    EXPECT_EQ(e->number.integer_literal, c.integer_literal);
    EXPECT_EQ(e->number.f, c.f);
    // Negative zero compares equal to zero, so the sign needs its own check; "-0" and the
    // underflowing "-1e-400" depend on it.
    EXPECT_EQ(std::signbit(e->number.f), std::signbit(c.f));
  }
  // An empty optional means that the number does not fit the type or was not written as an
  // integer. So 256 is refused for 8 bits but taken for 32, and 1.0 is refused at every width.
  struct Width {
    const char* text;
    std::optional<std::uint8_t> u8;
    std::optional<std::uint32_t> u32;
    std::optional<std::int64_t> i64;
  };
  const Width widths[] = {
      {"255", 255, 255u, 255},
      {"256", std::nullopt, 256u, 256},
      {"4294967295", std::nullopt, 4294967295u, 4294967295},
      {"4294967296", std::nullopt, std::nullopt, 4294967296},
      {"-1", std::nullopt, std::nullopt, -1},
      {"1.0", std::nullopt, std::nullopt, std::nullopt},
      {"1e0", std::nullopt, std::nullopt, std::nullopt},
      {"18446744073709551615", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Width& w : widths) {
    SCOPED_TRACE(w.text);
    Reader r(w.text);
    // The Number is copied out because the result of next is a temporary that ends with this
    // statement.
    const Number n = r.next()->number;
    EXPECT_EQ(integer_as<std::uint8_t>(n), w.u8);
    EXPECT_EQ(integer_as<std::uint32_t>(n), w.u32);
    EXPECT_EQ(integer_as<std::int64_t>(n), w.i64);
    // The same conversions must hold for a number stored in a tree, so parsing may not lose the
    // difference between 1 and 1.0.
    const Value v = parse(w.text).value();
    EXPECT_EQ(integer_as<std::uint8_t>(v), w.u8);
    EXPECT_EQ(integer_as<std::uint32_t>(v), w.u32);
    EXPECT_EQ(integer_as<std::int64_t>(v), w.i64);
  }
  Reader r("[18446744073709551615,-9223372036854775808]");
  ASSERT_TRUE(r.next().has_value());
  // Both extremes are read from the integer fields, since a double cannot hold 2^64 - 1 exactly
  // and would round it to 2^64.
  EXPECT_EQ(r.next()->number.u, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(r.next()->number.i, std::numeric_limits<std::int64_t>::min());
}

TEST(JsonReader, TokensCarryPositionsAndUnescapedText) {
  Reader r("{\n  \"k\\u00e9y\": [\"a\\nb\", true, null]\n}");
  struct Want {
    Token token;
    std::size_t line, column;
    const char* text;
  };
  const Want want[] = {
      {Token::BeginObject, 1, 1, ""}, {Token::Key, 2, 3, "k\xc3\xa9y"},
      {Token::BeginArray, 2, 15, ""}, {Token::String, 2, 16, "a\nb"},
      {Token::Bool, 2, 24, ""},       {Token::Null, 2, 30, ""},
      {Token::EndArray, 2, 34, ""},   {Token::EndObject, 3, 1, ""},
      {Token::End, 3, 2, ""},
  };
  for (const Want& w : want) {
    auto e = r.next();
    ASSERT_TRUE(e.has_value()) << e.error().message();
    EXPECT_EQ(e->token, w.token);
    EXPECT_EQ(e->pos.line, w.line);
    EXPECT_EQ(e->pos.column, w.column);
    // The other tokens have no text to compare, and the empty strings in their rows are only
    // fillers.
    if (w.token == Token::Key || w.token == Token::String) {
      EXPECT_EQ(e->text, w.text);
    }
  }
  EXPECT_EQ(r.next()->token, Token::End);  // stays at the end
}

TEST(JsonReader, PeekDoesNotConsume) {
  Reader r(" [ 1 ,\n 2 ]");
  EXPECT_EQ(r.peek()->token, Token::BeginArray);
  // A peek leaves depth and position as they were, even though finding the bracket meant looking
  // past the leading space.
  EXPECT_EQ(r.depth(), 0u);
  EXPECT_EQ(r.position().offset, 0u);
  EXPECT_EQ(r.next()->token, Token::BeginArray);
  EXPECT_EQ(r.depth(), 1u);
  EXPECT_EQ(r.peek()->number.u, 1u);
  EXPECT_EQ(r.peek()->number.u, 1u);
  EXPECT_EQ(r.next()->number.u, 1u);
  const auto two = r.peek();
  EXPECT_EQ(two->pos.line, 2u);
  EXPECT_EQ(r.position().line, 1u);
  EXPECT_EQ(r.next()->number.u, 2u);
  EXPECT_EQ(r.position().line, 2u);
  EXPECT_EQ(r.next()->token, Token::EndArray);
  EXPECT_EQ(r.next()->token, Token::End);
}

TEST(JsonReader, ErrorsAreSticky) {
  Reader r("[1,]");
  ASSERT_TRUE(r.next().has_value());
  // The two calls take the bracket and the 1, so the error appears on the third, when the closing
  // bracket follows the comma.
  ASSERT_TRUE(r.next().has_value());
  const auto first = r.next();
  ASSERT_FALSE(first.has_value());
  // After a failure the reader does not resume behind the bad text: next and peek both repeat the
  // same error.
  EXPECT_EQ(r.next().error(), first.error());
  EXPECT_EQ(r.peek().error(), first.error());
}

TEST(JsonReader, SkipValue) {
  ReaderOptions three;
  three.max_depth = 3;
  // The value of "skip" nests five arrays and an object inside the outer object, seven levels in
  // all, well over the limit of three used here.
  const std::string text = R"({"skip":[[[[[{"x":"\u0041"}]]]]],"keep":7})";
  {
    Reader r(text, three);
    ASSERT_EQ(r.next()->token, Token::BeginObject);
    ASSERT_EQ(r.next()->text, "skip");
    // The key has to be read first, since the skip takes the value that comes next. Afterwards the
    // depth is back to that of the enclosing object.
    ASSERT_TRUE(r.skip_value(SkipDepth::Unlimited).has_value());
    EXPECT_EQ(r.depth(), 1u);
    EXPECT_EQ(r.next()->text, "keep");
    // A limited skip of a scalar.
    ASSERT_TRUE(r.skip_value().has_value());
    EXPECT_EQ(r.next()->token, Token::EndObject);
    EXPECT_EQ(r.next()->token, Token::End);
  }
  {
    Reader r(text, three);
    r.next();
    r.next();
    const auto e = r.skip_value(SkipDepth::Limited);
    ASSERT_FALSE(e.has_value());
    EXPECT_EQ(e.error().kind, ErrorKind::DepthLimit);
    // The outer object is level 1, so the brackets at offsets 8 and 9 reach levels 2 and 3, and
    // the one at 10 is refused.
    EXPECT_EQ(e.error().pos.offset, 10u);
  }
  {
    // An unlimited skip still checks the skipped text in full.
    Reader r(R"([[[[1,]]]])", three);
    r.next();
    // The comma lies four arrays deep, beyond the limit of three, so getting TrailingComma and not
    // DepthLimit shows that the limit was lifted while the grammar still held.
    EXPECT_EQ(r.skip_value(SkipDepth::Unlimited).error().kind, ErrorKind::TrailingComma);
  }
  {
    Reader r("[]");
    r.next();
    // A closing bracket is no value to skip. Unlike the failures inside a text, this one is not
    // sticky and leaves the bracket for the next call.
    EXPECT_EQ(r.skip_value().error().kind, ErrorKind::ExpectedValue);
    EXPECT_EQ(r.next()->token, Token::EndArray);  // nothing was consumed
  }
}

TEST(JsonParse, BuildsTreeWithKindsAndOrder) {
  // The keys are out of alphabetical order to show that members keep the order of the document.
  // The last number is 2^64, one more than the largest unsigned integer, and so becomes a Float
  // that is written back with an exponent.
  const auto v = parse(R"({"z":1,"a":[-1,1.5,"s",true,null,{}],"m":18446744073709551616})");
  ASSERT_TRUE(v.has_value()) << v.error().message();
  const Object& o = v->as_object();
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o[0].key, "z");
  EXPECT_EQ(o[0].value.kind(), Kind::Unsigned);
  const Array& a = o[1].value.as_array();
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[0].kind(), Kind::Signed);
  EXPECT_EQ(a[0].as_signed(), -1);
  EXPECT_EQ(a[1].kind(), Kind::Float);
  EXPECT_EQ(a[2], Value("s"));
  EXPECT_EQ(a[3], Value(true));
  EXPECT_TRUE(a[4].is_null());
  EXPECT_EQ(a[5], Value(Object{}));
  EXPECT_EQ(o[2].value.kind(), Kind::Float);
  EXPECT_EQ(write_compact(*v),
            R"({"z":1,"a":[-1,1.5,"s",true,null,{}],"m":1.8446744073709552e+19})");
}

// A caller reading a record pulls its values one by one and hands nested values to
// read_value, which stops exactly after them.
TEST(JsonParse, ReadValueInsideADocument) {
  Reader r(R"({"known":2,"future":{"b":1,"a":[true,null]},"last":"x"})");
  ASSERT_EQ(r.next()->token, Token::BeginObject);
  ASSERT_EQ(r.next()->text, "known");
  ASSERT_EQ(r.next()->number.u, 2u);
  ASSERT_EQ(r.next()->text, "future");
  const auto future = read_value(r);
  ASSERT_TRUE(future.has_value());
  EXPECT_EQ(write_compact(*future), R"({"b":1,"a":[true,null]})");
  // Depth 1 shows that the inner object was closed by read_value and that the reader stands in the
  // outer one, ready for the next key.
  EXPECT_EQ(r.depth(), 1u);
  EXPECT_EQ(r.next()->text, "last");
  EXPECT_EQ(read_value(r).value(), Value("x"));
  // Only the closing brace is left, and it cannot begin a value.
  EXPECT_EQ(read_value(r).error().kind, ErrorKind::ExpectedValue);
}

// With bad scalars tolerated, an out-of-range number and an ill-formed string come through
// marked, repaired, and counted; everything else the strict reader refuses still fails.
TEST(JsonReader, ToleratedBadScalars) {
  ReaderOptions tolerant;
  tolerant.tolerate_bad_scalars = true;
  struct Case {
    std::string text;
    Token token;
    std::string repaired;  // String and Key: the text; Number: the literal
  };
  // Ill-formed UTF-8 gets one U+FFFD for each bad byte, so the cut four-byte sequence with three
  // bytes yields three. A lone surrogate escape yields a single one, and the text around it is
  // kept.
  const std::vector<Case> cases = {
      {"1e400", Token::Number, "1e400"},
      {"-1e400", Token::Number, "-1e400"},
      {"\"caf\xe9\"", Token::String, "caf\xef\xbf\xbd"},
      {"\"\xc0\xaf\"", Token::String, "\xef\xbf\xbd\xef\xbf\xbd"},  // overlong: each byte
      {"\"a\xf0\x9f\x98\"", Token::String, "a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {R"("\u00e9\ud800x")", Token::String, "\xc3\xa9\xef\xbf\xbdx"},
      {R"("\udc00")", Token::String, "\xef\xbf\xbd"},
      {R"("\ud800\u0041")", Token::String,
       "\xef\xbf\xbd"
       "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case must fail without the option, or its repair would show nothing about tolerance.
    EXPECT_TRUE(read_all(c.text).has_value());  // strict: refused
    Reader r(c.text, tolerant);
    auto e = r.next();
    ASSERT_TRUE(e.has_value()) << e.error().message();
    EXPECT_EQ(e->token, c.token);
    EXPECT_TRUE(e->bad);
    EXPECT_EQ(e->text, c.repaired);
    if (c.token == Token::Number) {
      // The value overflows to infinity while the text keeps the literal, so a caller can still
      // see what was written.
      EXPECT_TRUE(std::isinf(e->number.f));
    }
    EXPECT_EQ(r.next()->token, Token::End);
  }

  // Keys too; well-formed tokens are not marked.
  Reader r("{\"k\xff\":[1,1e999,\"ok\"]}", tolerant);
  ASSERT_EQ(r.next()->token, Token::BeginObject);
  auto key = r.next();
  EXPECT_TRUE(key->bad);
  EXPECT_EQ(key->text, "k\xef\xbf\xbd");
  (void)r.next();
  // With the array opened, the three elements show that the mark belongs to one token: 1 is clear,
  // 1e999 is marked, and "ok" is clear again.
  EXPECT_FALSE(r.next()->bad);
  EXPECT_TRUE(r.next()->bad);
  EXPECT_FALSE(r.next()->bad);

  // Structure, escapes and the rest of the number syntax stay strict.
  for (const char* text : {"[1e400", "[1e400,]", "\"\\x\"", "01", "\"a\x01\"", "\"\\ud800"}) {
    // The overflowing number is tolerated in the first two texts, which fail only for the unclosed
    // array and the trailing comma. The last has a lone surrogate, which could be repaired, but
    // its string is never closed.
    SCOPED_TRACE(text);
    EXPECT_TRUE(read_all(text, tolerant).has_value());
  }
}

TEST(JsonParse, ToleratedBadScalars) {
  ReaderOptions tolerant;
  tolerant.tolerate_bad_scalars = true;
  const auto v = parse("[1e400,-2E+999,\"\xff\",1e-999]", tolerant);
  ASSERT_TRUE(v.has_value()) << v.error().message();
  // The writer puts null for the two numbers that overflowed, as JSON has no infinity. The
  // underflowing one is an ordinary zero, written 0.0 since it is a Float.
  EXPECT_EQ(write_compact(*v), "[null,null,\"\xef\xbf\xbd\",0.0]");
}

// A value is kept only while its tree fits the budget, which then shrinks by exactly what
// the tree costs; one that does not fit is read to its end, so reading goes on after it.
TEST(JsonParse, ReadValueWithinABudget) {
  const std::string member = R"({"a":[1,"two",{"k":null}],"b":"x"})";
  const Value whole = parse(member).value();
  const std::size_t cost = tree_bytes(whole);
  // The cost is one Value for the root plus the cost of each member, so nested values are counted
  // through the members that hold them.
  EXPECT_EQ(cost, sizeof(Value) + member_bytes("a", whole.as_object()[0].value) +
                      member_bytes("b", Value("x")));

  const std::string text = "[" + member + ",7]";
  // The budgets lie on both sides of the limit: a tree that costs exactly the budget is kept and
  // leaves 0, while one byte less refuses it.
  for (std::size_t budget : {cost + 5, cost, cost - 1, std::size_t{0}}) {
    SCOPED_TRACE(budget);
    Reader r(text);
    ASSERT_EQ(r.next()->token, Token::BeginArray);
    std::size_t left = budget;
    // The result has two layers: the outer one fails on malformed text, and the inner one is empty
    // when the value was well formed but too large.
    auto v = read_value_within(r, left);
    ASSERT_TRUE(v.has_value());
    if (budget >= cost) {
      ASSERT_TRUE(v->has_value());
      EXPECT_EQ(**v, whole);
      EXPECT_EQ(left, budget - cost);
    } else {
      EXPECT_FALSE(v->has_value());
      // A value that is dropped costs nothing, so a smaller one later can still use the whole
      // budget.
      EXPECT_EQ(left, budget);
    }
    EXPECT_EQ(r.depth(), 1u);
    // Reading the 7 shows that the reader stopped right after the member, whether it was kept or
    // dropped.
    EXPECT_EQ(read_value(r).value(), Value(7u));
  }

  // An error inside a value that is not kept is still an error.
  Reader broken(R"([[1,2,3,},4])");
  (void)broken.next();
  // One bare Value leaves no room for the array's elements, so the misplaced brace comes after the
  // budget has run out and must still be noticed.
  std::size_t tiny = sizeof(Value);
  EXPECT_FALSE(read_value_within(broken, tiny).has_value());
}

TEST(JsonReader, DetailExcerptCutsAtFortyCharacters) {
  EXPECT_EQ(detail_excerpt(""), "");
  EXPECT_EQ(detail_excerpt(std::string(40, 'a')), std::string(40, 'a'));
  // Exactly 40 characters pass unchanged; the 41st is replaced by an ellipsis, so the excerpt
  // shows that something was cut.
  EXPECT_EQ(detail_excerpt(std::string(41, 'a')), std::string(40, 'a') + "\u2026");
  std::string accents;
  for (int i = 0; i < 45; ++i) accents += "\xc3\xa9";
  // The limit counts characters, not bytes: 40 accented letters of two bytes each make 80 bytes,
  // and no letter is split.
  EXPECT_EQ(detail_excerpt(accents), accents.substr(0, 80) + "\u2026");
  // The ellipsis takes three bytes in UTF-8, so even ten million characters shrink to 43 bytes.
  EXPECT_EQ(detail_excerpt(std::string(10'000'000, 'x')).size(), 40u + 3u);
}

}  // namespace
}  // namespace base::json
