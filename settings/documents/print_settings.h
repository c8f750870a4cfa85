// The print settings record kept under "print" in the application's store: paper, photos per
// page, margin, fill and names. A plain value; reading and writing it as JSON lives elsewhere.
#pragma once

#include <cstdint>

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

}  // namespace settings
