// How an assistant tool's argument type is described once, field by field, so that its JSON
// Schema and its reader both work from the same description and cannot drift apart. Holds
// no state; the schema builders and the reader allocate only what they return.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "ai/bridge/tool_result.h"
#include "base/json/value.h"
#include "base/result.h"

namespace photo_app::ai {

// Longest arguments, in bytes of compact JSON text, that a tool reads.
inline constexpr std::size_t kMaxArgsBytes = 65'536;

// The JSON shapes a field can take; each has one schema form and one conversion.
enum class FieldForm : std::uint8_t { F32, U8, U32, U64, PhotoId, Bool, Text, PhotoIds, Texts };

namespace detail {

template <class M>
struct Unwrapped {
  using type = M;
  static constexpr bool optional = false;
};
template <class M>
struct Unwrapped<std::optional<M>> {
  using type = M;
  static constexpr bool optional = true;
};

template <class B>
constexpr FieldForm form_of() {
  if constexpr (std::is_same_v<B, float>)
    return FieldForm::F32;
  else if constexpr (std::is_same_v<B, std::uint8_t>)
    return FieldForm::U8;
  else if constexpr (std::is_same_v<B, std::uint32_t>)
    return FieldForm::U32;
  else if constexpr (std::is_same_v<B, std::uint64_t>)
    return FieldForm::U64;
  else if constexpr (std::is_same_v<B, std::int64_t>)
    return FieldForm::PhotoId;
  else if constexpr (std::is_same_v<B, bool>)
    return FieldForm::Bool;
  else if constexpr (std::is_same_v<B, std::string>)
    return FieldForm::Text;
  else if constexpr (std::is_same_v<B, std::vector<std::int64_t>>)
    return FieldForm::PhotoIds;
  else {
    static_assert(std::is_same_v<B, std::vector<std::string>>, "no JSON form for this field");
    return FieldForm::Texts;
  }
}

}  // namespace detail

// One field of an argument type T: its JSON name, its member, and the description shown to
// the assistant (empty when it has none). A std::optional member is an optional field.
template <class T, class M>
struct Field {
  static constexpr bool optional = detail::Unwrapped<M>::optional;
  static constexpr FieldForm form = detail::form_of<typename detail::Unwrapped<M>::type>();

  std::string_view name;
  M T::*member;
  std::string_view description = {};
};
template <class T, class M>
Field(std::string_view, M T::*, std::string_view) -> Field<T, M>;
template <class T, class M>
Field(std::string_view, M T::*) -> Field<T, M>;

// Specialised for each argument type: `name` ("TagArgs") and `fields`, a tuple of Field in
// declaration order.
template <class T>
struct ArgsSpec;

namespace detail {

// Schema pieces, in arg_fields.cpp.
base::json::Object schema_head();
void add_property(base::json::Object& properties, base::json::Array& required,
                  std::string_view name, FieldForm form, bool optional,
                  std::string_view description);
base::json::Value finish_schema(base::json::Object schema, base::json::Object properties,
                                base::json::Array required);

// Conversions of one JSON value into a field's type; the failure is the reader's message
// ("invalid type: boolean `true`, expected f32").
using Converted = base::Result<void, std::string>;
Converted convert(const base::json::Value& v, float& out);
Converted convert(const base::json::Value& v, std::uint8_t& out);
Converted convert(const base::json::Value& v, std::uint32_t& out);
Converted convert(const base::json::Value& v, std::uint64_t& out);
Converted convert(const base::json::Value& v, std::int64_t& out);
Converted convert(const base::json::Value& v, bool& out);
Converted convert(const base::json::Value& v, std::string& out);
Converted convert(const base::json::Value& v, std::vector<std::int64_t>& out);
Converted convert(const base::json::Value& v, std::vector<std::string>& out);

template <class M>
Converted read_into(const base::json::Value& v, M& out) {
  return convert(v, out);
}
// Absent and null both leave an optional field not given.
template <class M>
Converted read_into(const base::json::Value& v, std::optional<M>& out) {
  if (v.is_null()) {
    out.reset();
    return {};
  }
  M value{};
  if (auto c = convert(v, value); !c) return c;
  out = std::move(value);
  return {};
}

// The steps of the reader that do not depend on the type, in arg_fields.cpp.
std::optional<ToolError> check_args_size(const base::json::Value& args);
ToolError invalid_arguments(std::string message);
std::string wrong_args_type(const base::json::Value& args, std::string_view type_name);
std::string unknown_field(std::string_view key, std::span<const std::string_view> names);
std::string missing_field(std::string_view name);

template <class T>
using FieldsOf = std::remove_cvref_t<decltype(ArgsSpec<T>::fields)>;

template <class T>
constexpr auto field_names() {
  return std::apply(
      [](const auto&... f) { return std::array<std::string_view, sizeof...(f)>{f.name...}; },
      ArgsSpec<T>::fields);
}

template <class T, std::size_t... I>
Converted read_field(std::size_t i, const base::json::Value& v, T& out, std::index_sequence<I...>) {
  Converted result;
  (void)((i == I ? (result = read_into(v, out.*std::get<I>(ArgsSpec<T>::fields).member), true)
                 : false) ||
         ...);
  return result;
}

template <class T, std::size_t... I>
std::optional<std::string_view> first_missing(const std::array<bool, sizeof...(I)>& given,
                                              std::index_sequence<I...>) {
  std::optional<std::string_view> missing;
  (void)((!std::tuple_element_t<I, FieldsOf<T>>::optional && !given[I] &&
          (missing = std::get<I>(ArgsSpec<T>::fields).name, true)) ||
         ...);
  return missing;
}

}  // namespace detail

// A new JSON Schema (2020-12, dialect not declared) of the argument type T: "type",
// "additionalProperties": false, "properties" in declaration order, and "required" when a
// field is required.
template <class T>
base::json::Value args_schema() {
  base::json::Object properties;
  base::json::Array required;
  std::apply(
      [&](const auto&... f) {
        (detail::add_property(properties, required, f.name, std::remove_cvref_t<decltype(f)>::form,
                              std::remove_cvref_t<decltype(f)>::optional, f.description),
         ...);
      },
      ArgsSpec<T>::fields);
  return detail::finish_schema(detail::schema_head(), std::move(properties), std::move(required));
}

// Reads the arguments of one call (an object, or null read as {}) into T, taking the keys in
// their order: the first unknown key or bad value ends the reading. Checks types only, never
// ranges of meaning. Fails with too_large over kMaxArgsBytes of compact JSON, else
// invalid_arguments "Invalid arguments: …".
template <class T>
base::Result<T, ToolError> read_tool_args(const base::json::Value& args) {
  if (auto big = detail::check_args_size(args)) return base::fail(std::move(*big));
  constexpr std::size_t n = std::tuple_size_v<detail::FieldsOf<T>>;
  const base::json::Object* object = args.if_object();
  if (object == nullptr && !args.is_null()) {
    return base::fail(detail::invalid_arguments(detail::wrong_args_type(args, ArgsSpec<T>::name)));
  }
  T out{};
  std::array<bool, n> given{};
  if (object != nullptr) {
    static constexpr auto names = detail::field_names<T>();
    for (const base::json::Member& m : *object) {
      std::size_t i = 0;
      while (i < n && names[i] != m.key) ++i;
      if (i == n) {
        return base::fail(detail::invalid_arguments(detail::unknown_field(m.key, names)));
      }
      given[i] = true;
      if (auto c = detail::read_field(i, m.value, out, std::make_index_sequence<n>{}); !c) {
        return base::fail(detail::invalid_arguments(std::move(c.error())));
      }
    }
  }
  if (auto missing = detail::first_missing<T>(given, std::make_index_sequence<n>{})) {
    return base::fail(detail::invalid_arguments(detail::missing_field(*missing)));
  }
  return out;
}

}  // namespace photo_app::ai
