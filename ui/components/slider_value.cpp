#include "ui/components/slider_value.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "base/utf8.h"

namespace ui::components::slider {
namespace {

// The longest text a typed value may have once trimmed, lower-cased and given points.
constexpr std::size_t kMaxTypedBytes = 64;
// No lower-case form is shorter than a quarter of its character (one byte for at most four),
// so a trimmed text above this many bytes stays above the limit whatever casing does to it:
// a pasted megabyte is turned away before it reaches ICU.
constexpr std::size_t kMaxTrimmedBytes = 4 * kMaxTypedBytes;
// Factors being read at once, counting each parenthesis and each sign around a number.
constexpr unsigned kMaxDepth = 16;

// Full Unicode lower-casing, the same in every interface language (no Turkish dotless i).
std::string lower_case(std::string_view text) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  s.toLower(icu::Locale::getRoot());
  std::string out;
  s.toUTF8String(out);
  return out;
}

// The text reader of one parse: recursive descent over the normalised characters.
struct ExprReader {
  std::u32string chars;
  std::size_t pos = 0;
  double current = 0;
  unsigned depth = 0;

  bool eat(char32_t c) {
    if (pos < chars.size() && chars[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }

  // product, then any number of "+" or "-" and a product.
  std::optional<double> sum() {
    std::optional<double> a = product();
    while (a) {
      if (eat('+')) {
        const std::optional<double> b = product();
        if (!b) return std::nullopt;
        *a += *b;
      } else if (eat('-')) {
        const std::optional<double> b = product();
        if (!b) return std::nullopt;
        *a -= *b;
      } else {
        break;
      }
    }
    return a;
  }

  // factor, then any number of "*", "x", "×" or "/" and a factor.
  std::optional<double> product() {
    std::optional<double> a = factor();
    while (a) {
      if (eat('*') || eat('x') || eat(U'\u00D7')) {
        const std::optional<double> b = factor();
        if (!b) return std::nullopt;
        *a *= *b;
      } else if (eat('/')) {
        const std::optional<double> b = factor();
        if (!b || *b == 0) return std::nullopt;
        *a /= *b;
      } else {
        break;
      }
    }
    return a;
  }

  // "(" sum ")", "+" factor, "-" factor or a number; then at most one "%".
  std::optional<double> factor() {
    if (++depth > kMaxDepth) return std::nullopt;
    std::optional<double> v;
    if (eat('(')) {
      v = sum();
      if (!v || !eat(')')) return std::nullopt;
    } else if (eat('+')) {
      v = factor();
    } else if (eat('-')) {
      v = factor();
      if (v) v = -*v;
    } else {
      v = number();
    }
    if (!v) return std::nullopt;
    if (eat('%')) v = *v * current / 100;
    --depth;
    return v;
  }

  // The longest run of digits and points, with at most one point and not the point alone;
  // correctly rounded.
  std::optional<double> number() {
    std::string run;
    bool point = false;
    for (; pos < chars.size(); ++pos) {
      const char32_t c = chars[pos];
      if (c == '.') {
        if (point) return std::nullopt;
        point = true;
      } else if (c < '0' || c > '9') {
        break;
      }
      run.push_back(static_cast<char>(c));
    }
    if (run.empty() || run == ".") return std::nullopt;
    // A typed number has at most 64 digits, and the current value written in front is a
    // double's own exact form: every run lies within the doubles.
    double v = 0;
    const auto [end, ec] =
        std::from_chars(run.data(), run.data() + run.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || end != run.data() + run.size()) return std::nullopt;
    return v;
  }
};

}  // namespace

std::string format_slider_value(double value, std::uint16_t decimals) {
  // A sign, up to 309 integer digits, the point and the decimals. Written on the stack for
  // the usual few decimals (a slider formats its value every frame), so that the text, once
  // trimmed, is the only string made.
  const std::size_t room = 312 + std::size_t{decimals};
  char small[400];
  std::unique_ptr<char[]> large;
  char* buf = small;
  if (room > sizeof small) {
    large = std::make_unique_for_overwrite<char[]>(room);
    buf = large.get();
  }
  const auto r = std::to_chars(buf, buf + room, value, std::chars_format::fixed, decimals);
  std::string_view out(buf, static_cast<std::size_t>(r.ptr - buf));
  if (out.find('.') != std::string_view::npos) {
    while (out.back() == '0') out.remove_suffix(1);
    if (out.back() == '.') out.remove_suffix(1);
  }
  if (out == "-0") return "0";
  return std::string(out);
}

std::string slider_value_text(double value, std::uint16_t decimals,
                              std::optional<std::string_view> unit) {
  std::string text = format_slider_value(value, decimals);
  if (unit) {
    text += ' ';
    text += *unit;
  }
  return text;
}

std::optional<double> parse_typed_value(std::string_view typed, double current,
                                        std::optional<std::string_view> unit) {
  const std::string_view trimmed = base::trim_unicode_white_space(typed);
  if (trimmed.empty() || trimmed.size() > kMaxTrimmedBytes) return std::nullopt;
  std::string text = lower_case(trimmed);
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  if (text.empty() || text.size() > kMaxTypedBytes) return std::nullopt;

  if (unit) {
    const std::string u = lower_case(*unit);
    if (!u.empty() && u != "%" && text.ends_with(u)) {
      text.resize(text.size() - u.size());
      // Only its end can be white space now: the text began with a character that is not.
      text.resize(base::trim_unicode_white_space(text).size());
    }
  }

  if (!text.empty() && (text.front() == '*' || text.front() == '/')) {
    // The current value in the shortest fixed form that reads back to the same double; at
    // most a sign, 309 integer digits or 326 places after "0.".
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, current, std::chars_format::fixed);
    text.insert(0, buf, static_cast<std::size_t>(r.ptr - buf));
  }

  ExprReader reader;
  reader.current = current;
  reader.chars.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = base::decode_utf8(text, i);
    if (!base::is_unicode_white_space(c)) reader.chars.push_back(c);
  }
  const std::optional<double> v = reader.sum();
  if (!v || reader.pos != reader.chars.size() || !std::isfinite(*v)) return std::nullopt;
  return v;
}

}  // namespace ui::components::slider
