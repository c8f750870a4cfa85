/*
 * Checks the page geometry behind printing against hand-computed numbers: the cells
 * print_page_layout puts on a sheet, the rectangle place_in_cell gives a picture inside a cell,
 * and the photo limit and page count. Settings are built by print_settings, and cells come back in
 * points (72 to the inch) with the origin at the top left and y growing downwards. Several tests
 * walk a table of cases under SCOPED_TRACE, so a failure names its case, and expect_cell compares
 * the four edges one by one. The caption strip is part of this geometry: it is cut from the bottom
 * of a cell and moves nothing else.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "document/print/page_layout.h"

namespace document::print {
namespace {

// The default tolerance fits expected values typed to four decimals, whose rounding error is at
// most 0.00005. Callers with exact expected values pass a tighter one, as the place_in_cell table
// does with 1e-12.
void expect_cell(const PrintCell& got, const PrintCell& want, double tol = 1e-4) {
  EXPECT_NEAR(got.x0, want.x0, tol);
  EXPECT_NEAR(got.y0, want.y0, tol);
  EXPECT_NEAR(got.x1, want.x1, tol);
  EXPECT_NEAR(got.y1, want.y1, tol);
}

// Leaves `fill` at its default, because the page layout is tested here without regard to how a
// picture sits in its cell.
settings::PrintSettings print_settings(settings::Paper paper, std::uint8_t per_page, bool names,
                                       double margin_mm = 10.0) {
  settings::PrintSettings s;
  s.paper = paper;
  s.per_page = per_page;
  s.names = names;
  s.margin_mm = margin_mm;
  return s;
}

// Other tests lean on these defaults: a default-constructed PrintSettings has to mean A4, one
// photo per page, 10 mm, fit and no captions for their expected numbers to hold.
TEST(PrintSettings, Defaults) {
  const settings::PrintSettings s;
  EXPECT_EQ(s.paper, settings::Paper::A4);
  EXPECT_EQ(s.per_page, 1);
  EXPECT_EQ(s.margin_mm, 10.0);
  EXPECT_FALSE(s.fill);
  EXPECT_FALSE(s.names);
}

// The per_page values 0, 3 and 9 are not layouts of their own: 0 gives the single cell of 1, 3
// gives two stacked cells, and 9 gives the same four cells as 4. Cells run left to right, then top
// to bottom. With names on, only y1 changes, for example 413.8584 - 16 = 397.8584, while the
// second row still starts at 428.0316.
TEST(PrintPageLayout, CellTable) {
  struct Case {
    settings::Paper paper;
    int per_page;
    bool names;
    std::vector<PrintCell> cells;
  };
  // Margin 10 mm; values to 1e-4.
  const Case cases[] = {
      {settings::Paper::A4, 0, false, {{28.3465, 28.3465, 566.9295, 813.5435}}},
      {settings::Paper::A4, 0, true, {{28.3465, 28.3465, 566.9295, 797.5435}}},
      {settings::Paper::A4, 1, false, {{28.3465, 28.3465, 566.9295, 813.5435}}},
      {settings::Paper::A4, 1, true, {{28.3465, 28.3465, 566.9295, 797.5435}}},
      {settings::Paper::A4,
       3,
       false,
       {{28.3465, 28.3465, 566.9295, 413.8584}, {28.3465, 428.0316, 566.9295, 813.5435}}},
      {settings::Paper::A4,
       3,
       true,
       {{28.3465, 28.3465, 566.9295, 397.8584}, {28.3465, 428.0316, 566.9295, 797.5435}}},
      {settings::Paper::A4,
       4,
       false,
       {{28.3465, 28.3465, 290.5514, 413.8584},
        {304.7246, 28.3465, 566.9295, 413.8584},
        {28.3465, 428.0316, 290.5514, 813.5435},
        {304.7246, 428.0316, 566.9295, 813.5435}}},
      {settings::Paper::A4,
       4,
       true,
       {{28.3465, 28.3465, 290.5514, 397.8584},
        {304.7246, 28.3465, 566.9295, 397.8584},
        {28.3465, 428.0316, 290.5514, 797.5435},
        {304.7246, 428.0316, 566.9295, 797.5435}}},
      {settings::Paper::A4,
       9,
       false,
       {{28.3465, 28.3465, 290.5514, 413.8584},
        {304.7246, 28.3465, 566.9295, 413.8584},
        {28.3465, 428.0316, 290.5514, 813.5435},
        {304.7246, 428.0316, 566.9295, 813.5435}}},
      {settings::Paper::A4,
       9,
       true,
       {{28.3465, 28.3465, 290.5514, 397.8584},
        {304.7246, 28.3465, 566.9295, 397.8584},
        {28.3465, 428.0316, 290.5514, 797.5435},
        {304.7246, 428.0316, 566.9295, 797.5435}}},
      {settings::Paper::Letter, 0, false, {{28.3465, 28.3465, 583.6535, 763.6535}}},
      {settings::Paper::Letter, 0, true, {{28.3465, 28.3465, 583.6535, 747.6535}}},
      {settings::Paper::Letter, 1, false, {{28.3465, 28.3465, 583.6535, 763.6535}}},
      {settings::Paper::Letter, 1, true, {{28.3465, 28.3465, 583.6535, 747.6535}}},
      {settings::Paper::Letter,
       3,
       false,
       {{28.3465, 28.3465, 583.6535, 388.9134}, {28.3465, 403.0866, 583.6535, 763.6535}}},
      {settings::Paper::Letter,
       3,
       true,
       {{28.3465, 28.3465, 583.6535, 372.9134}, {28.3465, 403.0866, 583.6535, 747.6535}}},
      {settings::Paper::Letter,
       4,
       false,
       {{28.3465, 28.3465, 298.9134, 388.9134},
        {313.0866, 28.3465, 583.6535, 388.9134},
        {28.3465, 403.0866, 298.9134, 763.6535},
        {313.0866, 403.0866, 583.6535, 763.6535}}},
      {settings::Paper::Letter,
       4,
       true,
       {{28.3465, 28.3465, 298.9134, 372.9134},
        {313.0866, 28.3465, 583.6535, 372.9134},
        {28.3465, 403.0866, 298.9134, 747.6535},
        {313.0866, 403.0866, 583.6535, 747.6535}}},
      {settings::Paper::Letter,
       9,
       false,
       {{28.3465, 28.3465, 298.9134, 388.9134},
        {313.0866, 28.3465, 583.6535, 388.9134},
        {28.3465, 403.0866, 298.9134, 763.6535},
        {313.0866, 403.0866, 583.6535, 763.6535}}},
      {settings::Paper::Letter,
       9,
       true,
       {{28.3465, 28.3465, 298.9134, 372.9134},
        {313.0866, 28.3465, 583.6535, 372.9134},
        {28.3465, 403.0866, 298.9134, 747.6535},
        {313.0866, 403.0866, 583.6535, 747.6535}}},
  };
  for (const Case& c : cases) {
    // per_page is an int in the table so that it prints as a number; a std::uint8_t would be
    // streamed as a character.
    SCOPED_TRACE(::testing::Message()
                 << "paper " << int(c.paper) << " per_page " << c.per_page << " names " << c.names);
    const auto cells =
        print_page_layout(print_settings(c.paper, std::uint8_t(c.per_page), c.names));
    // A fatal check, because the loop below indexes both lists by the size of the first.
    ASSERT_EQ(cells.size(), c.cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) expect_cell(cells[i], c.cells[i]);
  }
}

// The width comes from the page less two margins and one gap: (595.276 - 2 * 28.3465 - 14.1732) /
// 2 = 262.2049. The height follows in the same way from 841.89. The Letter cell with a caption
// ends at 792 - 28.3465 - 16 = 747.6535.
TEST(PrintPageLayout, WorkedValues) {
  // A4, 10 mm, 4 per page: m = 28.3465, cw = 262.2049, ch = 385.5119.
  const auto cells = print_page_layout(print_settings(settings::Paper::A4, 4, false));
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_NEAR(cells[0].x1 - cells[0].x0, 262.2049, 1e-4);
  EXPECT_NEAR(cells[0].y1 - cells[0].y0, 385.5119, 1e-4);
  expect_cell(cells[0], {28.3465, 28.3465, 290.5514, 413.8584});
  expect_cell(cells[1], {304.7246, 28.3465, 566.9295, 413.8584});
  expect_cell(cells[2], {28.3465, 428.0316, 290.5514, 813.5435});
  expect_cell(cells[3], {304.7246, 428.0316, 566.9295, 813.5435});
  const auto letter = print_page_layout(print_settings(settings::Paper::Letter, 1, true));
  ASSERT_EQ(letter.size(), 1u);
  expect_cell(letter[0], {28.3465, 28.3465, 583.6535, 747.6535});
}

TEST(PrintPageLayout, MarginIsClampedAndDefaulted) {
  struct Case {
    double margin_mm;
    double points;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Values that are not finite fall back to 10 mm, which is 10 * 72 / 25.4 = 28.346457 points.
  // Finite ones are clamped instead: -5 becomes 0, and 80 becomes 50 mm, or 141.732283 points.
  const Case cases[] = {{nan, 28.346457}, {inf, 28.346457}, {-inf, 28.346457},
                        {-5, 0.0},        {80, 141.732283}, {0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.margin_mm);
    const auto cells =
        print_page_layout(print_settings(settings::Paper::A4, 1, false, c.margin_mm));
    EXPECT_NEAR(cells[0].x0, c.points, 1e-6);
    EXPECT_NEAR(cells[0].y0, c.points, 1e-6);
    EXPECT_NEAR(cells[0].x1, 595.276 - c.points, 1e-6);
  }
}

TEST(PrintPageLayout, NamesShortenEveryCellBySixteenPoints) {
  // Covers one cell, two stacked cells and the two by two grid, so that lower rows are checked as
  // well as the first.
  for (std::uint8_t per_page : {1, 2, 4}) {
    const auto plain = print_page_layout(print_settings(settings::Paper::Letter, per_page, false));
    const auto named = print_page_layout(print_settings(settings::Paper::Letter, per_page, true));
    ASSERT_EQ(plain.size(), named.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
      // Exact equality is meant here: turning names on must not touch the other three edges, not
      // even by a rounding step.
      EXPECT_EQ(named[i].x0, plain[i].x0);
      EXPECT_EQ(named[i].y0, plain[i].y0);
      EXPECT_EQ(named[i].x1, plain[i].x1);
      EXPECT_NEAR(plain[i].y1 - named[i].y1, 16.0, 1e-9);
    }
  }
}

TEST(PrintPageLayout, TinyPrintableAreaKeepsOnePoint) {
  // A 50 mm margin on every side still leaves positive cells; the caption strip never makes a
  // cell shorter than 1 pt.
  settings::PrintSettings s = print_settings(settings::Paper::A4, 4, true, 50);
  for (const PrintCell& c : print_page_layout(s)) {
    EXPECT_GE(c.x1 - c.x0, 1.0);
    EXPECT_GE(c.y1 - c.y0, 1.0);
  }
}

TEST(PlaceInCell, FitAndFill) {
  struct Case {
    const char* name;
    PrintCell cell;
    std::uint32_t w, h;
    bool fill;
    PrintCell want;
  };
  // A 4000 × 2000 picture in the 200 pt square has the ratios 0.05 and 0.1. Fit takes the smaller
  // and gives 200 × 100, centred at y 50 to 150; fill takes the larger and gives 400 × 200, so x
  // runs from -100 to 300, outside the cell. A zero width or height has no ratio, and the whole
  // cell comes back.
  const PrintCell square{0, 0, 200, 200};
  const Case cases[] = {
      {"no width: the whole cell", square, 0, 400, false, square},
      {"no height: the whole cell", square, 400, 0, true, square},
      {"wide picture fits, centred vertically", square, 4000, 2000, false, {0, 50, 200, 150}},
      {"wide picture fills, centred horizontally", square, 4000, 2000, true, {-100, 0, 300, 200}},
      {"tall picture fits", {10, 10, 110, 60}, 100, 200, false, {47.5, 10, 72.5, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_cell(place_in_cell(c.cell, c.w, c.h, c.fill), c.want, 1e-12);
  }
}

TEST(PrintPhotoLimit, FiftyPagesWorth) {
  struct Case {
    int per_page;
    std::uint32_t limit, cells;
  };
  // The limit is 50 pages times the cells on a page, where per_page is first reduced to 1, 2 or 4
  // cells: 3 counts as 2, so 100 photos, and 255 counts as 4, so 200.
  const Case cases[] = {{0, 50, 1},  {1, 50, 1},  {2, 100, 2},  {3, 100, 2},
                        {4, 200, 4}, {9, 200, 4}, {255, 200, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(print_photo_limit(std::uint8_t(c.per_page)), c.limit) << c.per_page;
    EXPECT_EQ(cells_per_page(std::uint8_t(c.per_page)), c.cells) << c.per_page;
  }
  EXPECT_EQ(page_count(5, 2), 3u);  // the last page's bottom cell stays empty
  EXPECT_EQ(page_count(0, 1), 0u);
  EXPECT_EQ(page_count(8, 4), 2u);
  // 120 selected at 1 per page: the first 50 print.
  EXPECT_EQ(std::min<std::uint32_t>(120, print_photo_limit(1)), 50u);
}

// Compared exactly, since the layout numbers in these tests and the /MediaBox text are derived
// from these sizes.
TEST(PaperSize, Table) {
  EXPECT_EQ(paper_size(settings::Paper::A4).width, 595.276);
  EXPECT_EQ(paper_size(settings::Paper::A4).height, 841.89);
  EXPECT_EQ(paper_size(settings::Paper::Letter).width, 612.0);
  EXPECT_EQ(paper_size(settings::Paper::Letter).height, 792.0);
}

}  // namespace
}  // namespace document::print
