// The export options record (file type, quality, colour space, size, sharpening, naming,
// suffix, metadata switches, watermark, target folder) as plain values. The documents that
// store it read and write its JSON form; the catalogue's helpers keep it within its limits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace photo_app::catalog {

// The codes of the export file type; 255 is the answer for a word that names none.
enum class ExportFormat : std::uint8_t {
  Jpeg = 0,
  Png = 1,
  Tiff = 2,
  Heic = 3,
  Webp = 4,
  Unknown = 255,
};

enum class OutputSpace : std::uint8_t { Srgb = 0, DisplayP3 = 1 };

enum class Sharpening : std::uint8_t { None = 0, Screen = 1, Print = 2 };

enum class NamingKind : std::uint8_t { Original = 0, Numbered = 1, Taken = 2 };

// How exported files are named; `name` belongs to Numbered only.
struct Naming {
  NamingKind kind = NamingKind::Original;
  std::string name;
  friend bool operator==(const Naming&, const Naming&) = default;
};

enum class WatermarkCorner : std::uint8_t {
  TopLeft = 0,
  TopRight = 1,
  BottomLeft = 2,
  BottomRight = 3,
  Center = 4,
};

struct Watermark {
  std::string text;
  WatermarkCorner corner = WatermarkCorner::BottomRight;
  float size = 4.0f;      // percent of the shorter picture side
  float opacity = 70.0f;  // percent
  friend bool operator==(const Watermark&, const Watermark&) = default;
};

struct Options {
  ExportFormat file_type = ExportFormat::Jpeg;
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

}  // namespace photo_app::catalog
