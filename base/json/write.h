// JSON text out: number and string forms, a streaming writer (compact or two-space indented)
// and whole-tree writers. Appends to caller-owned buffers; never validates UTF-8 (strings are
// copied byte for byte apart from the escapes) and never fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/value.h"

namespace base::json {

// Shortest text that reads back as the same 32-bit float: positional for decimal exponents
// -6..12 ("0.1", "50.0", "-0.0"), else "1e-7" / "3.4028235e+38"; NaN and infinities as null.
void append_f32(std::string& out, float v);
// The same rule for 64-bit floats, positional for decimal exponents -5..15.
void append_f64(std::string& out, double v);
// Decimal digits, with "-" when negative.
void append_signed(std::string& out, std::int64_t v);
void append_unsigned(std::string& out, std::uint64_t v);
// The string quoted: \" \\ \b \t \n \f \r, other bytes below 0x20 as \u00xx, the rest as is.
void append_string(std::string& out, std::string_view s);

// A tree as compact text (no whitespace at all) or indented text (two spaces per level, one
// member or element per line, ": " after keys, empty containers as {} and [], no final line
// break).
void append_compact(std::string& out, const Value& v);
void append_pretty(std::string& out, const Value& v);
std::string write_compact(const Value& v);
std::string write_pretty(const Value& v);

enum class Layout : std::uint8_t { Compact, Pretty };

// Writes a document piece by piece into `out`, placing separators, line breaks and indents.
// Calls must form one well-nested value: inside an object every value follows a key().
// A writer may start inside a larger document: `depth` is the indentation of its first value.
class Writer {
 public:
  explicit Writer(std::string& out, Layout layout = Layout::Compact, int depth = 0);

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // The next member's key; its value is written by the next call.
  void key(std::string_view k);

  void null();
  void boolean(bool b);
  void signed_integer(std::int64_t i);
  void unsigned_integer(std::uint64_t u);
  void f32(float f);
  void f64(double d);
  void string(std::string_view s);
  // A whole tree at the current place.
  void value(const Value& v);

  // Current nesting depth (0 outside any container opened by this writer).
  int depth() const noexcept { return static_cast<int>(first_.size()) + base_depth_; }
  // The buffer being written to.
  std::string& out() noexcept { return out_; }

 private:
  void before_value();
  void before_close();
  void new_line();

  std::string& out_;
  Layout layout_;
  int base_depth_;
  bool after_key_ = false;
  // Per open container: whether it has received nothing yet.
  std::vector<bool> first_;
};

}  // namespace base::json
