// The JSON value tree: null, bool, signed and unsigned 64-bit integers, 64-bit floats, UTF-8
// strings, arrays and insertion-ordered objects. A Value owns its whole subtree.
// It never parses or writes text (see parse.h and write.h).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace base::json {

class Value;
struct Member;

// Elements in order.
using Array = std::vector<Value>;

// Members in insertion order, each key once. Lookups are linear for small objects and go
// through a hash index once an object grows past a few members, so that untrusted documents
// with many keys cannot make reading quadratic.
class Object {
 public:
  using iterator = std::vector<Member>::iterator;
  using const_iterator = std::vector<Member>::const_iterator;

  Object() = default;
  Object(std::initializer_list<Member> members);  // later duplicates replace earlier values
  // Defined where Member is complete.
  Object(const Object&);
  Object(Object&&) noexcept;
  Object& operator=(const Object&);
  Object& operator=(Object&&) noexcept;
  ~Object();

  std::size_t size() const noexcept;
  bool empty() const noexcept;
  void reserve(std::size_t n);
  void clear() noexcept;

  // The value under `key`, or nullptr.
  Value* find(std::string_view key) noexcept;
  const Value* find(std::string_view key) const noexcept;
  bool contains(std::string_view key) const noexcept;
  // Position of `key` in insertion order, or size() when absent.
  std::size_t index_of(std::string_view key) const noexcept;

  // Appends a new key at the end, or replaces the value of a present key in its place.
  Value& insert(std::string key, Value value);
  // Removes `key`, keeping the order of the others. Returns whether it was present.
  bool erase(std::string_view key);
  // Removes `key` by moving the last member into its place (the order the develop-settings
  // loader relies on). Returns whether it was present.
  bool swap_erase(std::string_view key);

  // Members in insertion order. Changing a key through these breaks lookups: change values only.
  Member& operator[](std::size_t i) noexcept;
  const Member& operator[](std::size_t i) const noexcept;
  iterator begin() noexcept;
  iterator end() noexcept;
  const_iterator begin() const noexcept;
  const_iterator end() const noexcept;

  // Same size, and every key of one present in the other with an equal value, in any order.
  friend bool operator==(const Object& a, const Object& b);

 private:
  void rebuild_index();
  void index_add(std::size_t i);
  std::size_t slot_of(std::string_view key) const noexcept;

  std::vector<Member> members_;
  // Open-addressing table of member index + 1 (0 = empty); empty while the object is small.
  std::vector<std::uint32_t> index_;
};

enum class Kind : std::uint8_t { Null, Bool, Signed, Unsigned, Float, String, Array, Object };

class Value {
 public:
  Value() noexcept = default;  // null
  Value(std::nullptr_t) noexcept {}
  Value(bool b) noexcept : v_(b) {}
  template <std::signed_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  Value(T i) noexcept : v_(static_cast<std::int64_t>(i)) {}
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  Value(T u) noexcept : v_(static_cast<std::uint64_t>(u)) {}
  Value(double d) noexcept : v_(d) {}
  Value(float f) noexcept : v_(static_cast<double>(f)) {}  // widened exactly
  Value(std::string s) noexcept : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(Array a) noexcept : v_(std::move(a)) {}
  Value(Object o) noexcept : v_(std::move(o)) {}
  // Out of line: inlined variant copies trip GCC 12's maybe-uninitialized warning at -O3.
  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();

  Kind kind() const noexcept { return static_cast<Kind>(v_.index()); }
  bool is_null() const noexcept { return kind() == Kind::Null; }
  bool is_bool() const noexcept { return kind() == Kind::Bool; }
  bool is_integer() const noexcept { return kind() == Kind::Signed || kind() == Kind::Unsigned; }
  bool is_number() const noexcept { return is_integer() || kind() == Kind::Float; }
  bool is_string() const noexcept { return kind() == Kind::String; }
  bool is_array() const noexcept { return kind() == Kind::Array; }
  bool is_object() const noexcept { return kind() == Kind::Object; }

  // Accessors for a known kind (checked only by the standard library's variant access).
  bool as_bool() const { return std::get<bool>(v_); }
  std::int64_t as_signed() const { return std::get<std::int64_t>(v_); }
  std::uint64_t as_unsigned() const { return std::get<std::uint64_t>(v_); }
  double as_float() const { return std::get<double>(v_); }
  const std::string& as_string() const { return std::get<std::string>(v_); }
  std::string& as_string() { return std::get<std::string>(v_); }
  const Array& as_array() const { return std::get<Array>(v_); }
  Array& as_array() { return std::get<Array>(v_); }
  const Object& as_object() const { return std::get<Object>(v_); }
  Object& as_object() { return std::get<Object>(v_); }

  // Pointers to the content when the value is of that kind, else nullptr.
  const bool* if_bool() const noexcept { return std::get_if<bool>(&v_); }
  const std::int64_t* if_signed() const noexcept { return std::get_if<std::int64_t>(&v_); }
  const std::uint64_t* if_unsigned() const noexcept { return std::get_if<std::uint64_t>(&v_); }
  const double* if_float() const noexcept { return std::get_if<double>(&v_); }
  const std::string* if_string() const noexcept { return std::get_if<std::string>(&v_); }
  std::string* if_string() noexcept { return std::get_if<std::string>(&v_); }
  const Array* if_array() const noexcept { return std::get_if<Array>(&v_); }
  Array* if_array() noexcept { return std::get_if<Array>(&v_); }
  const Object* if_object() const noexcept { return std::get_if<Object>(&v_); }
  Object* if_object() noexcept { return std::get_if<Object>(&v_); }

  // Any number as a double (integers rounded to nearest); 0 for other kinds.
  double to_double() const noexcept;

  // Same kind and equal content. Integers compare by value across the signed and unsigned
  // kinds (a reader gives a non-negative literal the unsigned kind, so the two never hold the
  // same value there); an integer never equals a float (1 differs from 1.0); floats compare
  // as IEEE doubles; objects compare regardless of member order.
  friend bool operator==(const Value& a, const Value& b);

 private:
  std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Array,
               Object>
      v_;
};

struct Member {
  std::string key;
  Value value;
};

// The value as a T when it is an integer (either kind) within T's range, else nothing; a
// float, even 5.0, gives nothing.
template <std::integral T>
  requires(!std::same_as<T, bool>)
std::optional<T> integer_as(const Value& v) noexcept {
  if (const std::uint64_t* u = v.if_unsigned(); u && std::in_range<T>(*u))
    return static_cast<T>(*u);
  if (const std::int64_t* i = v.if_signed(); i && std::in_range<T>(*i)) return static_cast<T>(*i);
  return std::nullopt;
}

inline std::size_t Object::size() const noexcept {
  return members_.size();
}
inline bool Object::empty() const noexcept {
  return members_.empty();
}
inline Member& Object::operator[](std::size_t i) noexcept {
  return members_[i];
}
inline const Member& Object::operator[](std::size_t i) const noexcept {
  return members_[i];
}
inline Object::iterator Object::begin() noexcept {
  return members_.begin();
}
inline Object::iterator Object::end() noexcept {
  return members_.end();
}
inline Object::const_iterator Object::begin() const noexcept {
  return members_.begin();
}
inline Object::const_iterator Object::end() const noexcept {
  return members_.end();
}
inline bool Object::contains(std::string_view key) const noexcept {
  return index_of(key) < members_.size();
}

}  // namespace base::json
