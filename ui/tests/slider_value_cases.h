// Cases the typed-value reader is checked with: the tests run them, the fuzz target starts
// from their texts. And the outside check of the value text: glibc's printf after the same trims.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui_test {

struct TypedCase {
  std::string text;
  std::optional<double> value;  // nothing: rejected
  std::optional<std::string_view> unit = std::nullopt;
  double current = 80;
};

inline std::vector<TypedCase> typed_cases() {
  const std::optional<double> no;
  const std::string sixty_three_zeros(63, '0');
  return {
      // The worked results.
      {"12+4", 16},
      {"50%", 40},
      {"-3", -3},
      {"1,5", 1.5},
      {"*2", 160},
      {"/4", 20},
      {"2x3", 6},
      {"2 \u00D7 3", 6},
      {"2X3", 6},
      {"(1+2)*3", 9},
      {"100-50%", 60},
      {"5/0", no},
      {"1.2.3", no},
      {"1e3", no},
      {"12+", no},
      {"", no},
      {" \t\u00A0", no},
      {"50%", 40, "%"},  // the unit "%" is never cut: it stays the operator
      // Precedence, associativity and signs.
      {"10-2-3", 5},
      {"8/2/2", 2},
      {"1+2*3", 7},
      {"--5", 5},
      {"5--3", 8},
      {"5*-3", -15},
      {"+5", 5},
      {"-50%", -40},
      {"(10+20)%", 24},
      {"50%%", no},
      {"2(3)", no},
      {"abc", no},
      {".5", 0.5},
      {"5.", 5},
      {".", no},
      // The length limit counts bytes after trimming, lower-casing and commas.
      {sixty_three_zeros + "1", 1},
      {sixty_three_zeros + "01", no},
      {"  " + sixty_three_zeros + "1  ", 1},
      {sixty_three_zeros + "1s", no, "s"},  // the limit comes before the unit is cut
      // Units.
      {"5s", 5, "s"},
      {"5 s", 5, "s"},
      {"5S", 5, "s"},
      {"5 S", 5, "S"},
      {"s", no, "s"},
      {"5s2", no, "s"},
      {"5%", 4, "%"},
      {"5 px", no, "%"},
      // Relative forms: the current value in its shortest exact form.
      {"*0", 0},
      {"/0", no},
      {"*", no},
      {"*2", 0.2, std::nullopt, 0.1},
      {"/2", -1.5, std::nullopt, -3},
      {"*1", 1e300, std::nullopt, 1e300},
      {"* 2", 0.5, std::nullopt, 0.25},
      // White space anywhere, commas as points.
      {"1 000", 1000},
      {"1\u00A0000", 1000},
      {"12 + 4", 16},
      {"1,000", 1},
      {"1.000,5", no},
      // Depth: fifteen parentheses or signs around a number are read, sixteen are not.
      {std::string(15, '(') + "7" + std::string(15, ')'), 7},
      {std::string(16, '(') + "7" + std::string(16, ')'), no},
      {std::string(15, '-') + "7", -7},
      {std::string(16, '-') + "7", no},
      {"1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1", 20},  // factors in a row are not nested
      // Unbalanced parentheses.
      {"(1+2", no},
      {"1+2)", no},
      // Only finite results.
      {"999999999*999999999*999999999*999999999*999999999*999999999",
       999999999e0 * 999999999 * 999999999 * 999999999 * 999999999 * 999999999},
      {"*10", no, std::nullopt, 1.7e308},
      {std::string(40, '9') + "%", no, std::nullopt, 1e300},
  };
}

// printf("%.*f") rounds the exact binary value with ties to even, as the value text must; then
// trailing zeros and the point go, and "-0" is "0".
inline std::string printf_value_text(double v, int decimals) {
  const int n = std::snprintf(nullptr, 0, "%.*f", decimals, v);
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), "%.*f", decimals, v);
  out.resize(static_cast<std::size_t>(n));
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  if (out == "-0") out = "0";
  return out;
}

}  // namespace ui_test
