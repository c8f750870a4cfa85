/*
 * Reads and writes the print record, with one key table and one paper table serving both
 * directions where they can. The reader hands each field to a callback by its index in the key
 * table, fills a local record that starts at its defaults, and returns it only if the whole read
 * succeeds. The writer emits the keys itself, in the same order, into an object the caller has
 * already opened.
 */
#include "settings/documents/print_settings.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "settings/read_support.h"

namespace settings {

namespace {

using namespace read_support;

// The position is the case number in read_print_settings, so reordering needs both changed. A
// sixth key without its own case would fall to the default branch and be read into names.
constexpr std::array<std::string_view, 5> print_keys{"paper", "per_page", "margin_mm", "fill",
                                                     "names"};
// Indexed by the value of Paper: "letter" is found at 1, which casts to Paper::Letter.
constexpr std::array<std::string_view, 2> paper_names{"a4", "letter"};

// Any JSON number as a 64-bit float; null and every other value are InvalidType "f64".
Read<double> read_f64(Reader& r) {
  auto e = r.next();
  if (!e) return base::fail(std::move(e.error()));
  if (e->token != Token::Number) return base::fail(type_error("f64", *e));
  return e->number.f;
}

// Assigns only on success, so a failed read leaves the field as it was.
template <class T>
Read<void> store(Read<T> value, T& into) {
  if (!value) return propagate(std::move(value.error()));
  into = std::move(*value);
  return {};
}

}  // namespace

base::Result<PrintSettings, ReadError> read_print_settings(Reader& r) {
  PrintSettings p;
  auto v = read_record(r, print_keys, "struct PrintSettings", [&](std::size_t i) -> Read<void> {
    switch (i) {
      case 0: {
        auto index = read_enum_index(r, paper_names);
        if (!index) return propagate(std::move(index.error()));
        p.paper = static_cast<Paper>(*index);
        return {};
      }
      case 1:
        return store(read_unsigned<std::uint8_t>(r, "u8"), p.per_page);
      case 2:
        return store(read_f64(r), p.margin_mm);
      case 3:
        return store(read_bool(r), p.fill);
      default:
        return store(read_bool(r), p.names);
    }
  });
  if (!v) return base::fail(std::move(v.error()));
  return p;
}

void write_print_settings(const PrintSettings& print, base::json::Writer& w) {
  static const PrintSettings defaults;
  w.key("print");
  w.begin_object();
  w.key("paper");
  // A value outside the enumeration, reachable only by a cast, is written as "a4".
  w.string(print.paper == Paper::Letter ? paper_names[1] : paper_names[0]);
  w.key("per_page");
  w.unsigned_integer(print.per_page);
  w.key("margin_mm");
  // Only non-finite margins are replaced; a finite 80 is written as 80, though
  // print_settings_in_range would hold it to 50.
  w.f64(std::isfinite(print.margin_mm) ? print.margin_mm : defaults.margin_mm);
  w.key("fill");
  w.boolean(print.fill);
  w.key("names");
  w.boolean(print.names);
  w.end_object();
}

}  // namespace settings
