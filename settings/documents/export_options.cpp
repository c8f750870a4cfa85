/*
 * Reads and writes the export options record as JSON. The record readers give read_record a key
 * table and a lambda that picks the member by index, and `store` either moves the value read into
 * that member or passes the error on. Reading starts from a default record, so an absent key
 * leaves its default, and a failure returns the error without the partly filled record. The writer
 * puts out the same keys in the same order, after testing the folder's bytes, the one thing that
 * can make it fail.
 */
#include "settings/documents/export_options.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "base/json/parse.h"
#include "base/json/write.h"
#include "settings/documents/names_table.h"
#include "settings/read_support.h"

namespace settings {

namespace {

using namespace read_support;

// Index i is case i of the switch in read_export_options and also element i of the array form, so
// "watermark" at 9 must stay case 9. A key inserted in the middle shifts the fields of records
// stored as arrays.
constexpr std::array<std::string_view, 11> options_keys{
    "file_type", "quality",      "space",      "long_edge", "sharpen", "naming",
    "suffix",    "keep_capture", "write_info", "watermark", "folder"};
constexpr std::array<std::string_view, 4> watermark_keys{"text", "corner", "size", "opacity"};
constexpr std::array<std::string_view, 2> space_names{"srgb", "display_p3"};
constexpr std::array<std::string_view, 3> sharpen_names{"none", "screen", "print"};
constexpr std::array<std::string_view, 3> naming_kind_names{"original", "numbered", "taken"};

// Leaves `into` untouched on failure. T is deduced from both arguments, so the member must have
// exactly the type the reader returns; a plain value bound for an optional member goes through
// read_optional.
template <class T>
Read<void> store(Read<T> value, T& into) {
  if (!value) return propagate(std::move(value.error()));
  into = std::move(*value);
  return {};
}

template <class E, std::size_t N>
Read<void> read_named(Reader& r, const std::array<std::string_view, N>& names, E& into) {
  auto i = read_enum_index(r, names);
  if (!i) return propagate(std::move(i.error()));
  into = static_cast<E>(*i);
  return {};
}

// null, or what `read` reads.
template <class T, class ReadValue>
Read<void> read_optional(Reader& r, std::optional<T>& into, ReadValue&& read) {
  auto p = r.peek();
  if (!p) return propagate(std::move(p.error()));
  // The token is only peeked at, so a value other than null reaches `read` whole.
  if (p->token == Token::Null) {
    (void)r.next();
    // An explicit null clears what `into` held, whereas an absent key never gets here and keeps
    // the default.
    into.reset();
    return {};
  }
  auto v = read(r);
  if (!v) return propagate(std::move(v.error()));
  // The explicit construction allows a conversion: for the folder, `read` yields a string and T is
  // a path.
  into = T(std::move(*v));
  return {};
}

// Whether the bytes are UTF-8, by the JSON reader's own check of a string's content.
bool is_utf8(std::string_view bytes) {
  std::string quoted;
  base::json::append_string(quoted, bytes);
  base::json::Reader r(quoted);
  return r.next().has_value();
}

// JSON has no number for NaN or infinity. An opacity of NaN is written as 70, and the rest of the
// watermark is kept.
float finite_or(float v, float fallback) noexcept {
  return std::isfinite(v) ? v : fallback;
}

// The fallbacks come from a default Watermark, so they follow the initial values in the struct.
void write_watermark(const Watermark& m, base::json::Writer& w) {
  static const Watermark defaults;
  w.begin_object();
  w.key("text");
  w.string(m.text);
  w.key("corner");
  // A corner outside the table (only reachable by a cast) is written as the default one.
  const std::string_view corner = written_name(m.corner);
  w.string(corner.empty() ? written_name(defaults.corner) : corner);
  w.key("size");
  w.f32(finite_or(m.size, defaults.size));
  w.key("opacity");
  w.f32(finite_or(m.opacity, defaults.opacity));
  w.end_object();
}

}  // namespace

std::string_view message(DocumentWriteError e) noexcept {
  switch (e) {
    case DocumentWriteError::PathNotUtf8:
      return "path contains invalid UTF-8 characters";
  }
  // Reached only by a value cast from outside the enumeration. The switch has no default, which
  // lets compilers warn when a new enumerator lacks its text.
  return "document write failed";
}

base::Result<NamingKind, ReadError> visit_naming_kind(Reader& r) {
  auto e = r.next();
  if (!e) return base::fail(std::move(e.error()));
  if (e->token != Token::String) return base::fail(type_error("variant identifier", *e));
  // The event's position goes along so that an unknown name is reported where it stands in the
  // document.
  auto i = visit_name(naming_kind_names, e->text, e->pos);
  if (!i) return base::fail(std::move(i.error()));
  return static_cast<NamingKind>(*i);
}

// Collects both members in one pass and judges them at the closing brace, when the kind is known.
// {"name": 5, "kind": "taken"} is therefore accepted, while the same name with "numbered" fails as
// not being a string.
base::Result<Naming, ReadError> read_naming(Reader& r) {
  auto first = r.next();
  if (!first) return base::fail(std::move(first.error()));
  if (first->token != Token::BeginObject) {
    return base::fail(type_error("internally tagged enum Naming", *first));
  }
  // The tag may follow the name, so the name is held until the object ends.
  std::optional<NamingKind> kind;
  std::optional<base::json::Value> name;
  Event name_start;
  while (true) {
    auto k = r.next();
    if (!k) return base::fail(std::move(k.error()));
    if (k->token == Token::EndObject) {
      // Missing members are reported at the closing brace, the first place where their absence is
      // certain. The kind is tested first, since it decides whether a name is needed at all.
      if (!kind) return base::fail(read_error(ErrorKind::MissingMember, k->pos, "kind"));
      Naming naming{*kind, {}};
      // Returns before the held name is looked at, so for the other kinds naming.name stays empty
      // whatever the document gave.
      if (*kind != NamingKind::Numbered) return naming;
      if (!name) return base::fail(read_error(ErrorKind::MissingMember, k->pos, "name"));
      if (!name->is_string()) return base::fail(type_error("a string", name_start));
      naming.name = std::move(name->as_string());
      return naming;
    }
    if (k->text == "kind" || k->text == "name") {
      const bool is_kind = k->text == "kind";
      // Tested before the value is read: a repeated key fails even if both values agree, and a
      // repeated name fails even for a kind that ignores it.
      if (is_kind ? kind.has_value() : name.has_value()) {
        return base::fail(
            read_error(ErrorKind::DuplicateMember, k->pos, is_kind ? "kind" : "name"));
      }
      if (is_kind) {
        auto v = visit_naming_kind(r);
        if (!v) return base::fail(std::move(v.error()));
        kind = *v;
        continue;
      }
      auto p = r.peek();
      if (!p) return base::fail(std::move(p.error()));
      // read_value consumes this event, but a wrong type is reported only at the end of the
      // object, so a copy keeps the token and position for that error.
      name_start = *p;
      name_start.text = {};  // points into the reader's scratch space
      auto v = base::json::read_value(r);
      if (!v) return base::fail(std::move(v.error()));
      name = std::move(*v);
      continue;
    }
    if (auto s = r.skip_value(base::json::SkipDepth::Unlimited); !s) {
      return base::fail(std::move(s.error()));
    }
  }
}

base::Result<std::optional<Watermark>, ReadError> read_watermark(Reader& r) {
  // null is tested first: it means no watermark, not a malformed one.
  auto p = r.peek();
  if (!p) return base::fail(std::move(p.error()));
  if (p->token == Token::Null) {
    (void)r.next();
    return std::optional<Watermark>{};
  }
  // An empty object gives a watermark with these defaults, unlike null, which gives none.
  Watermark m;
  auto v = read_record(r, watermark_keys, "struct Watermark", [&](std::size_t i) -> Read<void> {
    switch (i) {
      case 0:
        return store(read_string(r), m.text);
      case 1:
        return store(read_watermark_corner(r), m.corner);
      case 2:
        return store(json_read_f32(r), m.size);
      default:
        return store(json_read_f32(r), m.opacity);
    }
  });
  if (!v) return base::fail(std::move(v.error()));
  return std::optional<Watermark>{std::move(m)};
}

base::Result<Options, ReadError> read_export_options(Reader& r) {
  Options o;
  auto v = read_record(r, options_keys, "struct Options", [&](std::size_t i) -> Read<void> {
    switch (i) {
      case 0:
        return store(read_file_type(r), o.file_type);
      case 1:
        // Any value that fits the byte is kept, so 200 comes back as 200.
        return store(read_unsigned<std::uint8_t>(r, "u8"), o.quality);
      case 2:
        return read_named(r, space_names, o.space);
      case 3:
        // null means the photo's own size; a 0 is stored as the number 0 and does not turn into
        // none.
        return read_optional(r, o.long_edge,
                             [](Reader& rr) { return read_unsigned<std::uint32_t>(rr, "u32"); });
      case 4:
        return read_named(r, sharpen_names, o.sharpen);
      case 5:
        return store(read_naming(r), o.naming);
      case 6:
        return store(read_string(r), o.suffix);
      case 7:
        return store(read_bool(r), o.keep_capture);
      case 8:
        return store(read_bool(r), o.write_info);
      case 9:
        return store(read_watermark(r), o.watermark);
      default:
        return read_optional(r, o.folder, read_string);
    }
  });
  if (!v) return base::fail(std::move(v.error()));
  return o;
}

base::Result<void, DocumentWriteError> write_export_options(const Options& o,
                                                            base::json::Writer& w) {
  // Must come before begin_object: failing later would leave a half-written record in the writer.
  // native() is used as a char string here, so the bytes tested are those written below.
  if (o.folder && !is_utf8(o.folder->native())) return base::fail(DocumentWriteError::PathNotUtf8);
  static const Options defaults;
  w.begin_object();
  w.key("file_type");
  // A type outside the table (the lookup's Unknown) is written as the default so that the
  // document stays readable.
  const std::string_view file_type = written_name(o.file_type);
  w.string(file_type.empty() ? written_name(defaults.file_type) : file_type);
  w.key("quality");
  w.unsigned_integer(o.quality);
  w.key("space");
  // Whatever is not DisplayP3 is written as "srgb", the default, so no index is formed from the
  // value.
  w.string(o.space == OutputSpace::DisplayP3 ? space_names[1] : space_names[0]);
  w.key("long_edge");
  if (o.long_edge) {
    w.unsigned_integer(*o.long_edge);
  } else {
    w.null();
  }
  w.key("sharpen");
  w.string(o.sharpen == Sharpening::None     ? sharpen_names[0]
           : o.sharpen == Sharpening::Screen ? sharpen_names[1]
                                             : sharpen_names[2]);
  w.key("naming");
  w.begin_object();
  w.key("kind");
  const std::string_view kind = name_at(naming_kind_names, o.naming.kind);
  // A kind outside the table becomes "original", and the test below then leaves the name out, so
  // the object can still be read.
  w.string(kind.empty() ? naming_kind_names[0] : kind);
  // A name left over under another kind is not written, so such a record reads back with an empty
  // name and compares unequal to the one saved.
  if (o.naming.kind == NamingKind::Numbered) {
    w.key("name");
    w.string(o.naming.name);
  }
  w.end_object();
  w.key("suffix");
  w.string(o.suffix);
  w.key("keep_capture");
  w.boolean(o.keep_capture);
  w.key("write_info");
  w.boolean(o.write_info);
  w.key("watermark");
  if (o.watermark) {
    write_watermark(*o.watermark, w);
  } else {
    w.null();
  }
  w.key("folder");
  if (o.folder) {
    w.string(o.folder->native());
  } else {
    w.null();
  }
  w.end_object();
  return {};
}

}  // namespace settings
