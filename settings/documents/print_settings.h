// The print settings record kept under "print" in the application's store: paper, photos per
// page, margin, fill and names, with its JSON reader and its indented writer.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/json/reader.h"
#include "base/json/write.h"
#include "base/result.h"

namespace settings {

// Stored as "a4" and "letter".
enum class Paper : std::uint8_t { A4 = 0, Letter = 1 };

struct PrintSettings {
  Paper paper = Paper::A4;
  // Photos per page as the user chose them; the page layout turns it into 1, 2 or 4 cells.
  std::uint8_t per_page = 1;
  // Millimetres; the page layout clamps it and takes 10 for a value that is not finite.
  double margin_mm = 10.0;
  // The photo covers its cell instead of fitting inside it.
  bool fill = false;
  // A caption with the photo's name is printed under each photo.
  bool names = false;

  friend bool operator==(const PrintSettings&, const PrintSettings&) = default;
};

// The settings as the print sheet and the print may use them; the reader keeps what the file
// says, so whatever reads a stored record passes it through here: a margin that is not finite
// becomes 10, others are held to 0..50; per_page 0 and 1 give 1, 2 and 3 give 2, more give 4.
inline PrintSettings print_settings_in_range(PrintSettings s) {
  s.margin_mm = std::isfinite(s.margin_mm) ? std::clamp(s.margin_mm, 0.0, 50.0) : 10.0;
  s.per_page = s.per_page >= 4 ? 4 : s.per_page >= 2 ? 2 : 1;
  return s;
}

// An object with the keys "paper", "per_page", "margin_mm", "fill" and "names" (each optional,
// unknown keys skipped, one given twice fails) or an array of those fields in that order,
// possibly cut short. paper is "a4" or "letter" (or {"letter": null}); per_page a whole number
// 0..255; margin_mm any number (not null). Anything else is InvalidType "struct PrintSettings".
// Nothing is clamped.
base::Result<PrintSettings, base::json::ReadError> read_print_settings(base::json::Reader& r);

// Writes the key "print" and the record as an object, keys in declaration order. A margin that
// is not finite has no number form the reader takes back, so 10 is written in its place.
void write_print_settings(const PrintSettings& print, base::json::Writer& w);

}  // namespace settings
