/*
 * Keeps an object's members in insertion order and, once there are more than eight, adds an
 * open-addressing hash table that maps keys to positions. Lookups go through index_of, which scans
 * the members or probes the table; insertion and removal must keep the table in step, so they
 * extend or rebuild it. The rest compares values and converts numbers.
 */
#include "base/json/value.h"

#include <functional>

namespace base::json {

namespace {

// Below this many members a linear scan beats hashing.
constexpr std::size_t small_object = 8;

std::size_t hash_key(std::string_view key) noexcept {
  return std::hash<std::string_view>{}(key);
}

}  // namespace

Object::Object(const Object&) = default;
Object::Object(Object&&) noexcept = default;
Object& Object::operator=(const Object&) = default;
Object& Object::operator=(Object&&) noexcept = default;
Object::~Object() = default;

Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

// Goes through insert, so a repeated key keeps its first place and takes its last value.
Object::Object(std::initializer_list<Member> members) {
  reserve(members.size());
  for (const Member& m : members) insert(m.key, m.value);
}

void Object::reserve(std::size_t n) {
  members_.reserve(n);
}

void Object::clear() noexcept {
  members_.clear();
  index_.clear();
}

// Returns the slot that holds the key, or the empty one where it belongs. A slot stores a member's
// position plus one, and 0 means empty. index_ must not be empty, or mask would wrap.
std::size_t Object::slot_of(std::string_view key) const noexcept {
  // The table is a power of two and never more than half full, so probing ends.
  const std::size_t mask = index_.size() - 1;
  std::size_t s = hash_key(key) & mask;
  while (index_[s] != 0 && members_[index_[s] - 1].key != key) s = (s + 1) & mask;
  return s;
}

std::size_t Object::index_of(std::string_view key) const noexcept {
  if (index_.empty()) {
    for (std::size_t i = 0; i < members_.size(); ++i)
      if (members_[i].key == key) return i;
    return members_.size();
  }
  const std::uint32_t slot = index_[slot_of(key)];
  return slot == 0 ? members_.size() : slot - 1;
}

Value* Object::find(std::string_view key) noexcept {
  const std::size_t i = index_of(key);
  return i < members_.size() ? &members_[i].value : nullptr;
}

const Value* Object::find(std::string_view key) const noexcept {
  const std::size_t i = index_of(key);
  return i < members_.size() ? &members_[i].value : nullptr;
}

void Object::rebuild_index() {
  index_.clear();
  if (members_.size() <= small_object) return;
  // 9 members get 32 slots, which last up to 16; 17 need 34 and get 64.
  std::size_t cap = 32;
  while (cap < members_.size() * 2) cap *= 2;
  index_.assign(cap, 0);
  for (std::size_t i = 0; i < members_.size(); ++i) index_add(i);
}

void Object::index_add(std::size_t i) {
  index_[slot_of(members_[i].key)] = static_cast<std::uint32_t>(i + 1);
}

Value& Object::insert(std::string key, Value value) {
  const std::size_t i = index_of(key);
  if (i < members_.size()) {
    members_[i].value = std::move(value);
    return members_[i].value;
  }
  members_.push_back(Member{std::move(key), std::move(value)});
  if (members_.size() > small_object) {
    // Also true when the ninth member arrives and there is no table yet, so rebuild_index then
    // indexes all nine at once.
    if (index_.size() < members_.size() * 2)
      rebuild_index();
    else
      index_add(members_.size() - 1);
  }
  return members_.back().value;
}

bool Object::erase(std::string_view key) {
  const std::size_t i = index_of(key);
  if (i >= members_.size()) return false;
  members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(i));
  // Later members moved down by one, so their stored positions are stale; emptying just the erased
  // slot would also break probe runs that pass through it.
  rebuild_index();
  return true;
}

bool Object::swap_erase(std::string_view key) {
  const std::size_t i = index_of(key);
  if (i >= members_.size()) return false;
  // The last member fills the gap, so order is not kept; the test avoids moving a member onto
  // itself.
  if (i + 1 != members_.size()) members_[i] = std::move(members_.back());
  members_.pop_back();
  rebuild_index();
  return true;
}

bool operator==(const Object& a, const Object& b) {
  if (a.size() != b.size()) return false;
  // Sizes match and keys are unique within an object, so finding each member of a in b is enough;
  // order does not count.
  for (const Member& m : a) {
    const Value* other = b.find(m.key);
    if (other == nullptr || !(*other == m.value)) return false;
  }
  return true;
}

double Value::to_double() const noexcept {
  switch (kind()) {
    case Kind::Signed:
      return static_cast<double>(std::get<std::int64_t>(v_));
    case Kind::Unsigned:
      return static_cast<double>(std::get<std::uint64_t>(v_));
    case Kind::Float:
      return std::get<double>(v_);
    default:
      return 0.0;
  }
}

bool operator==(const Value& a, const Value& b) {
  if (a.is_integer() && b.is_integer()) {
    const std::int64_t* as = a.if_signed();
    const std::int64_t* bs = b.if_signed();
    if (as && bs) return *as == *bs;
    if (!as && !bs) return a.as_unsigned() == b.as_unsigned();
    const std::int64_t s = as ? *as : *bs;
    const std::uint64_t u = as ? b.as_unsigned() : a.as_unsigned();
    // Without the sign test, -1 would cast to 18446744073709551615 and equal that unsigned value.
    return s >= 0 && static_cast<std::uint64_t>(s) == u;
  }
  // An integer and a float differ here even when numerically equal, as 1 and 1.0.
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Kind::Null:
      return true;
    case Kind::Bool:
      return a.as_bool() == b.as_bool();
    case Kind::Float:
      return a.as_float() == b.as_float();
    case Kind::String:
      return a.as_string() == b.as_string();
    case Kind::Array:
      return a.as_array() == b.as_array();
    case Kind::Object:
      return a.as_object() == b.as_object();
    default:
      return false;
  }
}

}  // namespace base::json
