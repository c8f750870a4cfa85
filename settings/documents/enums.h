// The enumerations the application's JSON documents store by name: their names in index order,
// the matchers from a name and the readers of the text forms. Each value is one byte holding
// its index; writers always write the plain name.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/json/reader.h"
#include "base/result.h"
#include "settings/groups.h"
#include "settings/settings.h"

namespace settings {

// The interface languages, in the order of every per-language text table.
enum class Language : std::uint8_t { En, De, Fr, Es, Hu, Sk, Ro };

// The library browser's sort orders.
enum class SortOrder : std::uint8_t { TakenNewest, TakenOldest, Name, Edited, Rating, Label };

// Where an export watermark sits.
enum class WatermarkCorner : std::uint8_t { TopLeft, TopRight, BottomLeft, BottomRight, Center };

// The export file type. `Unknown` is only the answer of a lookup for a word that names none
// (catalog's export_format_from_name); documents never hold it.
enum class ExportFileType : std::uint8_t {
  Jpeg = 0,
  Png = 1,
  Tiff = 2,
  Heic = 3,
  Webp = 4,
  Unknown = 255,
};

// "en", "taken_newest", "bottom_right", "jpeg", ...; empty for a value outside the table.
std::string_view written_name(Language v) noexcept;
std::string_view written_name(SortOrder v) noexcept;
std::string_view written_name(WatermarkCorner v) noexcept;
std::string_view written_name(ExportFileType v) noexcept;

// The value whose name equals `name` exactly (case included). Fails with UnknownVariant,
// quoting the text and listing the names in index order; the position is left for the
// caller to set.
base::Result<Language, base::json::ReadError> visit_language(std::string_view name);
base::Result<SortOrder, base::json::ReadError> visit_sort(std::string_view name);
base::Result<WatermarkCorner, base::json::ReadError> visit_corner(std::string_view name);
base::Result<ExportFileType, base::json::ReadError> visit_file_type(std::string_view name);
base::Result<SettingsGroup, base::json::ReadError> visit_group(std::string_view name);
base::Result<WhiteBalance, base::json::ReadError> visit_white_balance(std::string_view name);
base::Result<DetectedKind, base::json::ReadError> visit_what(std::string_view name);

// Readers of a name at the reader's next value: a JSON string, or an object whose only key is
// the name and whose value is null. Any other value is ExpectedValue; the object form with a
// value other than null is InvalidType "unit"; an unknown name is UnknownVariant.
// "language" may also be null: no language chosen, the interface follows the system's.
base::Result<std::optional<Language>, base::json::ReadError> read_language(base::json::Reader& r);
base::Result<SortOrder, base::json::ReadError> read_sort(base::json::Reader& r);
base::Result<WatermarkCorner, base::json::ReadError> read_watermark_corner(base::json::Reader& r);
base::Result<ExportFileType, base::json::ReadError> read_file_type(base::json::Reader& r);
base::Result<SettingsGroup, base::json::ReadError> read_group(base::json::Reader& r);

}  // namespace settings
