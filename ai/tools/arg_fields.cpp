/*
 * Describes the arguments of tools as a JSON schema and converts the JSON values that arrive into
 * C++ fields. For a schema, schema_head makes the outer object, add_property fills the property
 * and required lists field by field, and finish_schema joins the three. For reading, the convert
 * overloads share the integer and list templates and report failure as plain text, which
 * invalid_arguments can turn into a ToolError. No state is kept between calls.
 */
#include "ai/tools/arg_fields.h"

#include <fmt/format.h>

#include <limits>

#include "base/json/write.h"
#include "settings/read_support.h"

namespace photo_app::ai::detail {

namespace {

using base::json::Array;
using base::json::Kind;
using base::json::Object;
using base::json::Value;

// The base type first, then "null", for an optional field.
Value type_word(std::string_view word, bool optional) {
  if (!optional) return Value(word);
  return Array{Value(word), Value("null")};
}

// How a value found is named in a message ("integer `300`", "floating point `2.0`").
std::string unexpected(const Value& v) {
  switch (v.kind()) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return v.as_bool() ? "boolean `true`" : "boolean `false`";
    case Kind::Signed:
      return fmt::format("integer `{}`", v.as_signed());
    case Kind::Unsigned:
      return fmt::format("integer `{}`", v.as_unsigned());
    case Kind::Float: {
      // Shortest text that reads back as the same double; whole numbers keep ".0".
      std::string text = "floating point `";
      base::json::append_f64(text, v.as_float());
      return text + '`';
    }
    case Kind::String: {
      std::string text = "string \"";
      // Only quotes and backslashes are escaped, so a"b is shown as "a\"b"; other bytes are copied
      // as they are.
      for (char c : v.as_string()) {
        if (c == '"' || c == '\\') text += '\\';
        text += c;
      }
      return text + '"';
    }
    case Kind::Array:
      return "sequence";
    case Kind::Object:
      return "map";
  }
  // Reached only by a kind outside the enum; it gives the function a result on every path.
  return "value";
}

// The string x where a bool belongs gives: invalid type: string "x", expected a boolean.
std::string wrong_type(const Value& v, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", unexpected(v), expected);
}

// An integer field of type T: integers within T's range. Another integer is out of range;
// anything else, a number written with a fraction or an exponent included, is a wrong type.
template <class T>
Converted convert_integer(const Value& v, T& out, std::string_view expected) {
  // On either failure out keeps its old value. For a u8, 2.0 is an invalid type, while 300 gets
  // past this line and is an invalid value.
  if (!v.is_integer()) return base::fail(wrong_type(v, expected));
  const std::optional<T> n = base::json::integer_as<T>(v);
  if (!n) return base::fail(fmt::format("invalid value: {}, expected {}", unexpected(v), expected));
  out = *n;
  return {};
}

// Stops at the first bad item and returns that item's message without its position. out then holds
// the items before it, so it must not be used after a failure: [1,"a"] read as ids leaves {1}.
template <class E>
Converted convert_list(const Value& v, std::vector<E>& out) {
  const Array* items = v.if_array();
  if (items == nullptr) return base::fail(wrong_type(v, "a sequence"));
  out.clear();
  out.reserve(items->size());
  for (const Value& item : *items) {
    E e{};
    // The overload for the item type is defined further down, so its declaration must already be
    // visible here, through the header.
    if (auto c = convert(item, e); !c) return c;
    out.push_back(std::move(e));
  }
  return {};
}

}  // namespace

// Extra keys are ruled out in the schema too, in line with the unknown_field message.
Object schema_head() {
  Object schema;
  schema.insert("type", "object");
  schema.insert("additionalProperties", false);
  return schema;
}

// Appends one field to both lists. An optional "number" gets the type ["number","null"] and a null
// default; a required one gets the plain type and its name in required.
void add_property(Object& properties, Array& required, std::string_view name, FieldForm form,
                  bool optional, std::string_view description) {
  Object p;
  auto id_items = [] { return Object{{"type", "integer"}, {"format", "int64"}}; };
  switch (form) {
    case FieldForm::F32:
      p.insert("type", type_word("number", optional));
      p.insert("format", "float");
      break;
    case FieldForm::U8:
      p.insert("type", type_word("integer", optional));
      p.insert("format", "uint8");
      p.insert("minimum", 0);
      p.insert("maximum", 255);
      break;
    case FieldForm::U32:
      p.insert("type", type_word("integer", optional));
      p.insert("format", "uint32");
      // No maximum is given, so 4294967296 fits this schema and is refused only by convert.
      p.insert("minimum", 0);
      break;
    case FieldForm::U64:
      p.insert("type", type_word("integer", optional));
      p.insert("format", "uint");
      p.insert("minimum", 0);
      break;
    case FieldForm::PhotoId:
      p.insert("type", type_word("integer", optional));
      p.insert("format", "int64");
      break;
    case FieldForm::Bool:
      p.insert("type", type_word("boolean", optional));
      break;
    case FieldForm::Text:
      p.insert("type", type_word("string", optional));
      break;
    case FieldForm::PhotoIds:
      p.insert("type", type_word("array", optional));
      p.insert("items", id_items());
      break;
    case FieldForm::Texts:
      p.insert("type", type_word("array", optional));
      p.insert("items", Object{{"type", "string"}});
      break;
  }
  if (!description.empty()) p.insert("description", description);
  if (optional) {
    p.insert("default", nullptr);
  } else {
    required.push_back(Value(name));
  }
  properties.insert(std::string(name), std::move(p));
}

Value finish_schema(Object schema, Object properties, Array required) {
  // Empty lists are left out, so a tool without arguments has a schema of just type and
  // additionalProperties.
  if (!properties.empty()) schema.insert("properties", std::move(properties));
  if (!required.empty()) schema.insert("required", std::move(required));
  return schema;
}

// Whole numbers are accepted as well, so 1 and 1.0 both work. A float holds 24 significant bits,
// so larger integers can be rounded: 16777217 becomes 16777216.
Converted convert(const Value& v, float& out) {
  if (const std::uint64_t* u = v.if_unsigned()) {
    out = static_cast<float>(*u);
  } else if (const std::int64_t* i = v.if_signed()) {
    out = static_cast<float>(*i);
  } else if (const double* d = v.if_float()) {
    out = settings::read_support::narrow_to_f32(*d);
  } else {
    return base::fail(wrong_type(v, "f32"));
  }
  return {};
}

Converted convert(const Value& v, std::uint8_t& out) {
  return convert_integer(v, out, "u8");
}

Converted convert(const Value& v, std::uint32_t& out) {
  return convert_integer(v, out, "u32");
}

Converted convert(const Value& v, std::uint64_t& out) {
  return convert_integer(v, out, "usize");
}

Converted convert(const Value& v, std::int64_t& out) {
  return convert_integer(v, out, "i64");
}

// Nothing is coerced: 1 and "true" are both refused.
Converted convert(const Value& v, bool& out) {
  const bool* b = v.if_bool();
  if (b == nullptr) return base::fail(wrong_type(v, "a boolean"));
  out = *b;
  return {};
}

Converted convert(const Value& v, std::string& out) {
  const std::string* s = v.if_string();
  if (s == nullptr) return base::fail(wrong_type(v, "a string"));
  out = *s;
  return {};
}

Converted convert(const Value& v, std::vector<std::int64_t>& out) {
  return convert_list(v, out);
}

Converted convert(const Value& v, std::vector<std::string>& out) {
  return convert_list(v, out);
}

// Measures the arguments written compactly, so spacing in the text they came from does not count.
// Exactly kMaxArgsBytes still passes.
std::optional<ToolError> check_args_size(const Value& args) {
  if (base::json::write_compact(args).size() <= kMaxArgsBytes) return std::nullopt;
  return ToolError{ToolErrorCode::TooLarge,
                   fmt::format("The arguments are larger than {} bytes.", kMaxArgsBytes)};
}

ToolError invalid_arguments(std::string message) {
  return ToolError{ToolErrorCode::InvalidArguments, "Invalid arguments: " + message};
}

// For arguments that are not an object at all; null gives "invalid type: null, expected struct"
// and the type's name.
std::string wrong_args_type(const Value& args, std::string_view type_name) {
  return wrong_type(args, fmt::format("struct {}", type_name));
}

// The wording depends on how many names there are. Key x with the names a and b gives: unknown
// field `x`, expected one of `a`, `b`.
std::string unknown_field(std::string_view key, std::span<const std::string_view> names) {
  if (names.empty()) return fmt::format("unknown field `{}`, there are no fields", key);
  if (names.size() == 1) return fmt::format("unknown field `{}`, expected `{}`", key, names[0]);
  std::string text = fmt::format("unknown field `{}`, expected one of ", key);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += fmt::format("`{}`", names[i]);
  }
  return text;
}

std::string missing_field(std::string_view name) {
  return fmt::format("missing field `{}`", name);
}

}  // namespace photo_app::ai::detail
