#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ui/components/slider_value.h"
#include "ui/tests/slider_value_cases.h"

namespace {

using ui::components::slider::format_slider_value;
using ui::components::slider::parse_typed_value;
using ui::components::slider::slider_value_text;

TEST(SliderValue, FormatRoundsTheExactValueWithTiesToEvenAndTrims) {
  struct Case {
    double value;
    std::uint16_t decimals;
    const char* text;
  };
  for (const Case& c : {
           Case{12.5, 2, "12.5"},
           {3, 2, "3"},
           {1234567.891, 2, "1234567.89"},
           {0.125, 2, "0.12"},  // an exact tie goes to the even digit
           {0.375, 2, "0.38"},
           {2.5, 0, "2"},
           {0.15, 1, "0.1"},  // the double lies just below 0.15
           {-0.004, 2, "0"},
           {-0.5, 0, "0"},  // rounded to -0, written 0
           {-0.3, 0, "0"},
           {-1.5, 0, "-2"},
           {100, 0, "100"},  // no point: its zeros stay
           {-12.5, 3, "-12.5"},
           {1e21, 0, "1000000000000000000000"},
           {0.1, 20, "0.10000000000000000555"},
       }) {
    EXPECT_EQ(format_slider_value(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
  }
  // The widest cases fit: the largest double with the most decimals (the zeros go), and the
  // smallest, whose exact value has 1074 places.
  EXPECT_EQ(format_slider_value(-std::numeric_limits<double>::max(), 65535).size(), 310u);
  // Either side of the room kept on the stack (88 decimals fill it, 89 do not).
  for (std::uint16_t d : {0, 88, 89}) {
    EXPECT_EQ(format_slider_value(-std::numeric_limits<double>::max(), d).size(), 310u) << d;
    EXPECT_EQ(format_slider_value(-0.5, d), d == 0 ? "0" : "-0.5") << d;
  }
  EXPECT_EQ(format_slider_value(5e-324, 65535).size(), 1076u);
}

// glibc's printf rounds the exact binary value with ties to even as well; after the same
// trims both must agree everywhere.
TEST(SliderValue, FormatAgreesWithPrintfOnRandomValues) {
  std::mt19937_64 random(45);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-8, 12), decimals(0, 6);
  for (int i = 0; i < 2000; ++i) {
    double v = std::ldexp(mantissa(random), exponent(random) * 3);
    // Every fourth value on a half step of its precision, where the tie rule decides.
    const int d = decimals(random);
    if (i % 4 == 0) v = (std::round(v * std::pow(10, d)) + 0.5) / std::pow(10, d);
    ASSERT_EQ(format_slider_value(v, static_cast<std::uint16_t>(d)),
              ui_test::printf_value_text(v, d))
        << std::hexfloat << v << " with " << d << " decimals";
  }
}

TEST(SliderValue, TheValueTextPutsOneSpaceBeforeTheUnit) {
  EXPECT_EQ(slider_value_text(50, 0, "%"), "50 %");
  EXPECT_EQ(slider_value_text(4.25, 1, "s"), "4.2 s");
  EXPECT_EQ(slider_value_text(50, 0, std::nullopt), "50");
}

// Current value 80 unless the case says otherwise; nothing means rejected.
TEST(SliderValue, TypedTexts) {
  for (const ui_test::TypedCase& c : ui_test::typed_cases()) {
    EXPECT_EQ(parse_typed_value(c.text, c.current, c.unit), c.value)
        << "\"" << c.text << "\" at " << c.current << " unit " << c.unit.value_or("(none)");
  }
}

TEST(SliderValue, ARelativeFormMayOutgrowTheLimitButNotATypedText) {
  // The current value is written whole in front of "*" or "/": 1e300 with its 301 digits,
  // the smallest double with its 324 places.
  EXPECT_EQ(parse_typed_value("/4", 1e300, std::nullopt), 2.5e299);
  EXPECT_EQ(parse_typed_value("/.5", 5e-324, std::nullopt), 1e-323);
  EXPECT_EQ(parse_typed_value("/1e300", 1e300, std::nullopt), std::nullopt);  // no exponent
  // A pasted megabyte is turned away before it is lower-cased.
  EXPECT_EQ(parse_typed_value(std::string(1 << 20, '1'), 0, std::nullopt), std::nullopt);
}

}  // namespace
