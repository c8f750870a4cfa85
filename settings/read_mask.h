// Readers of a mask's area and adjustment set, with the strokes, points and detected kind
// inside an area. Each returns the whole record or a failure, never a part; none clamps
// (sanitize.h does).
//
// Each exists in a text form, handed the settings reader positioned at the value and leaving
// it just past the value, and a value form for a JSON tree; both apply the same rules. The
// text form also fails on a key given twice in one object (a tree cannot hold one) and its
// failures carry their position in the text.
//
// An area is tagged by its "kind" member, which may stand anywhere in the object (or first in
// the array form), so an area is first collected whole as a `Buffered` value, checked as JSON
// in full, and only then read as its variant. Every key of a variant is required; a key
// outside a table is skipped and lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/reader.h"
#include "base/json/value.h"
#include "base/result.h"
#include "settings/settings.h"

namespace settings {

// A JSON value held while an area is read. Unlike a `base::json::Object`, an object keeps a
// repeated key repeated, so that the variant readers can refuse it; and integers keep apart
// from floats, since the bitmap sizes take only integers.
struct Buffered {
  enum class Kind : std::uint8_t { Null, Bool, Unsigned, Signed, Float, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::uint64_t u = 0;  // Unsigned: a non-negative integer literal
  std::int64_t i = 0;   // Signed: a negative integer literal
  double f = 0;         // Float: with a fraction or exponent, or beyond the 64-bit range
  std::string text;     // String
  // Array: the elements. Object: the members' values, with their keys beside them in `keys`.
  std::vector<Buffered> items;
  std::vector<std::string> keys;
  base::json::Position pos;  // where the value starts in the text (zero in the value form)
};

// The whole value the reader's next token begins, within the reader's nesting limit.
base::Result<Buffered, base::json::ReadError> read_buffered(base::json::Reader& r);
Buffered buffered_from_value(const base::json::Value& v);

base::Result<Area, base::json::ReadError> read_area(base::json::Reader& r);
base::Result<Area, base::json::ReadError> read_area(const base::json::Value& v);

// Absent keys read as 0. The value of a skipped key in the text form may nest to any depth.
base::Result<Local, base::json::ReadError> read_local(base::json::Reader& r);
base::Result<Local, base::json::ReadError> read_local(const base::json::Value& v);

// A brush area's "strokes": an array of strokes, each an object or an array of at most five
// fields; absent fields take the stroke defaults.
base::Result<std::vector<Stroke>, base::json::ReadError> read_strokes(const Buffered& v);
// A stroke's "points": an array of [x, y] pairs of numbers.
base::Result<PointList, base::json::ReadError> read_stroke_points(const Buffered& v);
// A detected area's "what": a kind name, or an object of one member named by the kind whose
// value is null or an empty object.
base::Result<DetectedKind, base::json::ReadError> read_detected_what(const Buffered& v);

// The position of a key in its record's table, or one past the last for a key to skip.
std::size_t visit_radial_field(std::string_view key) noexcept;    // cx cy rx ry feather
std::size_t visit_stroke_field(std::string_view key) noexcept;    // points size feather flow erase
std::size_t visit_detected_field(std::string_view key) noexcept;  // what width height coverage
std::size_t visit_local_field(std::string_view key) noexcept;     // exposure ... sharpness

// The variant a "kind" tag names, matched exactly; UnknownVariant for any other name (the
// error's position is left for the caller to set).
base::Result<AreaKind, base::json::ReadError> visit_area_kind(std::string_view name);

}  // namespace settings
