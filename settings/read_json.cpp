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
#include "settings/names.h"
#include "settings/read_mask.h"
#include "settings/read_support.h"

namespace settings {

namespace {

using namespace read_support;

constexpr std::array<std::string_view, 28> settings_keys{
    "black_white", "white_balance", "temperature", "tint",   "exposure",  "contrast",
    "highlights",  "shadows",       "whites",      "blacks", "texture",   "clarity",
    "dehaze",      "vibrance",      "saturation",  "curve",  "hsl",       "bw_mix",
    "grading",     "calibration",   "detail",      "lens",   "transform", "crop",
    "orientation", "effects",       "masks",       "spots"};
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
constexpr std::array<std::string_view, 7> transform_keys{"vertical", "horizontal", "rotate",
                                                         "aspect",   "scale",      "x",
                                                         "y"};
constexpr std::array<std::string_view, 5> crop_keys{"left", "top", "right", "bottom", "angle"};
constexpr std::array<std::string_view, 2> orientation_keys{"turns", "flip"};
constexpr std::array<std::string_view, 7> effects_keys{
    "vignette", "midpoint", "roundness", "feather", "grain", "grain_size", "roughness"};
constexpr std::array<std::string_view, 7> mask_keys{"id",      "name",   "area",  "invert",
                                                    "visible", "amount", "adjust"};
constexpr std::array<std::string_view, 8> spot_keys{"x",        "y",    "radius",  "source_x",
                                                    "source_y", "mode", "feather", "opacity"};

constexpr std::array<std::string_view, 9> white_balance_names{
    "as_shot", "auto", "daylight", "cloudy", "shade", "tungsten", "fluorescent", "flash", "custom"};
constexpr std::array<std::string_view, 3> spot_mode_names{"heal", "clone", "red_eye"};

Read<void> propagate(ReadError e) {
  return base::fail(std::move(e));
}

// Reads a record in either form: an object whose members are matched against `keys`, or an
// array of the fields in `keys` order, possibly cut short. `field(i)` reads the value of
// member i. Members that do not occur keep whatever the record held (its defaults).
template <std::size_t N, class Field>
Read<void> read_record(Reader& r, const std::array<std::string_view, N>& keys, Field&& field) {
  auto first = r.next();
  if (!first) return propagate(std::move(first.error()));
  if (first->token == Token::BeginObject) {
    std::bitset<N> seen;
    while (true) {
      auto k = r.next();
      if (!k) return propagate(std::move(k.error()));
      if (k->token == Token::EndObject) return {};
      const std::size_t i = find_name(keys, k->text);
      if (i == N) {
        // An unknown member: checked as JSON at any depth, then dropped.
        if (auto s = r.skip_value(base::json::SkipDepth::Unlimited); !s) {
          return propagate(std::move(s.error()));
        }
        continue;
      }
      if (seen[i]) {
        return propagate(read_error(ErrorKind::DuplicateMember, k->pos, std::string(keys[i])));
      }
      seen.set(i);
      if (auto v = field(i); !v) return v;
    }
  }
  if (first->token == Token::BeginArray) {
    for (std::size_t i = 0;; ++i) {
      auto p = r.peek();
      if (!p) return propagate(std::move(p.error()));
      if (p->token == Token::EndArray) {
        (void)r.next();
        return {};
      }
      if (i == N) {
        return propagate(read_error(ErrorKind::InvalidLength, p->pos,
                                    fmt::format("expected at most {} fields, found more", N)));
      }
      if (auto v = field(i); !v) return v;
    }
  }
  return propagate(type_error("an object or an array", *first));
}

template <class T>
Read<void> store(Read<T> value, T& into) {
  if (!value) return propagate(std::move(value.error()));
  into = std::move(*value);
  return {};
}

Read<void> read_into(Reader& r, float& into) {
  return store(read_f32(r), into);
}

Read<void> read_into(Reader& r, bool& into) {
  return store(read_bool(r), into);
}

// An integer literal within T's range ("5", never "5.0" or "256").
template <class T>
Read<void> read_integer(Reader& r, T& into) {
  auto e = r.next();
  if (!e) return propagate(std::move(e.error()));
  if (e->token != Token::Number) return propagate(type_error("an integer", *e));
  const std::optional<T> v = base::json::integer_as<T>(e->number);
  if (!v) {
    return propagate(read_error(ErrorKind::InvalidValue, e->pos,
                                fmt::format("expected an integer from 0 to {}, found {}",
                                            std::numeric_limits<T>::max(), e->text)));
  }
  into = *v;
  return {};
}

Read<void> read_string(Reader& r, std::string& into) {
  auto e = r.next();
  if (!e) return propagate(std::move(e.error()));
  if (e->token != Token::String) return propagate(type_error("a string", *e));
  into.assign(e->text);
  return {};
}

// Exactly N numbers.
template <std::size_t N>
Read<void> read_numbers(Reader& r, std::array<float, N>& into) {
  auto first = r.next();
  if (!first) return propagate(std::move(first.error()));
  if (first->token != Token::BeginArray) return propagate(type_error("an array", *first));
  for (std::size_t i = 0;; ++i) {
    auto p = r.peek();
    if (!p) return propagate(std::move(p.error()));
    if (p->token == Token::EndArray) {
      if (i < N) {
        return propagate(read_error(ErrorKind::InvalidLength, p->pos,
                                    fmt::format("expected {} numbers, found {}", N, i)));
      }
      (void)r.next();
      return {};
    }
    if (i == N) {
      return propagate(read_error(ErrorKind::InvalidLength, p->pos,
                                  fmt::format("expected {} numbers, found more", N)));
    }
    if (auto v = read_into(r, into[i]); !v) return v;
  }
}

// An array of [x, y] pairs, of any length.
Read<void> read_points(Reader& r, PointList& into) {
  auto first = r.next();
  if (!first) return propagate(std::move(first.error()));
  if (first->token != Token::BeginArray) return propagate(type_error("an array", *first));
  PointList points;
  while (true) {
    auto p = r.peek();
    if (!p) return propagate(std::move(p.error()));
    if (p->token == Token::EndArray) {
      (void)r.next();
      into = std::move(points);
      return {};
    }
    if (p->token != Token::BeginArray) return propagate(type_error("a point [x, y]", *p));
    std::array<float, 2> xy{};
    if (auto v = read_numbers(r, xy); !v) return v;
    points.push_back({xy[0], xy[1]});
  }
}

// A written name ("auto"), or an object of one member so named whose value is null.
template <class E, std::size_t N>
Read<void> read_enum(Reader& r, const std::array<std::string_view, N>& names, E& into) {
  auto e = r.next();
  if (!e) return propagate(std::move(e.error()));
  Position at = e->pos;
  std::string name;
  if (e->token == Token::String) {
    name.assign(e->text);
  } else if (e->token == Token::BeginObject) {
    auto k = r.next();
    if (!k) return propagate(std::move(k.error()));
    if (k->token != Token::Key) {
      return propagate(read_error(ErrorKind::InvalidLength, at, "expected one member, found 0"));
    }
    at = k->pos;
    name.assign(k->text);
    auto v = r.next();
    if (!v) return propagate(std::move(v.error()));
    if (v->token != Token::Null) {
      // The reader stands inside the value: a container would not be skipped, but the read
      // ends here anyway.
      return propagate(type_error("null", *v));
    }
    auto end = r.next();
    if (!end) return propagate(std::move(end.error()));
    if (end->token != Token::EndObject) {
      return propagate(
          read_error(ErrorKind::InvalidLength, end->pos, "expected one member, found more"));
    }
  } else {
    return propagate(type_error("a string or an object", *e));
  }
  const std::size_t i = find_name(names, name);
  if (i == N) {
    return propagate(read_error(ErrorKind::UnknownVariant, at,
                                fmt::format("\"{}\", expected one of {}", name, join_names(names))));
  }
  into = static_cast<E>(i);
  return {};
}

// An array of records, each an object or an array, of any length.
template <class T, class ReadOne>
Read<void> read_list(Reader& r, std::vector<T>& into, ReadOne&& read_one) {
  auto first = r.next();
  if (!first) return propagate(std::move(first.error()));
  if (first->token != Token::BeginArray) return propagate(type_error("an array", *first));
  std::vector<T> items;
  while (true) {
    auto p = r.peek();
    if (!p) return propagate(std::move(p.error()));
    if (p->token == Token::EndArray) {
      (void)r.next();
      into = std::move(items);
      return {};
    }
    T item;
    if (auto v = read_one(r, item); !v) return v;
    items.push_back(std::move(item));
  }
}

Read<void> read_wheel(Reader& r, Wheel& w) {
  return read_record(r, wheel_keys, [&](std::size_t i) {
    return read_into(r, i == 0 ? w.hue : i == 1 ? w.saturation : w.luminance);
  });
}

Read<void> read_curve(Reader& r, ToneCurve& c) {
  return read_record(r, curve_keys, [&](std::size_t i) -> Read<void> {
    switch (i) {
      case 0: return read_into(r, c.highlights);
      case 1: return read_into(r, c.lights);
      case 2: return read_into(r, c.darks);
      case 3: return read_into(r, c.shadows);
      case 4: return read_numbers(r, c.splits);
      case 5: return read_points(r, c.rgb);
      case 6: return read_points(r, c.red);
      case 7: return read_points(r, c.green);
      default: return read_points(r, c.blue);
    }
  });
}

Read<void> read_hsl(Reader& r, Hsl& h) {
  return read_record(r, hsl_keys, [&](std::size_t i) {
    return read_numbers(r, i == 0 ? h.hue : i == 1 ? h.saturation : h.luminance);
  });
}

Read<void> read_grading(Reader& r, Grading& g) {
  return read_record(r, grading_keys, [&](std::size_t i) -> Read<void> {
    switch (i) {
      case 0: return read_wheel(r, g.shadows);
      case 1: return read_wheel(r, g.midtones);
      case 2: return read_wheel(r, g.highlights);
      case 3: return read_wheel(r, g.global);
      case 4: return read_into(r, g.blending);
      default: return read_into(r, g.balance);
    }
  });
}

// A record of numbers only, given by its members in key order.
template <class T, std::size_t N>
Read<void> read_numbers_record(Reader& r, const std::array<std::string_view, N>& keys,
                               const std::array<float T::*, N>& fields, T& into) {
  return read_record(r, keys, [&](std::size_t i) { return read_into(r, into.*fields[i]); });
}

Read<void> read_lens(Reader& r, Lens& l) {
  return read_record(r, lens_keys, [&](std::size_t i) -> Read<void> {
    switch (i) {
      case 0: return read_into(r, l.remove_fringes);
      case 1: return read_into(r, l.purple);
      case 2: return read_into(r, l.green);
      case 3: return read_into(r, l.distortion);
      case 4: return read_into(r, l.vignette);
      default: return read_into(r, l.vignette_midpoint);
    }
  });
}

Read<void> read_orientation(Reader& r, Orientation& o) {
  return read_record(r, orientation_keys, [&](std::size_t i) -> Read<void> {
    if (i == 0) return read_integer(r, o.turns);
    return read_into(r, o.flip);
  });
}

Read<void> read_mask(Reader& r, Mask& m) {
  return read_record(r, mask_keys, [&](std::size_t i) -> Read<void> {
    switch (i) {
      case 0: return read_integer(r, m.id);
      case 1: return read_string(r, m.name);
      case 2: return store(read_area(r), m.area);
      case 3: return read_into(r, m.invert);
      case 4: return read_into(r, m.visible);
      case 5: return read_into(r, m.amount);
      default: return store(read_local(r), m.adjust);
    }
  });
}

Read<void> read_spot(Reader& r, Spot& s) {
  return read_record(r, spot_keys, [&](std::size_t i) -> Read<void> {
    switch (i) {
      case 0: return read_into(r, s.x);
      case 1: return read_into(r, s.y);
      case 2: return read_into(r, s.radius);
      case 3: return read_into(r, s.source_x);
      case 4: return read_into(r, s.source_y);
      case 5: return read_enum(r, spot_mode_names, s.mode);
      case 6: return read_into(r, s.feather);
      default: return read_into(r, s.opacity);
    }
  });
}

constexpr std::array<float Calibration::*, 7> calibration_fields{
    &Calibration::shadow_tint,      &Calibration::red_hue,  &Calibration::red_saturation,
    &Calibration::green_hue,        &Calibration::green_saturation,
    &Calibration::blue_hue,         &Calibration::blue_saturation};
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
    &Settings::temperature, &Settings::tint,     &Settings::exposure,  &Settings::contrast,
    &Settings::highlights,  &Settings::shadows,  &Settings::whites,    &Settings::blacks,
    &Settings::texture,     &Settings::clarity,  &Settings::dehaze,    &Settings::vibrance,
    &Settings::saturation};

Read<void> read_member(Reader& r, std::size_t i, Settings& s) {
  if (i >= 2 && i < 15) return read_into(r, s.*slider_fields[i - 2]);
  switch (i) {
    case 0: return read_into(r, s.black_white);
    case 1: return read_enum(r, white_balance_names, s.white_balance);
    case 15: return read_curve(r, s.curve);
    case 16: return read_hsl(r, s.hsl);
    case 17: return read_numbers(r, s.bw_mix);
    case 18: return read_grading(r, s.grading);
    case 19: return read_numbers_record(r, calibration_keys, calibration_fields, s.calibration);
    case 20: return read_numbers_record(r, detail_keys, detail_fields, s.detail);
    case 21: return read_lens(r, s.lens);
    case 22: return read_numbers_record(r, transform_keys, transform_fields, s.transform);
    case 23: return read_numbers_record(r, crop_keys, crop_fields, s.crop);
    case 24: return read_orientation(r, s.orientation);
    case 25: return read_numbers_record(r, effects_keys, effects_fields, s.effects);
    case 26: return read_list(r, s.masks, read_mask);
    default: return read_list(r, s.spots, read_spot);
  }
}

}  // namespace

base::Result<Settings, ReadError> deserialize_settings(std::string_view text) {
  // Defaults: 127 levels with the top-level object as the first, no byte-order mark, and no
  // duplicate test of its own (only known member names may not repeat; the value kept for an
  // unknown one takes the last).
  Reader r(text);
  auto first = r.next();
  if (!first) return base::fail(std::move(first.error()));
  if (first->token != Token::BeginObject) return base::fail(type_error("an object", *first));

  Settings s;
  std::bitset<settings_keys.size()> seen;
  std::vector<base::json::Member> pending;
  while (true) {
    auto k = r.next();
    if (!k) return base::fail(std::move(k.error()));
    if (k->token == Token::EndObject) break;
    const std::size_t i = find_name(settings_keys, k->text);
    if (i == settings_keys.size()) {
      // "unread" is one more unknown name here; lenient loading gives it its meaning.
      std::string key(k->text);
      auto value = base::json::read_value(r);
      if (!value) return base::fail(std::move(value.error()));
      pending.push_back({std::move(key), std::move(*value)});
      continue;
    }
    if (seen[i]) {
      return base::fail(
          read_error(ErrorKind::DuplicateMember, k->pos, std::string(settings_keys[i])));
    }
    seen.set(i);
    if (auto v = read_member(r, i, s); !v) return base::fail(std::move(v.error()));
  }
  // Only whitespace may follow the object.
  if (auto end = r.next(); !end) return base::fail(std::move(end.error()));

  // A repeated unknown name keeps the place of its first occurrence and its last value.
  for (base::json::Member& m : pending) s.unread.insert(std::move(m.key), std::move(m.value));
  return s;
}

base::Result<Settings, ReadError> deserialize_settings(const base::json::Object& document) {
  // The tree goes through its compact text so that one reader holds every rule: number kinds,
  // record forms and nesting behave exactly as in a stored document.
  std::string text;
  base::json::Writer w(text);
  w.begin_object();
  for (const base::json::Member& m : document) {
    w.key(m.key);
    w.value(m.value);
  }
  w.end_object();
  return deserialize_settings(std::string_view(text));
}

}  // namespace settings
