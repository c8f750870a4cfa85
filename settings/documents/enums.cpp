/*
 * Turns enumeration values into the names the JSON documents store and back. A value's number is
 * the index of its name in a table: writing looks the name up by value, while matching and reading
 * search the table and cast the index found. The matchers take a bare name and the readers take
 * one from a JSON reader, with one table per enumeration behind both directions, so a name that is
 * written reads back as the same value.
 */
#include "settings/documents/enums.h"

#include <array>
#include <cstddef>
#include <utility>

#include "settings/documents/names_table.h"
#include "settings/names.h"
#include "settings/read_support.h"

namespace settings {

namespace {

using namespace read_support;

// Position carries the meaning: Language::Hu is 4 and language_names[4] is "hu". Reordering the
// table or the enumeration alone still compiles but swaps names in stored documents, and a new
// enumerator needs its name at the same index.
constexpr std::array<std::string_view, 7> language_names{"en", "de", "fr", "es", "hu", "sk", "ro"};
constexpr std::array<std::string_view, 6> sort_names{"taken_newest", "taken_oldest", "name",
                                                     "edited",       "rating",       "label"};
constexpr std::array<std::string_view, 5> corner_names{"top_left", "top_right", "bottom_left",
                                                       "bottom_right", "center"};
// ExportFileType::Unknown is 255 and has no entry here, so its written name is empty and no name
// read gives it.
constexpr std::array<std::string_view, 5> file_type_names{"jpeg", "png", "tiff", "heic", "webp"};

// The model's own enumerations keep their names where the model writes them.
const std::array<std::string_view, settings_group_count>& group_names() {
  return names_of<SettingsGroup, settings_group_count>();
}
const std::array<std::string_view, 9>& white_balance_names() {
  return names_of<WhiteBalance, 9>();
}
const std::array<std::string_view, 2>& detected_kind_names() {
  return names_of<DetectedKind, 2>();
}

// The cast needs no range test because the index was found in `names`, but nothing ties E to the
// table: the caller must pass the one in E's order. "rating" in sort_names gives 4, which is
// SortOrder::Rating.
template <class E>
Read<E> match_name(std::span<const std::string_view> names, std::string_view name) {
  auto i = visit_name(names, name);
  if (!i) return base::fail(std::move(i.error()));
  return static_cast<E>(*i);
}

template <class E>
Read<E> read_named(Reader& r, std::span<const std::string_view> names) {
  auto i = read_enum_index(r, names);
  if (!i) return base::fail(std::move(i.error()));
  return static_cast<E>(*i);
}

}  // namespace

std::string_view written_name(Language v) noexcept {
  return name_at(language_names, v);
}
std::string_view written_name(SortOrder v) noexcept {
  return name_at(sort_names, v);
}
std::string_view written_name(WatermarkCorner v) noexcept {
  return name_at(corner_names, v);
}
std::string_view written_name(ExportFileType v) noexcept {
  return name_at(file_type_names, v);
}

Read<Language> visit_language(std::string_view name) {
  return match_name<Language>(language_names, name);
}
Read<SortOrder> visit_sort(std::string_view name) {
  return match_name<SortOrder>(sort_names, name);
}
Read<WatermarkCorner> visit_corner(std::string_view name) {
  return match_name<WatermarkCorner>(corner_names, name);
}
Read<ExportFileType> visit_file_type(std::string_view name) {
  return match_name<ExportFileType>(file_type_names, name);
}
Read<SettingsGroup> visit_group(std::string_view name) {
  return match_name<SettingsGroup>(group_names(), name);
}
Read<WhiteBalance> visit_white_balance(std::string_view name) {
  return match_name<WhiteBalance>(white_balance_names(), name);
}
Read<DetectedKind> visit_what(std::string_view name) {
  return match_name<DetectedKind>(detected_kind_names(), name);
}

Read<std::optional<Language>> read_language(Reader& r) {
  auto p = r.peek();
  if (!p) return base::fail(std::move(p.error()));
  // Only peeked at first, because read_named takes the value itself and refuses null. Once
  // recognised, the null has to be consumed, or the caller would meet it again as the next token.
  if (p->token == Token::Null) {
    (void)r.next();
    return std::optional<Language>{};
  }
  auto v = read_named<Language>(r, language_names);
  if (!v) return base::fail(std::move(v.error()));
  return std::optional<Language>{*v};
}

Read<SortOrder> read_sort(Reader& r) {
  return read_named<SortOrder>(r, sort_names);
}
Read<WatermarkCorner> read_watermark_corner(Reader& r) {
  return read_named<WatermarkCorner>(r, corner_names);
}
Read<ExportFileType> read_file_type(Reader& r) {
  return read_named<ExportFileType>(r, file_type_names);
}
Read<SettingsGroup> read_group(Reader& r) {
  return read_named<SettingsGroup>(r, group_names());
}

}  // namespace settings
