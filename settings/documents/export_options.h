// The export options record (file type, quality, colour space, size, sharpening, naming,
// suffix, metadata switches, watermark, target folder) and its JSON form in the application's
// store. The readers keep values as read; clamping them is the catalogue helpers' concern.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/json/reader.h"
#include "base/json/write.h"
#include "base/result.h"
#include "settings/documents/enums.h"

namespace settings {

enum class OutputSpace : std::uint8_t { Srgb = 0, DisplayP3 = 1 };

enum class Sharpening : std::uint8_t { None = 0, Screen = 1, Print = 2 };

enum class NamingKind : std::uint8_t { Original = 0, Numbered = 1, Taken = 2 };

// How exported files are named; `name` belongs to Numbered only.
struct Naming {
  NamingKind kind = NamingKind::Original;
  std::string name;
  friend bool operator==(const Naming&, const Naming&) = default;
};

struct Watermark {
  std::string text;
  WatermarkCorner corner = WatermarkCorner::BottomRight;
  float size = 4.0f;      // percent of the shorter picture side
  float opacity = 70.0f;  // percent
  friend bool operator==(const Watermark&, const Watermark&) = default;
};

struct Options {
  ExportFileType file_type = ExportFileType::Jpeg;
  std::uint8_t quality = 88;
  OutputSpace space = OutputSpace::Srgb;
  std::optional<std::uint32_t> long_edge;  // none keeps the photo's own size
  Sharpening sharpen = Sharpening::None;
  Naming naming;
  std::string suffix;
  bool keep_capture = true;
  bool write_info = true;
  std::optional<Watermark> watermark;
  std::optional<std::filesystem::path> folder;
  friend bool operator==(const Options&, const Options&) = default;
};

enum class DocumentWriteError : std::uint8_t {
  PathNotUtf8,  // "path contains invalid UTF-8 characters"
};
std::string_view message(DocumentWriteError e) noexcept;

// "original", "numbered" or "taken" at the reader's next value, which must be a JSON string
// (else InvalidType "variant identifier"); any other text is UnknownVariant.
base::Result<NamingKind, base::json::ReadError> visit_naming_kind(base::json::Reader& r);

// A naming object tagged by "kind", which may stand anywhere among its keys; "numbered" needs
// "name" as a string, the other kinds ignore it; other keys are skipped. Anything but an
// object is InvalidType "internally tagged enum Naming".
base::Result<Naming, base::json::ReadError> read_naming(base::json::Reader& r);

// null (no watermark), an object whose keys "text", "corner", "size" and "opacity" may each
// be absent (empty, bottom_right, 4, 70), or an array of those fields, in that order, possibly
// cut short. Anything else is InvalidType "struct Watermark".
base::Result<std::optional<Watermark>, base::json::ReadError> read_watermark(base::json::Reader& r);

// One export options record as an object (keys in any order, each optional) or as an array of
// the eleven fields in declaration order, possibly cut short; unknown keys are skipped, a key
// given twice fails. Anything else is InvalidType "struct Options". Nothing is clamped.
base::Result<Options, base::json::ReadError> read_export_options(base::json::Reader& r);

// Writes the record as an object at the writer's current place, keys in declaration order;
// no watermark and no folder are null. A watermark size or opacity that is not finite has no
// number form the reader takes back, so its default is written instead. Fails with
// PathNotUtf8, before writing anything, for a folder whose bytes are not UTF-8.
base::Result<void, DocumentWriteError> write_export_options(const Options& options,
                                                            base::json::Writer& w);

}  // namespace settings
