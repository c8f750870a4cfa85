/*
 * Derives page geometry from the paper, the margin and per_page. grid_for turns per_page into
 * columns and rows for the cell layout, the photo limit and the page count alike, so the three
 * agree for the same value. place_in_cell then scales a picture about the centre of one of those
 * cells.
 */
#include "document/print/page_layout.h"

#include <algorithm>
#include <cmath>

namespace document::print {
namespace {

constexpr double kGap = 5.0 * kPointsPerMm;
constexpr double kCaptionStrip = 16.0;

struct Grid {
  int columns;
  int rows;
};

// Rounds down to a supported layout: 3 gives two cells, 0 gives one, and anything above 4 gives
// four.
Grid grid_for(std::uint8_t per_page) {
  if (per_page >= 4) return {2, 2};
  if (per_page >= 2) return {1, 2};
  return {1, 1};
}

}  // namespace

PaperSize paper_size(settings::Paper paper) {
  if (paper == settings::Paper::Letter) return {612.0, 792.0};
  return {595.276, 841.89};
}

std::uint32_t cells_per_page(std::uint8_t per_page) {
  const Grid g = grid_for(per_page);
  return static_cast<std::uint32_t>(g.columns * g.rows);
}

std::vector<PrintCell> print_page_layout(const settings::PrintSettings& s) {
  const double m = settings::print_settings_in_range(s).margin_mm * kPointsPerMm;
  const Grid g = grid_for(s.per_page);
  const PaperSize paper = paper_size(s.paper);
  // The printable area is at least 1 pt wide and high, however large the margin.
  const double right = std::max(paper.width - m, m + 1.0);
  const double bottom = std::max(paper.height - m, m + 1.0);
  // Gaps lie only between cells. On A4 with a 10 mm margin and two columns, a cell is (595.276 − 2
  // × 28.35 − 14.17) / 2 ≈ 262.2 pt wide.
  const double cw = std::max((right - m - (g.columns - 1) * kGap) / g.columns, 1.0);
  const double ch = std::max((bottom - m - (g.rows - 1) * kGap) / g.rows, 1.0);
  std::vector<PrintCell> cells;
  cells.reserve(static_cast<std::size_t>(g.columns * g.rows));
  for (int r = 0; r < g.rows; ++r) {
    for (int c = 0; c < g.columns; ++c) {
      PrintCell cell;
      cell.x0 = m + c * (cw + kGap);
      cell.y0 = m + r * (ch + kGap);
      cell.x1 = cell.x0 + cw;
      // The caption strip comes out of the cell; the row pitch stays that of the full cell.
      cell.y1 = cell.y0 + (s.names ? std::max(ch - kCaptionStrip, 1.0) : ch);
      cells.push_back(cell);
    }
  }
  return cells;
}

PrintCell place_in_cell(const PrintCell& cell, std::uint32_t width, std::uint32_t height,
                        bool fill) {
  if (width == 0 || height == 0) return cell;
  const double sx = (cell.x1 - cell.x0) / width;
  const double sy = (cell.y1 - cell.y0) / height;
  // One scale for both axes keeps the aspect ratio. A 100 × 100 picture in a 200 × 100 cell keeps
  // its size when fitted; with fill it becomes 200 × 200, reaching 50 beyond the cell above and
  // below.
  const double s = fill ? std::max(sx, sy) : std::min(sx, sy);
  const double w = width * s, h = height * s;
  const double cx = (cell.x0 + cell.x1) / 2.0, cy = (cell.y0 + cell.y1) / 2.0;
  return {cx - w / 2.0, cy - h / 2.0, cx + w / 2.0, cy + h / 2.0};
}

std::uint32_t print_photo_limit(std::uint8_t per_page) {
  return 50 * cells_per_page(per_page);
}

std::uint64_t page_count(std::uint64_t photos, std::uint8_t per_page) {
  const std::uint64_t k = cells_per_page(per_page);
  // Testing the remainder avoids the overflow that adding k − 1 first could cause: 9 photos at 4 a
  // page give 2 + 1 = 3.
  return photos / k + (photos % k != 0);
}

}  // namespace document::print
