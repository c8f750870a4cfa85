// Name tables of enumerations for the settings readers and writers. Internal to settings/.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace settings {

// The name of `v` in its index-ordered table; empty for a value outside it (only reachable by
// a cast), rather than reading past the table.
template <std::size_t N, class E>
std::string_view name_at(const std::array<std::string_view, N>& names, E v) noexcept {
  const auto i = static_cast<std::size_t>(v);
  return i < N ? names[i] : std::string_view{};
}

// The index-ordered table of an enumeration whose names the model already keeps
// (`written_name`), made once, so that a reader lists exactly what the writers write.
template <class E, std::size_t N>
const std::array<std::string_view, N>& names_of() {
  static const std::array<std::string_view, N> names = [] {
    std::array<std::string_view, N> a{};
    for (std::size_t i = 0; i < N; ++i) a[i] = written_name(static_cast<E>(i));
    return a;
  }();
  return names;
}

}  // namespace settings
