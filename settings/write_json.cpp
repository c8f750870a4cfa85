/*
 * Turns a Settings value into JSON text, a value tree or part of a larger document from one
 * description of its members. The write templates walk the records in a fixed order and send
 * begin, key, value and end calls to a sink; the three sink classes offer the same calls and
 * differ in what they do with them. A sink expects a key before each member's value and an end for
 * each begin. The order of the calls in the templates is the order of the output, so moving a line
 * changes the bytes.
 */
#include "settings/write_json.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json/write.h"
#include "settings/names.h"

namespace settings {

namespace {

using base::json::Array;
using base::json::Object;
using base::json::Value;

// Writes the compact text in one pass straight into the caller's buffer.
//
// A separator is due exactly when the last byte written ends a value: after "{", "[" or ":"
// nothing is written, so no stack of "first member" flags is needed. Member names of the
// records are lower-case identifiers with nothing to escape and are copied as they stand;
// stored keys and every other string go through the JSON string writer.
class TextSink {
 public:
  // The string is held by reference and must outlive the sink. Text already in it counts for
  // separate(): after anything but an opening bracket or a colon, the first value would get a
  // comma in front.
  explicit TextSink(std::string& out) : out_(out) {}

  void begin_object() {
    separate();
    out_ += '{';
  }
  // No separate() here: after a value it would put a comma before the closing brace.
  void end_object() { out_ += '}'; }
  void begin_array() {
    separate();
    out_ += '[';
  }
  void end_array() { out_ += ']'; }
  void key(std::string_view k) {
    separate();
    out_ += '"';
    out_ += k;
    out_ += "\":";
  }
  void stored_key(std::string_view k) {
    separate();
    base::json::append_string(out_, k);
    out_ += ':';
  }

  void boolean(bool b) {
    separate();
    out_ += b ? "true" : "false";
  }
  void unsigned_integer(std::uint64_t u) {
    separate();
    base::json::append_unsigned(out_, u);
  }
  void f32(float f) {
    separate();
    base::json::append_f32(out_, f);
  }
  void string(std::string_view s) {
    separate();
    base::json::append_string(out_, s);
  }
  void value(const Value& v) {
    separate();
    base::json::append_compact(out_, v);
  }

 private:
  // Looks at one byte. After "tint":0.0 the last byte is 0, so the next key gets a comma; after a
  // colon nothing is added. A string value cannot mislead it, since it ends in its closing quote
  // even when its content ends in a brace or colon.
  void separate() {
    // The first value needs no separator, and back() on an empty string is undefined.
    if (out_.empty()) return;
    const char last = out_.back();
    if (last != '{' && last != '[' && last != ':') out_ += ',';
  }

  std::string& out_;
};

// Builds a value tree from the same calls as the text, so that the text and the tree come
// from one description of the document and cannot drift apart.
//
// A container is inserted into its parent when it opens and filled in place. Only the
// innermost open container ever grows, so the pointers to the outer ones stay valid.
class TreeBuilder {
 public:
  // Keeps the address of the container where it now lives inside its parent, so later values go
  // straight into the final tree and nothing is copied when it closes.
  void begin_object() { open_.push_back(&add(Value(Object{}))); }
  void begin_array() { open_.push_back(&add(Value(Array{}))); }
  void end_object() { open_.pop_back(); }
  void end_array() { open_.pop_back(); }
  void key(std::string_view k) { key_ = k; }
  void stored_key(std::string_view k) { key_ = k; }

  void boolean(bool b) { add(Value(b)); }
  void unsigned_integer(std::uint64_t u) { add(Value(u)); }
  // Widened exactly; a general writer then shows 0.1f as 0.10000000149011612.
  void f32(float f) { add(std::isfinite(f) ? Value(f) : Value(nullptr)); }
  void string(std::string_view s) { add(Value(s)); }
  void value(const Value& v) { add(v); }

  // Moves the object out, so it is meant for one call after the outermost end_object(). A root
  // that is not an object gives an empty one.
  Object take_result() {
    Object* o = root_.if_object();
    return o != nullptr ? std::move(*o) : Object{};
  }

 private:
  // Object insertion keeps a present key in its place and replaces its value.
  Value& add(Value v) {
    if (open_.empty()) {
      root_ = std::move(v);
      return root_;
    }
    Value& parent = *open_.back();
    // Array elements ignore key_, which may still hold the name of the member the array belongs
    // to.
    if (Array* a = parent.if_array()) {
      a->push_back(std::move(v));
      return a->back();
    }
    // For an unread key equal to a fixed member, such as exposure, the later value lands at the
    // earlier position, so the tree has one entry where the text has two.
    return parent.as_object().insert(std::string(key_), std::move(v));
  }

  // The outermost pointer in open_ refers to this field, so the builder must not be copied or
  // moved while a container is open.
  Value root_;
  std::vector<Value*> open_;
  std::string_view key_;  // the caller's key text lives until the value is added
};

// Hands the same calls to a document writer of a larger document (indented or compact), which
// places the separators, line breaks and indents itself.
class DocumentSink {
 public:
  explicit DocumentSink(base::json::Writer& w) : w_(w) {}

  void begin_object() { w_.begin_object(); }
  void end_object() { w_.end_object(); }
  void begin_array() { w_.begin_array(); }
  void end_array() { w_.end_array(); }
  void key(std::string_view k) { w_.key(k); }
  void stored_key(std::string_view k) { w_.key(k); }

  void boolean(bool b) { w_.boolean(b); }
  void unsigned_integer(std::uint64_t u) { w_.unsigned_integer(u); }
  void f32(float f) { w_.f32(f); }
  void string(std::string_view s) { w_.string(s); }
  void value(const Value& v) { w_.value(v); }

 private:
  base::json::Writer& w_;
};

// The helpers from here on send a key and its value together, which keeps the pairing the sinks
// depend on. W is any class with the sink calls; there is no common base, so a missing call shows
// up at compile time.
template <class W>
void number(W& w, std::string_view k, float v) {
  w.key(k);
  w.f32(v);
}

template <class W>
void flag(W& w, std::string_view k, bool v) {
  w.key(k);
  w.boolean(v);
}

template <class W>
void integer(W& w, std::string_view k, std::uint64_t v) {
  w.key(k);
  w.unsigned_integer(v);
}

template <class W>
void text(W& w, std::string_view k, std::string_view v) {
  w.key(k);
  w.string(v);
}

template <class W, std::size_t N>
void numbers(W& w, std::string_view k, const std::array<float, N>& a) {
  w.key(k);
  w.begin_array();
  for (float v : a) w.f32(v);
  w.end_array();
}

// Each point becomes a two-element array, x first: (0, 0) and (1, 1) give [[0.0,0.0],[1.0,1.0]].
// The stored order is kept, and an empty list gives [].
template <class W>
void points(W& w, std::string_view k, const PointList& list) {
  w.key(k);
  w.begin_array();
  for (const Point& p : list) {
    w.begin_array();
    w.f32(p.x);
    w.f32(p.y);
    w.end_array();
  }
  w.end_array();
}

template <class W>
void write(W& w, const ToneCurve& c) {
  w.begin_object();
  number(w, "highlights", c.highlights);
  number(w, "lights", c.lights);
  number(w, "darks", c.darks);
  number(w, "shadows", c.shadows);
  numbers(w, "splits", c.splits);
  points(w, "rgb", c.rgb);
  points(w, "red", c.red);
  points(w, "green", c.green);
  points(w, "blue", c.blue);
  w.end_object();
}

template <class W>
void write(W& w, const Hsl& h) {
  w.begin_object();
  numbers(w, "hue", h.hue);
  numbers(w, "saturation", h.saturation);
  numbers(w, "luminance", h.luminance);
  w.end_object();
}

template <class W>
void write(W& w, const Wheel& v) {
  w.begin_object();
  number(w, "hue", v.hue);
  number(w, "saturation", v.saturation);
  number(w, "luminance", v.luminance);
  w.end_object();
}

template <class W>
void write(W& w, const Grading& g) {
  w.begin_object();
  w.key("shadows");
  write(w, g.shadows);
  w.key("midtones");
  write(w, g.midtones);
  w.key("highlights");
  write(w, g.highlights);
  w.key("global");
  write(w, g.global);
  number(w, "blending", g.blending);
  number(w, "balance", g.balance);
  w.end_object();
}

template <class W>
void write(W& w, const Calibration& c) {
  w.begin_object();
  number(w, "shadow_tint", c.shadow_tint);
  number(w, "red_hue", c.red_hue);
  number(w, "red_saturation", c.red_saturation);
  number(w, "green_hue", c.green_hue);
  number(w, "green_saturation", c.green_saturation);
  number(w, "blue_hue", c.blue_hue);
  number(w, "blue_saturation", c.blue_saturation);
  w.end_object();
}

template <class W>
void write(W& w, const Detail& d) {
  w.begin_object();
  number(w, "sharpen", d.sharpen);
  number(w, "radius", d.radius);
  number(w, "masking", d.masking);
  number(w, "noise", d.noise);
  number(w, "color_noise", d.color_noise);
  w.end_object();
}

template <class W>
void write(W& w, const Lens& l) {
  w.begin_object();
  flag(w, "remove_fringes", l.remove_fringes);
  number(w, "purple", l.purple);
  number(w, "green", l.green);
  number(w, "distortion", l.distortion);
  number(w, "vignette", l.vignette);
  number(w, "vignette_midpoint", l.vignette_midpoint);
  w.end_object();
}

template <class W>
void write(W& w, const Transform& t) {
  w.begin_object();
  number(w, "vertical", t.vertical);
  number(w, "horizontal", t.horizontal);
  number(w, "rotate", t.rotate);
  number(w, "aspect", t.aspect);
  number(w, "scale", t.scale);
  number(w, "x", t.x);
  number(w, "y", t.y);
  w.end_object();
}

template <class W>
void write(W& w, const Crop& c) {
  w.begin_object();
  number(w, "left", c.left);
  number(w, "top", c.top);
  number(w, "right", c.right);
  number(w, "bottom", c.bottom);
  number(w, "angle", c.angle);
  w.end_object();
}

// turns goes out as an unsigned integer, so a zero reads 0 and not 0.0 as a float member would.
template <class W>
void write(W& w, const Orientation& o) {
  w.begin_object();
  integer(w, "turns", o.turns);
  flag(w, "flip", o.flip);
  w.end_object();
}

template <class W>
void write(W& w, const Effects& e) {
  w.begin_object();
  number(w, "vignette", e.vignette);
  number(w, "midpoint", e.midpoint);
  number(w, "roundness", e.roundness);
  number(w, "feather", e.feather);
  number(w, "grain", e.grain);
  number(w, "grain_size", e.grain_size);
  number(w, "roughness", e.roughness);
  w.end_object();
}

template <class W>
void write(W& w, const Stroke& s) {
  w.begin_object();
  points(w, "points", s.points);
  number(w, "size", s.size);
  number(w, "feather", s.feather);
  number(w, "flow", s.flow);
  flag(w, "erase", s.erase);
  w.end_object();
}

// The kind name comes first, and the members after it depend on the alternative the variant holds.
// get_if gives null for the alternatives not held, so at most one branch runs. A new alternative
// without a branch here would still compile and write an object holding just kind.
template <class W>
void write(W& w, const Area& area) {
  w.begin_object();
  text(w, "kind", written_name(area.kind()));
  if (const auto* a = std::get_if<Area::Linear>(&area.shape)) {
    number(w, "x0", a->x0);
    number(w, "y0", a->y0);
    number(w, "x1", a->x1);
    number(w, "y1", a->y1);
  } else if (const auto* r = std::get_if<Area::Radial>(&area.shape)) {
    number(w, "cx", r->cx);
    number(w, "cy", r->cy);
    number(w, "rx", r->rx);
    number(w, "ry", r->ry);
    number(w, "feather", r->feather);
  } else if (const auto* b = std::get_if<Area::Brush>(&area.shape)) {
    w.key("strokes");
    w.begin_array();
    for (const Stroke& s : b->strokes) write(w, s);
    w.end_array();
  } else if (const auto* d = std::get_if<Area::Detected>(&area.shape)) {
    text(w, "what", written_name(d->what));
    integer(w, "width", d->width);
    integer(w, "height", d->height);
    text(w, "coverage", d->coverage);
  }
  w.end_object();
}

// Shares many names with the top-level members, but in another order: temperature and tint follow
// blacks, and sharpness comes last.
template <class W>
void write(W& w, const Local& l) {
  w.begin_object();
  number(w, "exposure", l.exposure);
  number(w, "contrast", l.contrast);
  number(w, "highlights", l.highlights);
  number(w, "shadows", l.shadows);
  number(w, "whites", l.whites);
  number(w, "blacks", l.blacks);
  number(w, "temperature", l.temperature);
  number(w, "tint", l.tint);
  number(w, "saturation", l.saturation);
  number(w, "texture", l.texture);
  number(w, "clarity", l.clarity);
  number(w, "dehaze", l.dehaze);
  number(w, "sharpness", l.sharpness);
  w.end_object();
}

template <class W>
void write(W& w, const Mask& m) {
  w.begin_object();
  integer(w, "id", m.id);
  text(w, "name", m.name);
  w.key("area");
  write(w, m.area);
  flag(w, "invert", m.invert);
  flag(w, "visible", m.visible);
  number(w, "amount", m.amount);
  w.key("adjust");
  write(w, m.adjust);
  w.end_object();
}

template <class W>
void write(W& w, const Spot& s) {
  w.begin_object();
  number(w, "x", s.x);
  number(w, "y", s.y);
  number(w, "radius", s.radius);
  number(w, "source_x", s.source_x);
  number(w, "source_y", s.source_y);
  text(w, "mode", written_name(s.mode));
  number(w, "feather", s.feather);
  number(w, "opacity", s.opacity);
  w.end_object();
}

template <class W, class T>
void record(W& w, std::string_view k, const T& v) {
  w.key(k);
  write(w, v);
}

// An empty vector still writes the key with [], so readers find masks and spots in a default
// document.
template <class W, class T>
void list(W& w, std::string_view k, const std::vector<T>& items) {
  w.key(k);
  w.begin_array();
  for (const T& item : items) write(w, item);
  w.end_array();
}

// Writes the 28 fixed members and then the unread entries. The position of a member decides its
// index in the tree, and a new one also needs a settings group, since the group test counts them.
template <class W>
void write(W& w, const Settings& s) {
  w.begin_object();
  flag(w, "black_white", s.black_white);
  text(w, "white_balance", written_name(s.white_balance));
  number(w, "temperature", s.temperature);
  number(w, "tint", s.tint);
  number(w, "exposure", s.exposure);
  number(w, "contrast", s.contrast);
  number(w, "highlights", s.highlights);
  number(w, "shadows", s.shadows);
  number(w, "whites", s.whites);
  number(w, "blacks", s.blacks);
  number(w, "texture", s.texture);
  number(w, "clarity", s.clarity);
  number(w, "dehaze", s.dehaze);
  number(w, "vibrance", s.vibrance);
  number(w, "saturation", s.saturation);
  record(w, "curve", s.curve);
  record(w, "hsl", s.hsl);
  numbers(w, "bw_mix", s.bw_mix);
  record(w, "grading", s.grading);
  record(w, "calibration", s.calibration);
  record(w, "detail", s.detail);
  record(w, "lens", s.lens);
  record(w, "transform", s.transform);
  record(w, "crop", s.crop);
  record(w, "orientation", s.orientation);
  record(w, "effects", s.effects);
  list(w, "masks", s.masks);
  list(w, "spots", s.spots);
  // Keys nobody reads here go back out after the known members, values exactly as stored.
  for (const base::json::Member& m : s.unread) {
    w.stored_key(m.key);
    w.value(m.value);
  }
  w.end_object();
}

}  // namespace

std::string settings_to_json(const Settings& s) {
  std::string out;
  // A first allocation, not a limit: the default document alone is 1508 bytes, so the string grows
  // as it is written.
  out.reserve(128);
  TextSink w(out);
  write(w, s);
  return out;
}

// Adds one complete object at the writer's current place, so a value must be due there. Nothing is
// returned, and finishing the surrounding document stays with the caller.
void write_settings_pretty(const Settings& s, base::json::Writer& w) {
  DocumentSink sink(w);
  write(sink, s);
}

// Gives a tree independent of s. Floats are widened to double, so writing the tree as text can
// show more digits than settings_to_json does, and repeated keys are merged.
base::json::Object settings_to_value(const Settings& s) {
  TreeBuilder b;
  write(b, s);
  return b.take_result();
}

}  // namespace settings
