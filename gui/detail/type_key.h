// A type as a hash-map key with its hash taken once: std::type_index::hash_code hashes the
// type's mangled name on every call, and globals are looked up many times a frame.
#pragma once

#include <cstddef>
#include <typeindex>

namespace gui::detail {

struct TypeKey {
  std::type_index type;
  std::size_t hash;

  explicit TypeKey(std::type_index t) : type(t), hash(t.hash_code()) {}
  friend bool operator==(const TypeKey& a, const TypeKey& b) { return a.type == b.type; }
};

struct TypeKeyHash {
  std::size_t operator()(const TypeKey& k) const noexcept { return k.hash; }
};

// The key of T, made on first use.
template <class T>
const TypeKey& type_key() {
  static const TypeKey key{typeid(T)};
  return key;
}

}  // namespace gui::detail
