/*
 * Translates between four settings enumerations and their JSON names through one table of names
 * for each. A value's number is its position in the table: `written_name` hands table and value to
 * `name_at`, and the `_from_name` functions search the same table through `find_in`, so both
 * directions share one spelling.
 */
#include "settings/names.h"

#include <array>
#include <cstddef>

#include "settings/documents/names_table.h"

namespace settings {

namespace {

// Order is part of the format here: a swapped pair of names would still compile but would read
// stored documents as other values.
constexpr std::array<std::string_view, 9> white_balance_names{
    "as_shot", "auto", "daylight", "cloudy", "shade", "tungsten", "fluorescent", "flash", "custom"};
constexpr std::array<std::string_view, 3> spot_mode_names{"heal", "clone", "red_eye"};
constexpr std::array<std::string_view, 2> detected_kind_names{"subject", "people"};
constexpr std::array<std::string_view, 4> area_kind_names{"linear", "radial", "brush", "detected"};

template <class E, std::size_t N>
std::optional<E> find_in(const std::array<std::string_view, N>& names,
                         std::string_view name) noexcept {
  // Comparison is exact, and the position found becomes the value: "cloudy" at index 3 gives the
  // `WhiteBalance` whose number is 3.
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace

std::string_view written_name(WhiteBalance v) noexcept {
  return name_at(white_balance_names, v);
}
std::string_view written_name(SpotMode v) noexcept {
  return name_at(spot_mode_names, v);
}
std::string_view written_name(DetectedKind v) noexcept {
  return name_at(detected_kind_names, v);
}
std::string_view written_name(AreaKind v) noexcept {
  return name_at(area_kind_names, v);
}

std::optional<WhiteBalance> white_balance_from_name(std::string_view name) noexcept {
  return find_in<WhiteBalance>(white_balance_names, name);
}
std::optional<SpotMode> spot_mode_from_name(std::string_view name) noexcept {
  return find_in<SpotMode>(spot_mode_names, name);
}
std::optional<DetectedKind> detected_kind_from_name(std::string_view name) noexcept {
  return find_in<DetectedKind>(detected_kind_names, name);
}
std::optional<AreaKind> area_kind_from_name(std::string_view name) noexcept {
  return find_in<AreaKind>(area_kind_names, name);
}

}  // namespace settings
