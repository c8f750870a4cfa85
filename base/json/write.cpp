/*
 * Appends numbers, strings and whole Value trees to a caller's string as JSON text. Writer's value
 * methods and key() first call before_value, which uses after_key_ and first_ to decide on a
 * comma, line break and indent; the closing methods go through before_close. value() walks a tree
 * by calling these same methods and itself, so tree output and piecewise output follow one set of
 * separator rules. Both float widths share one digit layout and differ only in the exponent range
 * written positionally.
 */
#include "base/json/write.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace base::json {

namespace {

// Room for the longest form: "-0.0000" and 17 digits, or 17 digits with ".", "e-324".
constexpr int number_room = 48;

// Lays out the shortest digits of a finite, non-zero magnitude already formatted by
// std::to_chars in scientific form ("d.ddde+XX"), which gives the shortest digit string that
// reads back as the same value, nearest and then even on ties.
template <class F>
void append_shortest(std::string& out, F v, int lo, int hi) {
  if (std::isnan(v) || std::isinf(v)) {
    out += "null";
    return;
  }
  if (v == 0) {
    out += std::signbit(v) ? "-0.0" : "0.0";
    return;
  }
  // The magnitude is formatted in type F itself, so the float 0.1 yields one digit and not the
  // longer digits of its widened double. The sign is left out here and put back from signbit
  // below.
  char sci[number_room];
  const auto res =
      std::to_chars(sci, sci + sizeof sci, std::fabs(v), std::chars_format::scientific);
  const char* p = sci;
  const char* end = res.ptr;

  char digits[24];
  int n = 0;
  // The text is split into bare digits and a decimal exponent: 1234.5 arrives as "1.2345e+03" and
  // becomes the digits 12345 with n = 5 and exp = 3.
  digits[n++] = *p++;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && *p != 'e') digits[n++] = *p++;
  }
  int exp = 0;
  bool exp_negative = false;
  if (p < end && *p == 'e') {
    ++p;
    if (*p == '-' || *p == '+') exp_negative = *p++ == '-';
    while (p < end) exp = exp * 10 + (*p++ - '0');
  }
  if (exp_negative) exp = -exp;
  // Shortest digits never end in zero, but stay safe if a library pads them.
  while (n > 1 && digits[n - 1] == '0') --n;

  char buf[number_room];
  char* o = buf;
  if (std::signbit(v)) *o++ = '-';
  if (exp >= lo && exp <= hi) {
    // All digits lie before the point, so zeros fill up to it and ".0" marks a float: 50 has the
    // digit 5 and exp 1, gets one zero and becomes "50.0".
    if (exp >= n - 1) {
      for (int i = 0; i < n; ++i) *o++ = digits[i];
      for (int i = 0; i < exp - n + 1; ++i) *o++ = '0';
      *o++ = '.';
      *o++ = '0';
    } else if (exp >= 0) {
      // The point falls inside the digits: with exp = 3, 12345 puts four digits before it and
      // gives "1234.5".
      for (int i = 0; i <= exp; ++i) *o++ = digits[i];
      *o++ = '.';
      for (int i = exp + 1; i < n; ++i) *o++ = digits[i];
    } else {
      *o++ = '0';
      *o++ = '.';
      // Below one, the zeros after the point number one less than the negated exponent: 0.00123
      // has exp -3 and gets two, then 123.
      for (int i = 0; i < -exp - 1; ++i) *o++ = '0';
      for (int i = 0; i < n; ++i) *o++ = digits[i];
    }
  } else {
    *o++ = digits[0];
    if (n > 1) {
      *o++ = '.';
      for (int i = 1; i < n; ++i) *o++ = digits[i];
    }
    *o++ = 'e';
    *o++ = exp < 0 ? '-' : '+';
    // The sign is already written, so only the magnitude is formatted, without padding: "1e-7",
    // not "1e-07".
    o = std::to_chars(o, buf + sizeof buf, exp < 0 ? -exp : exp).ptr;
  }
  out.append(buf, o);
}

}  // namespace

void append_f32(std::string& out, float v) {
  append_shortest(out, v, -6, 12);
}

void append_f64(std::string& out, double v) {
  append_shortest(out, v, -5, 15);
}

void append_signed(std::string& out, std::int64_t v) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void append_unsigned(std::string& out, std::uint64_t v) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void append_string(std::string& out, std::string_view s) {
  static constexpr char hex[] = "0123456789abcdef";
  out.reserve(out.size() + s.size() + 2);
  out += '"';
  std::size_t run = 0;  // start of the bytes copied unchanged
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Testing the byte as unsigned lets UTF-8 bytes from 0x80 up pass; as a signed char they would
    // count as below 0x20.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    // Copies the pending plain bytes before the escape. For a"b the quote at 1 flushes "a" and
    // sets run to 2; the append after the loop adds "b".
    out.append(s.data() + run, i - run);
    run = i + 1;
    out += '\\';
    switch (c) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '\b':
        out += 'b';
        break;
      case '\t':
        out += 't';
        break;
      case '\n':
        out += 'n';
        break;
      case '\f':
        out += 'f';
        break;
      case '\r':
        out += 'r';
        break;
      default:
        out += "u00";
        out += hex[c >> 4];
        out += hex[c & 0xf];
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

Writer::Writer(std::string& out, Layout layout, int depth)
    : out_(out), layout_(layout), base_depth_(depth) {}

void Writer::new_line() {
  out_ += '\n';
  out_.append(static_cast<std::size_t>(depth()) * 2, ' ');
}

void Writer::before_value() {
  // key() has already placed the separator and indent, so its value follows directly on the same
  // line.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (first_.empty()) return;  // the writer's own top-level value
  if (!first_.back()) out_ += ',';
  first_.back() = false;
  if (layout_ == Layout::Pretty) new_line();
}

void Writer::before_close() {
  // The flag is read before the pop, and the line break comes after it, so that the closing
  // bracket is indented like the line that opened the container. An empty container gets no break.
  const bool received = !first_.back();
  first_.pop_back();
  if (received && layout_ == Layout::Pretty) new_line();
}

void Writer::begin_object() {
  before_value();
  out_ += '{';
  first_.push_back(true);
}

void Writer::end_object() {
  before_close();
  out_ += '}';
}

void Writer::begin_array() {
  before_value();
  out_ += '[';
  first_.push_back(true);
}

void Writer::end_array() {
  before_close();
  out_ += ']';
}

void Writer::key(std::string_view k) {
  // A key takes the member's comma and indent; after_key_ is set only afterwards, so that it
  // affects the value and not the key itself.
  before_value();
  append_string(out_, k);
  out_ += layout_ == Layout::Pretty ? ": " : ":";
  after_key_ = true;
}

void Writer::null() {
  before_value();
  out_ += "null";
}

void Writer::boolean(bool b) {
  before_value();
  out_ += b ? "true" : "false";
}

void Writer::signed_integer(std::int64_t i) {
  before_value();
  append_signed(out_, i);
}

void Writer::unsigned_integer(std::uint64_t u) {
  before_value();
  append_unsigned(out_, u);
}

void Writer::f32(float f) {
  before_value();
  append_f32(out_, f);
}

void Writer::f64(double d) {
  before_value();
  append_f64(out_, d);
}

void Writer::string(std::string_view s) {
  before_value();
  append_string(out_, s);
}

void Writer::value(const Value& v) {
  switch (v.kind()) {
    case Kind::Null:
      null();
      break;
    case Kind::Bool:
      boolean(v.as_bool());
      break;
    case Kind::Signed:
      signed_integer(v.as_signed());
      break;
    case Kind::Unsigned:
      unsigned_integer(v.as_unsigned());
      break;
    case Kind::Float:
      f64(v.as_float());
      break;
    case Kind::String:
      string(v.as_string());
      break;
    case Kind::Array:
      begin_array();
      for (const Value& e : v.as_array()) value(e);
      end_array();
      break;
    case Kind::Object:
      begin_object();
      for (const Member& m : v.as_object()) {
        key(m.key);
        value(m.value);
      }
      end_object();
      break;
  }
}

void append_compact(std::string& out, const Value& v) {
  Writer(out, Layout::Compact).value(v);
}

void append_pretty(std::string& out, const Value& v) {
  Writer(out, Layout::Pretty).value(v);
}

std::string write_compact(const Value& v) {
  std::string out;
  append_compact(out, v);
  return out;
}

std::string write_pretty(const Value& v) {
  std::string out;
  append_pretty(out, v);
  return out;
}

}  // namespace base::json
