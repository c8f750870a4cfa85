/*
 * Compares whole strings returned by fill_placeholders and plural with expected texts written out
 * by hand. Since plural fills its number through fill_placeholders, a fault in the filling shows
 * up in the plural tests as well. The table tests tag each row with SCOPED_TRACE and use
 * EXPECT_EQ, so a mismatch names its row and later rows still run.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace base {
namespace {

struct FillCase {
  const char* name;
  std::string text;
  // Both halves of a pair are string views, so a row must point at text that outlives the loop, as
  // string literals do.
  std::vector<Placeholder> pairs;
  std::string expected;
};

TEST(FillPlaceholders, ReplacesNamedKeysInPairOrder) {
  const std::vector<FillCase> cases = {
      {"two keys", "Step {current} of {total}", {{"current", "2"}, {"total", "5"}}, "Step 2 of 5"},
      {"repeated", "{n} and {n}", {{"n", "3"}}, "3 and 3"},
      {"unnamed stays", "Hello {name}", {{"n", "3"}}, "Hello {name}"},
      {"case matters", "{N}", {{"n", "3"}}, "{N}"},
      {"no spaces inside", "{ n }", {{"n", "3"}}, "{ n }"},
      {"later pair fills a value", "{a}", {{"a", "{b}"}, {"b", "x"}}, "x"},
      {"earlier pair does not", "{a}", {{"b", "x"}, {"a", "{b}"}}, "{b}"},
      {"own value not expanded", "{n}", {{"n", "{n}{n}"}}, "{n}{n}"},
      {"double braces", "{{n}}", {{"n", "7"}}, "{7}"},
      {"stray braces", "} {n {", {{"n", "1"}}, "} {n {"},
      {"empty value removes", "a{n}b", {{"n", ""}}, "ab"},
      {"no pairs", "{x}", {}, "{x}"},
      {"utf-8 around",
       "Added to “{name}”: {n}",
       {{"n", "2"}, {"name", "Été"}},
       "Added to “Été”: 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fill_placeholders(c.text, c.pairs), c.expected);
  }
}

TEST(Plural, ChoosesTheFormOfEachLanguage) {
  // Each form begins with its own name, so one comparison shows both the form chosen and the
  // number filled in.
  const Plural forms{"one {n}", "few {n}", "other {n}"};
  struct Case {
    std::uint8_t language;
    std::uint64_t n;
    const char* expected;
  };
  // Romanian goes by n % 100: 119 leaves 19 and takes few, 120 leaves 20 and takes other, and 101
  // takes few because only n == 1 itself takes one.
  const std::vector<Case> cases = {
      {0, 0, "other 0"},     {0, 1, "one 1"},     {0, 2, "other 2"},   {1, 0, "other 0"},
      {2, 0, "one 0"},       {2, 1, "one 1"},     {2, 2, "other 2"},   {3, 21, "other 21"},
      {4, 1, "one 1"},       {5, 0, "other 0"},   {5, 1, "one 1"},     {5, 2, "few 2"},
      {5, 4, "few 4"},       {5, 5, "other 5"},   {5, 22, "other 22"}, {6, 0, "few 0"},
      {6, 1, "one 1"},       {6, 2, "few 2"},     {6, 19, "few 19"},   {6, 20, "other 20"},
      {6, 100, "other 100"}, {6, 101, "few 101"}, {6, 119, "few 119"}, {6, 120, "other 120"},
      {7, 2, "other 2"},     {12, 2, "few 2"},  // languages count modulo 7
  };
  for (const auto& c : cases) {
    // The cast makes the language print as a number; a std::uint8_t would be streamed as a
    // character.
    SCOPED_TRACE(::testing::Message() << "language " << int(c.language) << " n " << c.n);
    EXPECT_EQ(plural(forms, c.n, c.language), c.expected);
  }
}

TEST(Plural, WritesAllDigitsAndClampsBeyond32Bits) {
  const Plural forms{"{n} photo imported.", "{n} photos imported.", "{n} photos imported."};
  EXPECT_EQ(plural(forms, 4294967295u, 0), "4294967295 photos imported.");
  // The low 32 bits of 2^40 are all zero, so a plain narrowing cast instead of the clamp would
  // give 0 here.
  EXPECT_EQ(plural(forms, 1ull << 40, 0), "4294967295 photos imported.");
  // Other placeholders are left for the caller.
  EXPECT_EQ(plural({"{n} in {name}", "", "{n} in {name}"}, 1, 0), "1 in {name}");
}

TEST(Plural, SlovakAndRomanianImportTexts) {
  const Plural sk{"Importovaná {n} fotka.", "Importované {n} fotky.", "Importovaných {n} fotiek."};
  EXPECT_EQ(plural(sk, 3, 5), "Importované 3 fotky.");
  EXPECT_EQ(plural(sk, 7, 5), "Importovaných 7 fotiek.");
  const Plural ro{"{n} fotografie importată.", "{n} fotografii importate.",
                  "{n} de fotografii importate."};
  EXPECT_EQ(plural(ro, 1, 6), "1 fotografie importată.");
  EXPECT_EQ(plural(ro, 5, 6), "5 fotografii importate.");
  // 25 % 100 is 25, past the 1 to 19 range of the few form.
  EXPECT_EQ(plural(ro, 25, 6), "25 de fotografii importate.");
}

}  // namespace
}  // namespace base
