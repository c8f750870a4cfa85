// The geometry of one printed page: paper size, the cells the photos of a page occupy, how a
// picture sits in its cell, and how many photos one print holds. Pure functions of a few
// numbers; page coordinates are points with the origin top-left and y growing downwards.
#pragma once

#include <cstdint>
#include <vector>

#include "settings/documents/print_settings.h"

namespace document::print {

// One photo's rectangle on a page: top-left (x0, y0), bottom-right (x1, y1), in points.
struct PrintCell {
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;
  friend bool operator==(const PrintCell&, const PrintCell&) = default;
};

struct PaperSize {
  double width = 0.0;
  double height = 0.0;
};

inline constexpr double kPointsPerMm = 72.0 / 25.4;

// Width and height in points: A4 595.276 × 841.89, Letter 612 × 792 (portrait only).
PaperSize paper_size(settings::Paper paper);

// The cells of one page in reading order: 1, 2 (stacked) or 4 (2 × 2), never none.
std::vector<PrintCell> print_page_layout(const settings::PrintSettings& settings);

// The rectangle a w × h pixel picture is drawn in, centred on the cell: scaled to fit inside,
// or with `fill` to cover the cell (reaching beyond it; the caller clips). A picture with no
// pixels takes the whole cell.
PrintCell place_in_cell(const PrintCell& cell, std::uint32_t width, std::uint32_t height,
                        bool fill);

// How many photos one print holds: 50 pages' worth (50, 100 or 200).
std::uint32_t print_photo_limit(std::uint8_t per_page);

// The number of cells a page has for this per_page value.
std::uint32_t cells_per_page(std::uint8_t per_page);

// Pages needed for `photos` photos: rounded up, 0 for none.
std::uint64_t page_count(std::uint64_t photos, std::uint8_t per_page);

}  // namespace document::print
