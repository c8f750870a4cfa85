/*
 * Pins down the exact text the JSON writer produces, from single numbers and strings up to whole
 * documents. Fixed tables cover the limits and the points where the notation changes, and random
 * bit patterns then check that number texts read back to the same bits. The layout tests share one
 * sample tree, written once compactly and once indented. The last test drives the streaming writer
 * by hand and expects the same indented layout.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "base/json/write.h"

namespace base::json {
namespace {

// The append functions add to the end of a string, so each text starts from an empty one.
std::string f32_text(float v) {
  std::string s;
  append_f32(s, v);
  return s;
}

std::string f64_text(double v) {
  std::string s;
  append_f64(s, v);
  return s;
}

TEST(JsonWrite, F32NumberTexts) {
  struct Case {
    float value;
    const char* text;
  };
  // Whole numbers keep a ".0" so that they still read as floats. Positional notation runs from
  // 1e-6 to 1e12 here, with an exponent outside that range. JSON has no text for NaN or infinity,
  // so these become null.
  const Case cases[] = {
      {0.1f, "0.1"},
      {50.0f, "50.0"},
      {100.0f, "100.0"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {12.5f, "12.5"},
      {-12.5f, "-12.5"},
      {0.5f, "0.5"},
      {0.05f, "0.05"},
      {1.1f, "1.1"},
      {0.3f, "0.3"},
      {25.0f, "25.0"},
      {-100.0f, "-100.0"},
      {1e-6f, "0.000001"},
      {1e-7f, "1e-7"},
      {1.5e-7f, "1.5e-7"},
      {1e12f, "1000000000000.0"},  // largest positional exponent keeps all its digits
      {1e13f, "1e+13"},
      {2.5e13f, "2.5e+13"},
      {FLT_MAX, "3.4028235e+38"},
      {-FLT_MAX, "-3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {16777216.0f, "16777216.0"},
      {std::nanf(""), "null"},
      {std::numeric_limits<float>::infinity(), "null"},
      {-std::numeric_limits<float>::infinity(), "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(f32_text(c.value), c.text);
  }
}

TEST(JsonWrite, F64NumberTexts) {
  struct Case {
    double value;
    const char* text;
  };
  // The positional range differs from the 32-bit one: it runs from 1e-5 to 1e15, so 1e-6 already
  // takes an exponent here but not there.
  const Case cases[] = {
      {0.1, "0.1"},
      {static_cast<double>(0.1f), "0.10000000149011612"},  // 17 significant digits
      {50.0, "50.0"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      {1e-5, "0.00001"},
      {1e-6, "1e-6"},
      {123456.789, "123456.789"},
      {DBL_MAX, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(f64_text(c.value), c.text);
  }
}

// The fewest significant digits that read back as `f`, correctly rounded from its exact value
// (printf rounds to nearest, ties to even). Away from powers of two the round-trip interval
// is symmetric, so this is the shortest and nearest digit string.
double reference_f32(float f) {
  char buf[64];
  // One digit stands before the point, hence the precision of digits - 1. Nine significant digits
  // identify any finite float, so the loop ends by then. The argument must not be NaN, which never
  // compares equal.
  for (int digits = 1;; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(f));
    // Returns the decimal text read as a double, not the widened float: for 0.1f that is 0.1, not
    // 0.10000000149011612.
    if (std::strtof(buf, nullptr) == f) return std::strtod(buf, nullptr);
  }
}

// Every float's text reads back as that float, at the width it was written for, and a 32-bit
// float's text holds the shortest, nearest digits.
TEST(JsonWrite, NumberTextsReadBackExactly) {
  // The fixed seed makes each run test the same numbers.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 200000; ++i) {
    // Random bits rather than random values spread the cases over all exponents, including
    // subnormals, and both signs.
    const auto bits32 = static_cast<std::uint32_t>(rng());
    float f;
    std::memcpy(&f, &bits32, sizeof f);
    const auto bits64 = rng();
    double d;
    std::memcpy(&d, &bits64, sizeof d);
    if (std::isfinite(f)) {
      const std::string s = f32_text(f);
      float back = 0;
      // Parses straight to float; going through double first could round twice.
      ASSERT_EQ(std::from_chars(s.data(), s.data() + s.size(), back).ec, std::errc{}) << s;
      // Compares bits because == would accept 0.0 for -0.0.
      ASSERT_EQ(std::memcmp(&back, &f, sizeof f), 0) << s;
      // Without a point or an exponent the text would read back as an integer.
      ASSERT_TRUE(s.find_first_of(".e") != std::string::npos) << s;
      // The mask covers the 23 fraction bits. When they are all zero the float is zero or, if
      // normal, a power of two, where the neighbour below is closer than the one above and the
      // reference may differ. Such values, 0.5f for one, still get the round-trip check.
      if ((bits32 & 0x7fffffu) != 0) {
        double as_double = 0;
        std::from_chars(s.data(), s.data() + s.size(), as_double);
        ASSERT_EQ(as_double, reference_f32(f)) << s;
      }
    }
    if (std::isfinite(d)) {
      const std::string s = f64_text(d);
      double back = 0;
      ASSERT_EQ(std::from_chars(s.data(), s.data() + s.size(), back).ec, std::errc{}) << s;
      ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << s;
    }
  }
}

TEST(JsonWrite, Integers) {
  std::string s;
  // The minimum has no positive counterpart in 64 signed bits, so negating it before printing
  // would overflow.
  append_signed(s, std::numeric_limits<std::int64_t>::min());
  s += ' ';
  append_unsigned(s, std::numeric_limits<std::uint64_t>::max());
  s += ' ';
  // All three numbers go into one string, which also shows that the functions append and do not
  // overwrite.
  append_signed(s, 0);
  EXPECT_EQ(s, "-9223372036854775808 18446744073709551615 0");
}

TEST(JsonWrite, StringEscapes) {
  struct Case {
    // A std::string rather than a C string, so that an input can contain a zero byte; those rows
    // pass their length explicitly.
    std::string in;
    const char* out;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"a\"b", R"("a\"b")"},
      {"back\\slash", R"("back\\slash")"},
      {"line\nfeed\ttab", R"("line\nfeed\ttab")"},
      {"\b\f\r", R"("\b\f\r")"},
      {std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
      {std::string("nul\0!", 5), R"("nul\u0000!")"},
      {"/ \x7f \xc3\xa9 \xf0\x9f\x98\x80", "\"/ \x7f \xc3\xa9 \xf0\x9f\x98\x80\""},
      {"", R"("")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    std::string s;
    append_string(s, c.in);
    EXPECT_EQ(s, c.out);
  }
}

// Both layout tests spell out this tree, so a change here must be made in each. It has empty
// containers at two depths, and 0.5f, which is exact in binary and so keeps its short text after
// widening.
Value sample_tree() {
  Object inner;
  inner.insert("c", nullptr);
  Object root;
  root.insert("a", Array{Value(1), Value(Array{Value(2.5), Value(Array{})}), Value(Object{})});
  root.insert("b", std::move(inner));
  root.insert("s", "x\ny");
  root.insert("f", 0.5f);
  root.insert("t", true);
  root.insert("n", -3);
  return root;
}

TEST(JsonWrite, CompactHasNoWhitespace) {
  EXPECT_EQ(write_compact(sample_tree()),
            R"({"a":[1,[2.5,[]],{}],"b":{"c":null},"s":"x\ny","f":0.5,"t":true,"n":-3})");
  EXPECT_EQ(write_compact(Value()), "null");
  EXPECT_EQ(write_compact(Object{}), "{}");
}

// Each level indents by two spaces, empty containers stay on one line, and no newline follows the
// last bracket.
TEST(JsonWrite, PrettyLayout) {
  EXPECT_EQ(write_pretty(sample_tree()),
            "{\n"
            "  \"a\": [\n"
            "    1,\n"
            "    [\n"
            "      2.5,\n"
            "      []\n"
            "    ],\n"
            "    {}\n"
            "  ],\n"
            "  \"b\": {\n"
            "    \"c\": null\n"
            "  },\n"
            "  \"s\": \"x\\ny\",\n"
            "  \"f\": 0.5,\n"
            "  \"t\": true,\n"
            "  \"n\": -3\n"
            "}");
  EXPECT_EQ(write_pretty(Array{}), "[]");
  EXPECT_EQ(write_pretty(Value(7u)), "7");
}

// A caller writing part of a document through the streaming writer gets the same layout as
// the tree writer, with 32-bit numbers in their own shortest form.
TEST(JsonWrite, StreamingWriterMatchesTreeLayout) {
  std::string out;
  // The writer appends to out as calls arrive. Inside an object each value needs its key first,
  // and every begin needs its matching end.
  Writer w(out, Layout::Pretty);
  w.begin_object();
  w.key("splits");
  w.begin_array();
  w.f32(25.0f);
  // Written as a 32-bit number this gives 0.1; stored in a tree it would be widened and come out
  // as 0.10000000149011612.
  w.f32(0.1f);
  w.end_array();
  w.key("look");
  w.value(Object{{"turns", 3u}});
  w.key("rgb");
  w.begin_array();
  w.end_array();
  w.end_object();
  EXPECT_EQ(out,
            "{\n  \"splits\": [\n    25.0,\n    0.1\n  ],\n  \"look\": {\n    \"turns\": 3\n  },\n"
            "  \"rgb\": []\n}");
  // Back at zero because every container that was opened has been closed.
  EXPECT_EQ(w.depth(), 0);

  std::string nested = "[\n  ";
  // Starting at depth 1 continues inside the array already opened in the text. The first brace
  // gets no indent, since the text already holds it, while the member lines indent by four spaces
  // and the closing brace by two.
  Writer inner(nested, Layout::Pretty, 1);
  inner.value(Object{{"k", false}});
  EXPECT_EQ(nested, "[\n  {\n    \"k\": false\n  }");
}

}  // namespace
}  // namespace base::json
