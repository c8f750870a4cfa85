/*
 * Turns JSON into `Area` and `Local` values, or into the first error met. An area's tag may follow
 * the fields it governs, so the whole area is first gathered into a `Buffered` tree;
 * area_from_buffered then finds the tag and passes the fields to the matching variant, with
 * strokes and points read from the same tree. A `Local` has no tag and is read straight from the
 * reader, number by number. Both also accept a value held as a tree: an area is converted to
 * `Buffered` first, a `Local` is read directly. Key tables and field tables are matched by index,
 * which ties a member name, an array position and a struct field together.
 */
#include "settings/read_mask.h"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "settings/names.h"
#include "settings/read_support.h"

namespace settings {

namespace {

using namespace read_support;
using BKind = Buffered::Kind;

// These two lists only supply the choices named in an unknown-variant error. Matching is done by
// area_kind_from_name and detected_kind_from_name, so a new kind has to be added in both places.
constexpr std::array<std::string_view, 4> area_kind_names{"linear", "radial", "brush", "detected"};
constexpr std::array<std::string_view, 2> detected_kind_names{"subject", "people"};

// The order of each key table is part of the format: in the array form a field is known only by
// its position. Swapping two names would change what existing arrays mean, even though objects
// would still read the same.
constexpr std::array<std::string_view, 4> linear_keys{"x0", "y0", "x1", "y1"};
constexpr std::array<std::string_view, 5> radial_keys{"cx", "cy", "rx", "ry", "feather"};
constexpr std::array<std::string_view, 1> brush_keys{"strokes"};
// area_from_buffered switches on these indices: 0 is `what`, 1 `width`, 2 `height` and 3
// `coverage`. Reordering the names needs the same change there.
constexpr std::array<std::string_view, 4> detected_keys{"what", "width", "height", "coverage"};
// read_stroke_field has these positions written in: 0 is `points`, 4 is `erase`, and 1 to 3 are
// the numbers between them.
constexpr std::array<std::string_view, 5> stroke_keys{"points", "size", "feather", "flow", "erase"};
constexpr std::array<std::string_view, 13> local_keys{
    "exposure", "contrast",   "highlights", "shadows", "whites", "blacks",   "temperature",
    "tint",     "saturation", "texture",    "clarity", "dehaze", "sharpness"};

// Entry i must be the field named by entry i of the matching key table. The compiler checks
// neither the order nor a list that is too short, which would end in null member pointers.
constexpr std::array<float Area::Linear::*, 4> linear_fields{&Area::Linear::x0, &Area::Linear::y0,
                                                             &Area::Linear::x1, &Area::Linear::y1};
constexpr std::array<float Area::Radial::*, 5> radial_fields{&Area::Radial::cx, &Area::Radial::cy,
                                                             &Area::Radial::rx, &Area::Radial::ry,
                                                             &Area::Radial::feather};
// Parallel to local_keys: index 6, for example, is "temperature" there and &Local::temperature
// here. Both overloads of read_local store through this table, in object form as well as array
// form.
constexpr std::array<float Local::*, 13> local_fields{
    &Local::exposure, &Local::contrast,    &Local::highlights, &Local::shadows,    &Local::whites,
    &Local::blacks,   &Local::temperature, &Local::tint,       &Local::saturation, &Local::texture,
    &Local::clarity,  &Local::dehaze,      &Local::sharpness};

constexpr std::string_view area_tag = "kind";

// Signed and unsigned integers share one wording, so a message does not reveal how the number was
// held. With no default label, a compiler that checks enum switches can point out a kind that is
// not handled.
std::string_view kind_name(BKind k) noexcept {
  switch (k) {
    case BKind::Null:
      return "null";
    case BKind::Bool:
      return "a boolean";
    case BKind::Unsigned:
    case BKind::Signed:
      return "an integer";
    case BKind::Float:
      return "a floating number";
    case BKind::String:
      return "a string";
    case BKind::Array:
      return "an array";
    case BKind::Object:
      return "an object";
  }
  return "a value";
}

// Goes through the `Buffered` names so that an error reads the same whether the value came from
// text or from a tree.
std::string_view kind_name(base::json::Kind k) noexcept {
  switch (k) {
    case base::json::Kind::Null:
      return kind_name(BKind::Null);
    case base::json::Kind::Bool:
      return kind_name(BKind::Bool);
    case base::json::Kind::Signed:
      return kind_name(BKind::Signed);
    case base::json::Kind::Unsigned:
      return kind_name(BKind::Unsigned);
    case base::json::Kind::Float:
      return kind_name(BKind::Float);
    case base::json::Kind::String:
      return kind_name(BKind::String);
    case base::json::Kind::Array:
      return kind_name(BKind::Array);
    case base::json::Kind::Object:
      return kind_name(BKind::Object);
  }
  return "a value";
}

// Points at the offending value itself, not at the area around it. A boolean where a number
// belongs gives "expected f32, found a boolean".
ReadError type_error(std::string_view expected, const Buffered& found) {
  return read_error(ErrorKind::InvalidType, found.pos,
                    fmt::format("expected {}, found {}", expected, kind_name(found.kind)));
}

// Integer literals are accepted for float fields. A float holds 24 significant bits, so a large
// integer may be rounded: 16777217 becomes 16777216.
Read<float> f32_of(const Buffered& v) {
  switch (v.kind) {
    case BKind::Unsigned:
      return static_cast<float>(v.u);
    case BKind::Signed:
      return static_cast<float>(v.i);
    case BKind::Float:
      return narrow_to_f32(v.f);
    default:
      return base::fail(type_error("f32", v));
  }
}

// Only integer literals: 640.0 is refused like 640.5.
Read<std::uint32_t> u32_of(const Buffered& v) {
  // The comparison is by mathematical value, before the cast, so nothing wraps: 4294967295 passes
  // and 4294967296 goes on to the InvalidValue error.
  if (v.kind == BKind::Unsigned && std::in_range<std::uint32_t>(v.u)) {
    return static_cast<std::uint32_t>(v.u);
  }
  // A number held as signed is accepted when it is not negative and fits, so the result depends on
  // the value and not on how it is stored.
  if (v.kind == BKind::Signed && std::in_range<std::uint32_t>(v.i)) {
    return static_cast<std::uint32_t>(v.i);
  }
  // An integer that does not fit has the right kind but the wrong value, so the message quotes it,
  // as in "expected u32, found -1". Other kinds, floats included, get the type error below.
  if (v.kind == BKind::Unsigned || v.kind == BKind::Signed) {
    const std::string found =
        v.kind == BKind::Unsigned ? fmt::format("{}", v.u) : fmt::format("{}", v.i);
    return base::fail(read_error(ErrorKind::InvalidValue, v.pos, "expected u32, found " + found));
  }
  return base::fail(type_error("u32", v));
}

// Nothing is converted: 0, 1 and "true" are refused.
Read<bool> bool_of(const Buffered& v) {
  if (v.kind != BKind::Bool) return base::fail(type_error("a boolean", v));
  return v.boolean;
}

// Calls set(i, value) for each field of a variant: the members other than the tag (object
// form) or the elements after the tag (array form). Every field is required. `variant`
// names it in a length error ("Area::Radial").
template <std::size_t N, class Set>
Read<void> read_variant(const Buffered& area, const std::array<std::string_view, N>& keys,
                        std::string_view variant, Set&& set) {
  // area_from_buffered refuses everything but objects and non-empty arrays, so whatever is not an
  // object here is an array with at least its tag.
  if (area.kind == BKind::Object) {
    std::array<bool, N> seen{};
    for (std::size_t m = 0; m < area.items.size(); ++m) {
      const std::string& key = area.keys[m];
      if (key == area_tag) continue;
      const std::size_t i = find_name(keys, key);
      if (i == N) continue;  // skipped, and lost
      if (seen[i])
        return base::fail(read_error(ErrorKind::DuplicateMember, area.items[m].pos, key));
      // Marked before the value is read; the marks serve both the duplicate test above and the
      // search for missing members below.
      seen[i] = true;
      if (auto r = set(i, area.items[m]); !r) return r;
    }
    // Absent members are reported in table order, one at a time: a radial area with only "cx" and
    // "rx" fails on "cy". There is no value to point at, so the position is that of the area.
    for (std::size_t i = 0; i < N; ++i) {
      if (!seen[i]) {
        return base::fail(read_error(ErrorKind::MissingMember, area.pos, std::string(keys[i])));
      }
    }
    return {};
  }
  // Element 0 is the tag. The subtraction cannot wrap because an empty array was refused earlier.
  // ["radial", 0.5, 0.5, 0.2, 0.2] leaves 4 fields where 5 are needed, and fails just below.
  const std::size_t fields = area.items.size() - 1;
  if (fields < N) {
    return base::fail(length_error(
        area.pos, fmt::format("struct variant {} with {} element{}", variant, N, N == 1 ? "" : "s"),
        fields));
  }
  // A surplus is an error in the array form, whereas an object may carry unknown members: an extra
  // element has no name by which it could be recognised and skipped.
  if (fields > N) {
    return base::fail(
        length_error(area.pos, fmt::format("{} element{}", N, N == 1 ? "" : "s"), fields));
  }
  for (std::size_t i = 0; i < N; ++i) {
    if (auto r = set(i, area.items[i + 1]); !r) return r;
  }
  return {};
}

// visit_area_kind sees only the name and returns an error without a position, so the tag's
// position is filled in here.
Read<AreaKind> read_tag(const Buffered& tag) {
  if (tag.kind != BKind::String) return base::fail(type_error("variant identifier", tag));
  auto kind = visit_area_kind(tag.text);
  if (!kind) kind.error().pos = tag.pos;
  return kind;
}

// Works in two passes: the first settles the kind, the second reads the fields for it. A bad or
// missing tag is therefore reported before any fault in the fields, wherever the tag stands in the
// object.
Read<Area> area_from_buffered(const Buffered& v) {
  AreaKind kind = AreaKind::Linear;
  if (v.kind == BKind::Object) {
    const Buffered* tag = nullptr;
    // The scan goes on after the tag is found, so that a second one is caught. read_variant passes
    // over the tag without counting it and would not notice.
    for (std::size_t m = 0; m < v.items.size(); ++m) {
      if (v.keys[m] != area_tag) continue;
      if (tag != nullptr) {
        return base::fail(read_error(ErrorKind::DuplicateMember, v.items[m].pos, v.keys[m]));
      }
      tag = &v.items[m];
      auto k = read_tag(*tag);
      if (!k) return base::fail(std::move(k.error()));
      kind = *k;
    }
    if (tag == nullptr) {
      return base::fail(read_error(ErrorKind::MissingMember, v.pos, std::string(area_tag)));
    }
  } else if (v.kind == BKind::Array) {
    // An empty array is reported as a missing tag and not as a wrong length. This test is also
    // what lets read_variant subtract one from the size.
    if (v.items.empty()) {
      return base::fail(read_error(ErrorKind::MissingMember, v.pos, std::string(area_tag)));
    }
    auto k = read_tag(v.items[0]);
    if (!k) return base::fail(std::move(k.error()));
    kind = *k;
  } else {
    return base::fail(type_error("internally tagged enum Area", v));
  }

  switch (kind) {
    case AreaKind::Linear: {
      // Filled field by field through the callback; on failure the partly filled value is dropped
      // and only the error is returned.
      Area::Linear a;
      auto r = read_variant(v, linear_keys, "Area::Linear",
                            [&](std::size_t i, const Buffered& f) -> Read<void> {
                              auto n = f32_of(f);
                              if (!n) return base::fail(std::move(n.error()));
                              a.*linear_fields[i] = *n;
                              return {};
                            });
      if (!r) return base::fail(std::move(r.error()));
      return Area{a};
    }
    case AreaKind::Radial: {
      Area::Radial a;
      auto r = read_variant(v, radial_keys, "Area::Radial",
                            [&](std::size_t i, const Buffered& f) -> Read<void> {
                              auto n = f32_of(f);
                              if (!n) return base::fail(std::move(n.error()));
                              a.*radial_fields[i] = *n;
                              return {};
                            });
      if (!r) return base::fail(std::move(r.error()));
      return Area{a};
    }
    case AreaKind::Brush: {
      Area::Brush a;
      // The callback ignores the index because brush_keys has a single entry. An array-form brush
      // is thus the tag followed by one array that holds all the strokes.
      auto r = read_variant(v, brush_keys, "Area::Brush",
                            [&](std::size_t, const Buffered& f) -> Read<void> {
                              auto strokes = read_strokes(f);
                              if (!strokes) return base::fail(std::move(strokes.error()));
                              a.strokes = std::move(*strokes);
                              return {};
                            });
      if (!r) return base::fail(std::move(r.error()));
      return Area{std::move(a)};
    }
    case AreaKind::Detected: {
      Area::Detected a;
      auto r = read_variant(v, detected_keys, "Area::Detected",
                            [&](std::size_t i, const Buffered& f) -> Read<void> {
                              switch (i) {
                                case 0: {
                                  auto what = read_detected_what(f);
                                  if (!what) return base::fail(std::move(what.error()));
                                  a.what = *what;
                                  return {};
                                }
                                case 1:
                                case 2: {
                                  // Both sides must be integers that fit 32 bits. They are not
                                  // compared with each other or with the length of `coverage`.
                                  auto side = u32_of(f);
                                  if (!side) return base::fail(std::move(side.error()));
                                  (i == 1 ? a.width : a.height) = *side;
                                  return {};
                                }
                                default:
                                  // The text is not examined here; decoding it is the bitmap's
                                  // concern.
                                  if (f.kind != BKind::String)
                                    return base::fail(type_error("a string", f));
                                  a.coverage = f.text;
                                  return {};
                              }
                            });
      if (!r) return base::fail(std::move(r.error()));
      return Area{std::move(a)};
    }
  }
  // Each case above returns, so this is reached only if `kind` holds a value outside the
  // enumerators.
  return base::fail(type_error("internally tagged enum Area", v));
}

// Stores one value by its index in stroke_keys, for both the object and the array form of a
// stroke. The caller must have ruled out the "not found" index, since anything other than 0 to 3
// and 4 would land in `flow`.
Read<void> read_stroke_field(Stroke& s, std::size_t i, const Buffered& f) {
  if (i == 0) {
    auto points = read_stroke_points(f);
    if (!points) return base::fail(std::move(points.error()));
    s.points = std::move(*points);
    return {};
  }
  if (i == 4) {
    auto erase = bool_of(f);
    if (!erase) return base::fail(std::move(erase.error()));
    s.erase = *erase;
    return {};
  }
  auto n = f32_of(f);
  if (!n) return base::fail(std::move(n.error()));
  (i == 1 ? s.size : i == 2 ? s.feather : s.flow) = *n;
  return {};
}

// More lenient than an area variant: absent members keep the defaults of `Stroke`, and an array
// may stop early. [[[0.1, 0.2]], 12] sets one point and the size and leaves the rest alone; {} and
// [] both give a default stroke.
Read<Stroke> read_stroke(const Buffered& v) {
  Stroke s;
  if (v.kind == BKind::Object) {
    std::array<bool, stroke_keys.size()> seen{};
    for (std::size_t m = 0; m < v.items.size(); ++m) {
      const std::size_t i = visit_stroke_field(v.keys[m]);
      if (i == stroke_keys.size()) continue;
      if (seen[i])
        return base::fail(read_error(ErrorKind::DuplicateMember, v.items[m].pos, v.keys[m]));
      seen[i] = true;
      if (auto r = read_stroke_field(s, i, v.items[m]); !r) return base::fail(std::move(r.error()));
    }
    return s;
  }
  if (v.kind == BKind::Array) {
    // Checked before any element is read, which also keeps the index within stroke_keys. The count
    // in the message is written out and has to follow the table's size.
    if (v.items.size() > stroke_keys.size()) {
      return base::fail(length_error(v.pos, "5 elements", v.items.size()));
    }
    for (std::size_t i = 0; i < v.items.size(); ++i) {
      if (auto r = read_stroke_field(s, i, v.items[i]); !r) return base::fail(std::move(r.error()));
    }
    return s;
  }
  return base::fail(type_error("struct Stroke", v));
}

// Follows the same conversions as the `Buffered` overload. A tree value carries no text position,
// so the error is given an empty one.
Read<float> f32_of(const base::json::Value& v) {
  switch (v.kind()) {
    case base::json::Kind::Unsigned:
      return static_cast<float>(v.as_unsigned());
    case base::json::Kind::Signed:
      return static_cast<float>(v.as_signed());
    case base::json::Kind::Float:
      return narrow_to_f32(v.as_float());
    default:
      return base::fail(read_error(ErrorKind::InvalidType, {},
                                   fmt::format("expected f32, found {}", kind_name(v.kind()))));
  }
}

}  // namespace

// This lookup and the three after it return the name's index in its table, or the table's size if
// the name is unknown. Callers must test for that size before using the index: for the five radial
// keys, 5 means no match.
std::size_t visit_radial_field(std::string_view key) noexcept {
  return find_name(radial_keys, key);
}
std::size_t visit_stroke_field(std::string_view key) noexcept {
  return find_name(stroke_keys, key);
}
std::size_t visit_detected_field(std::string_view key) noexcept {
  return find_name(detected_keys, key);
}
std::size_t visit_local_field(std::string_view key) noexcept {
  return find_name(local_keys, key);
}

// The error leaves here with an empty position; a caller that knows where the name stood sets it,
// as read_tag does.
base::Result<AreaKind, ReadError> visit_area_kind(std::string_view name) {
  if (auto kind = area_kind_from_name(name)) return *kind;
  return base::fail(unknown_variant({}, name, area_kind_names));
}

// Takes exactly one value from the reader, recursing once for each nested value. All of it goes
// through next(), so the reader's nesting limit also covers members that are ignored later.
base::Result<Buffered, ReadError> read_buffered(Reader& r) {
  auto e = r.next();
  if (!e) return base::fail(std::move(e.error()));
  Buffered b;
  b.pos = e->pos;
  switch (e->token) {
    case Token::Null:
      // Nothing is set for null: this relies on a new `Buffered` starting out with the kind Null.
      break;
    case Token::Bool:
      b.kind = BKind::Bool;
      b.boolean = e->boolean;
      break;
    case Token::Number:
      switch (e->number.kind) {
        case base::json::NumberKind::Unsigned:
          b.kind = BKind::Unsigned;
          b.u = e->number.u;
          break;
        case base::json::NumberKind::Signed:
          b.kind = BKind::Signed;
          b.i = e->number.i;
          break;
        case base::json::NumberKind::Float:
          b.kind = BKind::Float;
          b.f = e->number.f;
          break;
      }
      break;
    case Token::String:
      b.kind = BKind::String;
      b.text = e->text;
      break;
    case Token::BeginArray:
      b.kind = BKind::Array;
      while (true) {
        // Only peeks, because a token that does not end the array is the start of the next
        // element, and the recursive call has to take it itself.
        auto p = r.peek();
        if (!p) return base::fail(std::move(p.error()));
        if (p->token == Token::EndArray) {
          (void)r.next();
          break;
        }
        auto item = read_buffered(r);
        if (!item) return item;
        b.items.push_back(std::move(*item));
      }
      break;
    case Token::BeginObject:
      b.kind = BKind::Object;
      while (true) {
        // Here next() can be used directly, since only a name or the closing brace can follow.
        // Names and values are added in step, so keys[m] belongs to items[m]. Repeated names are
        // kept, which is what allows the later passes to report them.
        auto k = r.next();
        if (!k) return base::fail(std::move(k.error()));
        if (k->token == Token::EndObject) break;
        // The reader hands out a key, then its value; the key's text lives until then only.
        b.keys.emplace_back(k->text);
        auto item = read_buffered(r);
        if (!item) return item;
        b.items.push_back(std::move(*item));
      }
      break;
    // Covers the remaining tokens, such as a closing bracket, that cannot begin a value.
    default:
      return base::fail(read_error(ErrorKind::ExpectedValue, e->pos));
  }
  return b;
}

// Gives a tree the same shape that read_buffered gives text, so that one set of area rules serves
// both. Positions stay at their default, and so do those in errors raised from the result.
Buffered buffered_from_value(const base::json::Value& v) {
  Buffered b;
  switch (v.kind()) {
    case base::json::Kind::Null:
      break;
    case base::json::Kind::Bool:
      b.kind = BKind::Bool;
      b.boolean = v.as_bool();
      break;
    case base::json::Kind::Signed:
      b.kind = BKind::Signed;
      b.i = v.as_signed();
      break;
    case base::json::Kind::Unsigned:
      b.kind = BKind::Unsigned;
      b.u = v.as_unsigned();
      break;
    case base::json::Kind::Float:
      b.kind = BKind::Float;
      b.f = v.as_float();
      break;
    case base::json::Kind::String:
      b.kind = BKind::String;
      b.text = v.as_string();
      break;
    case base::json::Kind::Array:
      b.kind = BKind::Array;
      b.items.reserve(v.as_array().size());
      for (const base::json::Value& e : v.as_array()) b.items.push_back(buffered_from_value(e));
      break;
    case base::json::Kind::Object:
      b.kind = BKind::Object;
      b.items.reserve(v.as_object().size());
      b.keys.reserve(v.as_object().size());
      for (const base::json::Member& m : v.as_object()) {
        b.keys.push_back(m.key);
        b.items.push_back(buffered_from_value(m.value));
      }
      break;
  }
  return b;
}

base::Result<Area, ReadError> read_area(Reader& r) {
  // Collected and checked as JSON in full before any field is read, so a syntax error late in
  // the area fails it even after a valid tag and fields.
  auto buffered = read_buffered(r);
  if (!buffered) return base::fail(std::move(buffered.error()));
  return area_from_buffered(*buffered);
}

base::Result<Area, ReadError> read_area(const base::json::Value& v) {
  return area_from_buffered(buffered_from_value(v));
}

// An empty array is valid and gives no strokes. Order is kept, and one bad stroke fails the whole
// list.
base::Result<std::vector<Stroke>, ReadError> read_strokes(const Buffered& v) {
  if (v.kind != BKind::Array) return base::fail(type_error("a sequence", v));
  std::vector<Stroke> strokes;
  strokes.reserve(v.items.size());
  for (const Buffered& item : v.items) {
    auto s = read_stroke(item);
    if (!s) return base::fail(std::move(s.error()));
    strokes.push_back(std::move(*s));
  }
  return strokes;
}

// Each point must be an array of exactly two numbers: [0.1, 0.2, 0.5] is refused with a length of
// 3, and an object with named coordinates is a type error. Points keep their order and are not
// checked against a range.
base::Result<PointList, ReadError> read_stroke_points(const Buffered& v) {
  if (v.kind != BKind::Array) return base::fail(type_error("a sequence", v));
  PointList points;
  points.reserve(v.items.size());
  for (const Buffered& item : v.items) {
    if (item.kind != BKind::Array) return base::fail(type_error("an array of length 2", item));
    if (item.items.size() != 2) {
      return base::fail(length_error(item.pos, "an array of length 2", item.items.size()));
    }
    auto x = f32_of(item.items[0]);
    if (!x) return base::fail(std::move(x.error()));
    auto y = f32_of(item.items[1]);
    if (!y) return base::fail(std::move(y.error()));
    points.push_back({*x, *y});
  }
  return points;
}

// Accepts the name as a string or as the only key of an object whose value is empty: "people",
// {"people": null} and {"people": {}} mean the same.
base::Result<DetectedKind, ReadError> read_detected_what(const Buffered& v) {
  std::string_view name;
  if (v.kind == BKind::String) {
    name = v.text;
  } else if (v.kind == BKind::Object) {
    // Must come before keys[0] is used, since {} has no key at all.
    if (v.items.size() != 1) {
      return base::fail(
          read_error(ErrorKind::InvalidValue, v.pos,
                     fmt::format("expected map with a single key, found {} keys", v.items.size())));
    }
    // The name is matched before its value is looked at, as for every enumeration.
    name = v.keys[0];
    if (!detected_kind_from_name(name)) {
      return base::fail(unknown_variant(v.pos, name, detected_kind_names));
    }
    const Buffered& inner = v.items[0];
    // Of the containers only an empty object counts as no value; an empty array is refused.
    const bool empty_object = inner.kind == BKind::Object && inner.items.empty();
    if (inner.kind != BKind::Null && !empty_object) return base::fail(type_error("unit", inner));
  } else {
    return base::fail(type_error("string or map", v));
  }
  // For the object form the name has already matched above, so the error after this line can only
  // come from the string form.
  if (auto kind = detected_kind_from_name(name)) return *kind;
  return base::fail(unknown_variant(v.pos, name, detected_kind_names));
}

// Fills the result as the values arrive, since there is no tag to wait for. Members that are
// absent keep the defaults of `Local`, and on success the reader stands just past the closing
// brace or bracket.
base::Result<Local, ReadError> read_local(Reader& r) {
  auto first = r.next();
  if (!first) return base::fail(std::move(first.error()));
  Local l;
  if (first->token == Token::BeginObject) {
    std::array<bool, local_keys.size()> seen{};
    while (true) {
      auto k = r.next();
      if (!k) return base::fail(std::move(k.error()));
      if (k->token == Token::EndObject) return l;
      // The name's text has to be used before the reader moves on to the value; from here on only
      // the index is needed.
      const std::size_t i = visit_local_field(k->text);
      if (i == local_keys.size()) {
        // Passed over without the nesting limit, as in every record but an area.
        if (auto s = r.skip_value(base::json::SkipDepth::Unlimited); !s) {
          return base::fail(std::move(s.error()));
        }
        continue;
      }
      // Tested before the second value is read, so a repeated name is reported even if its value
      // is also wrong. The position is that of the name, whereas areas and strokes point at the
      // repeated value.
      if (seen[i]) {
        return base::fail(
            read_error(ErrorKind::DuplicateMember, k->pos, std::string(local_keys[i])));
      }
      seen[i] = true;
      auto n = json_read_f32(r);
      if (!n) return base::fail(std::move(n.error()));
      l.*local_fields[i] = *n;
    }
  }
  if (first->token == Token::BeginArray) {
    // Elements fill the fields in table order and may stop early: [0.5, 0.1] sets exposure and
    // contrast only.
    for (std::size_t i = 0;; ++i) {
      auto p = r.peek();
      if (!p) return base::fail(std::move(p.error()));
      if (p->token == Token::EndArray) {
        (void)r.next();
        return l;
      }
      // Comes after the test for the end, so exactly 13 elements pass; a fourteenth is refused at
      // its own position before it can index past local_fields.
      if (i == local_keys.size()) {
        return base::fail(extra_element(p->pos, local_keys.size()));
      }
      auto n = json_read_f32(r);
      if (!n) return base::fail(std::move(n.error()));
      l.*local_fields[i] = *n;
    }
  }
  // Takes the reader's event, unlike the type_error defined in this file, which takes a
  // `Buffered`.
  return base::fail(read_support::type_error("struct Local", *first));
}

// Needs no record of members seen, because a tree cannot hold the same key twice. Unknown members
// are ignored, and errors carry an empty position.
base::Result<Local, ReadError> read_local(const base::json::Value& v) {
  Local l;
  if (const base::json::Object* o = v.if_object()) {
    for (const base::json::Member& m : *o) {
      const std::size_t i = visit_local_field(m.key);
      if (i == local_keys.size()) continue;
      auto n = f32_of(m.value);
      if (!n) return base::fail(std::move(n.error()));
      l.*local_fields[i] = *n;
    }
    return l;
  }
  if (const base::json::Array* a = v.if_array()) {
    // The size is known in advance, so an array that is too long is refused before any element is
    // converted; a shorter one leaves the remaining fields at their defaults.
    if (a->size() > local_keys.size()) {
      return base::fail(extra_element({}, local_keys.size()));
    }
    for (std::size_t i = 0; i < a->size(); ++i) {
      auto n = f32_of((*a)[i]);
      if (!n) return base::fail(std::move(n.error()));
      l.*local_fields[i] = *n;
    }
    return l;
  }
  return base::fail(
      read_error(ErrorKind::InvalidType, {},
                 fmt::format("expected struct Local, found {}", kind_name(v.kind()))));
}

}  // namespace settings
