/*
 * Reads a settings document from JSON into a typed `Settings`, stopping at the first error. The
 * overloads for text and for a tree end in the same member loop, which looks each name up in
 * `settings_keys` and passes its index to `read_member`; that picks the reader for the field's
 * shape. Key tables, switch cases and member-pointer tables are therefore tied together by
 * position alone. Unknown members are kept in `unread` within a byte budget. The `Reader` is the
 * one shared state: each function must consume exactly its own value before the next one runs.
 */
#include "settings/read_json.h"

#include <fmt/format.h>

#include <array>
#include <bitset>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json/parse.h"
#include "base/json/write.h"
#include "settings/log.h"
#include "settings/names.h"
#include "settings/read_mask.h"
#include "settings/read_support.h"

namespace settings {

namespace {

using namespace read_support;

// The index in this table selects the field in `read_member`, sets the bit in `seen` and, for
// entries 2 to 14, selects the slider. A key that is added or moved needs the same change in the
// switch and perhaps in `slider_fields`; the compiler does not notice a mismatch.
constexpr std::array<std::string_view, 28> settings_keys{
    "black_white", "white_balance", "temperature", "tint",   "exposure",  "contrast",
    "highlights",  "shadows",       "whites",      "blacks", "texture",   "clarity",
    "dehaze",      "vibrance",      "saturation",  "curve",  "hsl",       "bw_mix",
    "grading",     "calibration",   "detail",      "lens",   "transform", "crop",
    "orientation", "effects",       "masks",       "spots"};
// Positions match the cases of `read_curve`: "splits" is 4 and the point lists follow from 5 on.
constexpr std::array<std::string_view, 9> curve_keys{
    "highlights", "lights", "darks", "shadows", "splits", "rgb", "red", "green", "blue"};
constexpr std::array<std::string_view, 3> hsl_keys{"hue", "saturation", "luminance"};
constexpr std::array<std::string_view, 6> grading_keys{"shadows", "midtones", "highlights",
                                                       "global",  "blending", "balance"};
constexpr std::array<std::string_view, 3> wheel_keys{"hue", "saturation", "luminance"};
constexpr std::array<std::string_view, 7> calibration_keys{
    "shadow_tint",      "red_hue",  "red_saturation", "green_hue",
    "green_saturation", "blue_hue", "blue_saturation"};
constexpr std::array<std::string_view, 5> detail_keys{"sharpen", "radius", "masking", "noise",
                                                      "color_noise"};
constexpr std::array<std::string_view, 6> lens_keys{
    "remove_fringes", "purple", "green", "distortion", "vignette", "vignette_midpoint"};
constexpr std::array<std::string_view, 7> transform_keys{
    "vertical", "horizontal", "rotate", "aspect", "scale", "x", "y"};
constexpr std::array<std::string_view, 5> crop_keys{"left", "top", "right", "bottom", "angle"};
constexpr std::array<std::string_view, 2> orientation_keys{"turns", "flip"};
constexpr std::array<std::string_view, 7> effects_keys{
    "vignette", "midpoint", "roundness", "feather", "grain", "grain_size", "roughness"};
constexpr std::array<std::string_view, 7> mask_keys{"id",      "name",   "area",  "invert",
                                                    "visible", "amount", "adjust"};
constexpr std::array<std::string_view, 8> spot_keys{"x",        "y",    "radius",  "source_x",
                                                    "source_y", "mode", "feather", "opacity"};

// The position is cast straight to the enumeration, so the order must be that of the enumerators:
// "daylight" at 2 becomes the `WhiteBalance` numbered 2.
constexpr std::array<std::string_view, 9> white_balance_names{
    "as_shot", "auto", "daylight", "cloudy", "shade", "tungsten", "fluorescent", "flash", "custom"};
constexpr std::array<std::string_view, 3> spot_mode_names{"heal", "clone", "red_eye"};

// Joins a reader that returns a value to a field that wants it written. On failure the error is
// passed on and `into` keeps what it held, so a field is never left half assigned.
template <class T>
Read<void> store(Read<T> value, T& into) {
  if (!value) return propagate(std::move(value.error()));
  into = std::move(*value);
  return {};
}

Read<void> read_into(Reader& r, float& into) {
  return store(json_read_f32(r), into);
}

Read<void> read_into(Reader& r, bool& into) {
  return store(read_bool(r), into);
}

// Exactly N numbers: fewer is InvalidLength at the closing bracket, more TrailingCharacters at
// the first one too many.
template <std::size_t N>
Read<void> read_numbers(Reader& r, std::array<float, N>& into) {
  // Built once for each N and then reused, since the wording depends only on the length; both the
  // type error and the length error quote it.
  static const std::string expected = fmt::format("an array of length {}", N);
  auto first = r.next();
  if (!first) return propagate(std::move(first.error()));
  if (first->token != Token::BeginArray) return propagate(type_error(expected, *first));
  // The numbers gather in a local array and are copied out at the closing bracket, so an array
  // that fails midway leaves `into` as it was.
  std::array<float, N> numbers{};
  for (std::size_t i = 0;; ++i) {
    auto p = r.peek();
    if (!p) return propagate(std::move(p.error()));
    if (p->token == Token::EndArray) {
      // Here `i` is the count of elements already read: for N = 2, the text `[1]` arrives with i =
      // 1 and fails.
      if (i < N) return propagate(length_error(p->pos, expected, i));
      (void)r.next();
      into = numbers;
      return {};
    }
    // Tested after the closing bracket and before the read, which also keeps `numbers[i]` in
    // range: for N = 2, `[1, 2, 3]` stops at the 3 with i = 2.
    if (i == N) return propagate(extra_element(p->pos, N));
    if (auto v = read_into(r, numbers[i]); !v) return v;
  }
}

Read<void> read_mask(Reader& r, Mask& m);
Read<void> read_spot(Reader& r, Spot& s);

// A list of records ("masks", "spots"), each element in either record form.
template <class T>
Read<void> read_list(Reader& r, std::vector<T>& into, Read<void> (*read_one)(Reader&, T&)) {
  // The existing list is replaced only after the whole sequence has been read; an error returns
  // through `store` and leaves it alone.
  return store(read_sequence<T>(r,
                                [&](Reader& rr) -> Read<T> {
                                  // A fresh item for each element, so nothing carries over from
                                  // the element before it.
                                  T item;
                                  if (auto v = read_one(rr, item); !v) {
                                    return base::fail(std::move(v.error()));
                                  }
                                  return item;
                                }),
               into);
}

// Gives `read_wheel` the shape of the `read_into` functions, so that the cases of `read_grading`
// can return it directly.
Read<void> read_wheel_into(Reader& r, Wheel& w) {
  return store(read_wheel(r), w);
}

Read<void> read_points_into(Reader& r, PointList& into) {
  return store(read_point_list(r), into);
}

Read<void> read_curve(Reader& r, ToneCurve& c) {
  // The callback receives a position in `curve_keys` and must read exactly one value. Members are
  // written straight into `c`, so an error can leave earlier ones changed; that does no harm
  // because `deserialize_settings` discards its whole `Settings` on any error.
  return read_record(r, curve_keys, "struct ToneCurve", [&](std::size_t i) -> Read<void> {
    switch (i) {
      case 0:
        return read_into(r, c.highlights);
      case 1:
        return read_into(r, c.lights);
      case 2:
        return read_into(r, c.darks);
      case 3:
        return read_into(r, c.shadows);
      case 4:
        return read_numbers(r, c.splits);
      case 5:
        return read_points_into(r, c.rgb);
      case 6:
        return read_points_into(r, c.red);
      case 7:
        return read_points_into(r, c.green);
      // Stands for the last key, "blue". A key appended to `curve_keys` without a case of its own
      // would be read into this field.
      default:
        return read_points_into(r, c.blue);
    }
  });
}

Read<void> read_hsl(Reader& r, Hsl& h) {
  return read_record(r, hsl_keys, "struct Hsl", [&](std::size_t i) {
    // The three fields share one array type, which fixes the length `read_numbers` demands.
    return read_numbers(r, i == 0 ? h.hue : i == 1 ? h.saturation : h.luminance);
  });
}

Read<void> read_grading(Reader& r, Grading& g) {
  return read_record(r, grading_keys, "struct Grading", [&](std::size_t i) -> Read<void> {
    switch (i) {
      case 0:
        return read_wheel_into(r, g.shadows);
      case 1:
        return read_wheel_into(r, g.midtones);
      case 2:
        return read_wheel_into(r, g.highlights);
      case 3:
        return read_wheel_into(r, g.global);
      case 4:
        return read_into(r, g.blending);
      default:
        return read_into(r, g.balance);
    }
  });
}

// A record of numbers only, given by its members in key order.
template <class T, std::size_t N>
Read<void> read_numbers_record(Reader& r, const std::array<std::string_view, N>& keys,
                               std::string_view expected, const std::array<float T::*, N>& fields,
                               T& into) {
  // `keys[i]` and `fields[i]` must name the same member. The shared N makes the compiler check
  // that both tables are equally long, but not that they are in the same order: in `detail_keys`,
  // "radius" is at 1, so `&Detail::radius` must be at 1 too.
  return read_record(r, keys, expected,
                     [&](std::size_t i) { return read_into(r, into.*fields[i]); });
}

Read<void> read_lens(Reader& r, Lens& l) {
  // Written as a switch because `remove_fringes` is a bool; the float member pointers of
  // `read_numbers_record` cannot hold it.
  return read_record(r, lens_keys, "struct Lens", [&](std::size_t i) -> Read<void> {
    switch (i) {
      case 0:
        return read_into(r, l.remove_fringes);
      case 1:
        return read_into(r, l.purple);
      case 2:
        return read_into(r, l.green);
      case 3:
        return read_into(r, l.distortion);
      case 4:
        return read_into(r, l.vignette);
      default:
        return read_into(r, l.vignette_midpoint);
    }
  });
}

Read<void> read_orientation(Reader& r, Orientation& o) {
  return read_record(r, orientation_keys, "struct Orientation", [&](std::size_t i) -> Read<void> {
    // `read_into` exists for float and bool only, so an integer member names its width here and
    // goes through `store`.
    if (i == 0) return store(read_unsigned<std::uint8_t>(r, "u8"), o.turns);
    return read_into(r, o.flip);
  });
}

Read<void> read_mask(Reader& r, Mask& m) {
  return read_record(r, mask_keys, "struct Mask", [&](std::size_t i) -> Read<void> {
    switch (i) {
      case 0:
        return store(read_unsigned<std::uint32_t>(r, "u32"), m.id);
      case 1:
        // Name, area and adjustments have readers that return a value, so `store` assigns each one
        // only once it has been read completely.
        return store(read_string(r), m.name);
      case 2:
        return store(read_area(r), m.area);
      case 3:
        return read_into(r, m.invert);
      case 4:
        return read_into(r, m.visible);
      case 5:
        return read_into(r, m.amount);
      default:
        return store(read_local(r), m.adjust);
    }
  });
}

Read<void> read_spot(Reader& r, Spot& s) {
  return read_record(r, spot_keys, "struct Spot", [&](std::size_t i) -> Read<void> {
    switch (i) {
      case 0:
        return read_into(r, s.x);
      case 1:
        return read_into(r, s.y);
      case 2:
        return read_into(r, s.radius);
      case 3:
        return read_into(r, s.source_x);
      case 4:
        return read_into(r, s.source_y);
      case 5:
        // The mode is stored as a name and goes through the table lookup in `read_spot_mode`; the
        // other seven members are plain numbers.
        return store(read_spot_mode(r), s.mode);
      case 6:
        return read_into(r, s.feather);
      default:
        return read_into(r, s.opacity);
    }
  });
}

// This table and the four after it follow the order of their key arrays entry by entry. Two
// swapped entries would still compile and would silently exchange two settings.
constexpr std::array<float Calibration::*, 7> calibration_fields{
    &Calibration::shadow_tint,    &Calibration::red_hue,          &Calibration::red_saturation,
    &Calibration::green_hue,      &Calibration::green_saturation, &Calibration::blue_hue,
    &Calibration::blue_saturation};
constexpr std::array<float Detail::*, 5> detail_fields{
    &Detail::sharpen, &Detail::radius, &Detail::masking, &Detail::noise, &Detail::color_noise};
constexpr std::array<float Transform::*, 7> transform_fields{
    &Transform::vertical, &Transform::horizontal, &Transform::rotate, &Transform::aspect,
    &Transform::scale,    &Transform::x,          &Transform::y};
constexpr std::array<float Crop::*, 5> crop_fields{&Crop::left, &Crop::top, &Crop::right,
                                                   &Crop::bottom, &Crop::angle};
constexpr std::array<float Effects::*, 7> effects_fields{
    &Effects::vignette, &Effects::midpoint,   &Effects::roundness, &Effects::feather,
    &Effects::grain,    &Effects::grain_size, &Effects::roughness};
// The 13 top-level sliders, members 3 to 15.
constexpr std::array<float Settings::*, 13> slider_fields{
    &Settings::temperature, &Settings::tint,    &Settings::exposure, &Settings::contrast,
    &Settings::highlights,  &Settings::shadows, &Settings::whites,   &Settings::blacks,
    &Settings::texture,     &Settings::clarity, &Settings::dehaze,   &Settings::vibrance,
    &Settings::saturation};

// Reads the value of the key at index `i` of `settings_keys` into its field. The name must already
// have been consumed, and `i` must be a valid index.
Read<void> read_member(Reader& r, std::size_t i, Settings& s) {
  // The sliders have to be taken out before the switch, whose default would otherwise read them as
  // spots. The offset skips "black_white" and "white_balance": "exposure" is key 4 and so
  // `slider_fields[2]`.
  if (i >= 2 && i < 15) return read_into(r, s.*slider_fields[i - 2]);
  switch (i) {
    case 0:
      return read_into(r, s.black_white);
    case 1: {
      // Looked up by name, and assigned only when the name is known; any error leaves the field at
      // its earlier value.
      auto index = read_enum_index(r, white_balance_names);
      if (!index) return propagate(std::move(index.error()));
      s.white_balance = static_cast<WhiteBalance>(*index);
      return {};
    }
    case 15:
      return read_curve(r, s.curve);
    case 16:
      return read_hsl(r, s.hsl);
    case 17:
      return read_numbers(r, s.bw_mix);
    case 18:
      return read_grading(r, s.grading);
    case 19:
      return read_numbers_record(r, calibration_keys, "struct Calibration", calibration_fields,
                                 s.calibration);
    case 20:
      return read_numbers_record(r, detail_keys, "struct Detail", detail_fields, s.detail);
    case 21:
      return read_lens(r, s.lens);
    case 22:
      return read_numbers_record(r, transform_keys, "struct Transform", transform_fields,
                                 s.transform);
    case 23:
      return read_numbers_record(r, crop_keys, "struct Crop", crop_fields, s.crop);
    case 24:
      return read_orientation(r, s.orientation);
    case 25:
      return read_numbers_record(r, effects_keys, "struct Effects", effects_fields, s.effects);
    case 26:
      return read_list(r, s.masks, read_mask);
    // Index 27, "spots", the last key.
    default:
      return read_list(r, s.spots, read_spot);
  }
}

}  // namespace

// Also called by the lenient load, so that dropped members are reported in one wording. Callers
// test for zero first.
void report_dropped_unread(std::size_t members) {
  warnings.write(fmt::format(
      "dropped {} unknown member{} of a settings document: past the {} MiB its unknown members "
      "may hold",
      members, members == 1 ? "" : "s", max_unread_bytes >> 20));
}

base::Result<Wheel, ReadError> read_wheel(Reader& r) {
  // Filled locally and returned only when the record has been read, so callers never see part of a
  // wheel.
  Wheel w;
  auto v = read_record(r, wheel_keys, "struct Wheel", [&](std::size_t i) {
    return read_into(r, i == 0 ? w.hue : i == 1 ? w.saturation : w.luminance);
  });
  if (!v) return base::fail(std::move(v.error()));
  return w;
}

base::Result<PointList, ReadError> read_point_list(Reader& r) {
  return read_sequence<Point>(r, [](Reader& rr) -> Read<Point> {
    // A point is an array of exactly two numbers: `[0.5, 0.25]` becomes x = 0.5 and y = 0.25,
    // while one or three numbers fail the whole list.
    std::array<float, 2> xy{};
    if (auto v = read_numbers(rr, xy); !v) return base::fail(std::move(v.error()));
    return Point{xy[0], xy[1]};
  });
}

base::Result<SpotMode, ReadError> read_spot_mode(Reader& r) {
  auto index = read_enum_index(r, spot_mode_names);
  if (!index) return base::fail(std::move(index.error()));
  return static_cast<SpotMode>(*index);
}

// Reads the members of an object whose "{" the caller has already consumed, and stops in front of
// its "}".
base::Result<Settings, ReadError> deserialize_settings(Reader& r) {
  // Starts out with the defaults, so a field whose key is absent simply keeps its own.
  Settings s;
  std::bitset<settings_keys.size()> seen;
  // Unknown members wait here in document order and enter `s.unread` only after the loop.
  std::vector<base::json::Member> pending;
  std::size_t unread_budget = max_unread_bytes;
  std::size_t dropped = 0;
  while (true) {
    // The closing brace stays for the caller.
    auto p = r.peek();
    if (!p) return base::fail(std::move(p.error()));
    if (p->token == Token::EndObject) break;
    auto k = r.next();
    if (!k) return base::fail(std::move(k.error()));
    // `find_name` answers with the table's size for a name that is not in it, which is how unknown
    // members are told apart.
    const std::size_t i = find_name(settings_keys, k->text);
    if (i == settings_keys.size()) {
      // "unread" is one more unknown name here; lenient loading gives it its meaning.
      std::string key(k->text);
      // The name counts towards the limit as well as the value: with a 32-byte `std::string`, the
      // name "abc" takes 35 bytes. A repeated unknown name is charged at each occurrence that is
      // kept.
      const std::size_t key_bytes = sizeof(std::string) + key.size();
      // Stops at zero, because an unsigned difference below zero would wrap round to an enormous
      // budget.
      std::size_t budget = unread_budget > key_bytes ? unread_budget - key_bytes : 0;
      auto value = base::json::read_value_within(r, budget);
      if (!value) return base::fail(std::move(value.error()));
      if (!*value) {
        // The loop goes on with `unread_budget` untouched, so a member that is too large costs
        // nothing and a smaller one after it may still be kept.
        ++dropped;
        continue;
      }
      // The reduced budget takes effect only now that the member is kept.
      unread_budget = budget;
      pending.push_back({std::move(key), std::move(**value)});
      continue;
    }
    // A known key may appear once: `{"tint": 1, "tint": 2}` fails at the second name, before its
    // value is read.
    if (seen[i]) {
      return base::fail(
          read_error(ErrorKind::DuplicateMember, k->pos, std::string(settings_keys[i])));
    }
    seen.set(i);
    // Any field's error ends the read and discards `s`, including the fields already filled.
    if (auto v = read_member(r, i, s); !v) return base::fail(std::move(v.error()));
  }
  // A repeated unknown name keeps the place of its first occurrence and its last value.
  for (base::json::Member& m : pending) s.unread.insert(std::move(m.key), std::move(m.value));
  // Reached only after all members have been read, so a document that fails earlier logs nothing
  // here.
  if (dropped != 0) report_dropped_unread(dropped);
  return s;
}

// Adds the two braces around the member loop and leaves the reader just behind the object, so the
// caller decides what may follow.
base::Result<Settings, ReadError> read_settings_object(Reader& r) {
  auto first = r.next();
  if (!first) return base::fail(std::move(first.error()));
  // The settings object has no array form.
  if (first->token != Token::BeginObject) return base::fail(type_error("struct Settings", *first));
  auto s = deserialize_settings(r);
  if (!s) return s;
  // Consumes the "}" that `deserialize_settings` only peeked at.
  if (auto end = r.next(); !end) return base::fail(std::move(end.error()));
  return s;
}

base::Result<Settings, ReadError> deserialize_settings(std::string_view text) {
  // Defaults: 127 levels with the top-level object as the first, no byte-order mark, and no
  // duplicate test of its own (only known member names may not repeat; the value kept for an
  // unknown one takes the last).
  Reader r(text);
  auto s = read_settings_object(r);
  if (!s) return s;
  // Only whitespace may follow the object.
  if (auto end = r.next(); !end) return base::fail(std::move(end.error()));
  return s;
}

base::Result<Settings, ReadError> deserialize_settings(const base::json::Object& document) {
  // The tree goes through its compact text so that one reader holds every rule: number kinds,
  // record forms and nesting behave exactly as in a stored document.
  std::string text;
  // Positions in any error refer to this temporary text, not to the place the tree came from.
  base::json::Writer w(text);
  w.begin_object();
  // Members are written in the tree's order, so unknown ones reach `unread` in that order too.
  for (const base::json::Member& m : document) {
    w.key(m.key);
    w.value(m.value);
  }
  w.end_object();
  return deserialize_settings(std::string_view(text));
}

}  // namespace settings
