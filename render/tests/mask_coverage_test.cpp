/*
 * Checks the coverage, from 0 to 1, that linear, radial, brush and detected masks give at a point,
 * and the planes filled from it for an output image. An area is first prepared for a frame size in
 * pixels; the prepared mask is then sampled at frame coordinates, either directly or through a
 * mapping that takes output pixels back to the frame. Brush strokes are painted into a grid of
 * cells while the mask is prepared, and a plain single-threaded rasteriser here serves as the
 * reference for that grid. Several comparisons are exact, so the order of the float operations is
 * part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "render/passes/masks.h"
#include "render/tests/support.h"
#include "settings/coverage.h"
#include "settings/geometry.h"
#include "settings/sanitize.h"

namespace render::passes {
namespace {

// End points are fractions of the frame's width and height: y = 0.2 on a height of 1000 is pixel
// 200. Coverage is full at the first point and zero at the second.
settings::Area linear(float x0, float y0, float x1, float y1) {
  return settings::Area{settings::Area::Linear{x0, y0, x1, y1}};
}

// The centre is a fraction of each side, but both radii are fractions of the long side. Feather is
// a percentage.
settings::Area radial(float cx, float cy, float rx, float ry, float feather) {
  return settings::Area{settings::Area::Radial{cx, cy, rx, ry, feather}};
}

// size is the dab's diameter as a fraction of the long side; feather and flow are percentages. An
// erasing stroke lowers what earlier strokes have painted.
settings::Stroke stroke(std::vector<settings::Point> points, float size, float feather, float flow,
                        bool erase = false) {
  settings::Stroke s;
  s.points = std::move(points);
  s.size = size;
  s.feather = feather;
  s.flow = flow;
  s.erase = erase;
  return s;
}

PreparedMask brush(std::vector<settings::Stroke> strokes, double w, double h,
                   std::uint64_t budget = kBrushCellBudget) {
  return prepare_brush(strokes, w, h, budget);
}

// Cells are stored row by row. The row is widened to size_t before the multiplication, and i must
// stay below grid_width or the read lands in the next row.
float cell(const PreparedMask& m, std::uint32_t i, std::uint32_t j) {
  return m.brush_cells[std::size_t{j} * m.grid_width + i];
}

TEST(MaskCoverage, LinearRampsAlongItsDirection) {
  // The ramp runs from y = 200 to y = 800. At y = 500 the position t is 300 / 600 = 0.5, where the
  // smoothstep leaves 0.5; x plays no part because the direction is vertical.
  const PreparedMask m = prepare_mask(linear(0.5f, 0.2f, 0.5f, 0.8f), 1000, 1000);
  struct Case {
    double x, y;
    float coverage;
  } cases[] = {{500, 0, 1},   {500, 200, 1}, {100, 200, 1}, {900, 500, 0.5f},
               {500, 800, 0}, {20, 1000, 0}, {500, 1e9, 0}, {500, -1e9, 1}};
  for (const Case& c : cases) {
    EXPECT_NEAR(mask_coverage_at(m, c.x, c.y), c.coverage, 1e-6) << c.x << ", " << c.y;
  }
  // A quarter of the way the smoothstep gives 1 − 0.15625.
  EXPECT_NEAR(mask_coverage_at(m, 500, 350), 0.84375f, 1e-6);
}

TEST(MaskCoverage, LinearOfZeroLengthCoversAllAndAHairlineOneSteps) {
  const PreparedMask m = prepare_mask(linear(0.5f, 0.5f, 0.5f, 0.5f), 1000, 1000);
  // The squared length has a floor of 1e-9, so dividing by it is defined even when both end points
  // coincide.
  EXPECT_EQ(m.length_squared, 1e-9);
  // The direction is 0, so t is 0 everywhere: full coverage (a step needs a direction to cross).
  EXPECT_EQ(mask_coverage_at(m, 0, 0), 1.0f);
  EXPECT_EQ(mask_coverage_at(m, 1000, 1000), 1.0f);
  // A very short one jumps from 1 to 0 within a hair of its start.
  const PreparedMask s = prepare_mask(linear(0.5f, 0.5f, 0.5f, 0.5000001f), 1000, 1000);
  // The nearest float puts the end about 0.00012 pixels after the start. Its squared length, about
  // 1.4e-8, is still above the floor, so one pixel to either side lies far beyond the ramp.
  EXPECT_EQ(mask_coverage_at(s, 500, 499), 1.0f);
  EXPECT_EQ(mask_coverage_at(s, 500, 501), 0.0f);
}

TEST(MaskCoverage, RadialFeatherFiftyAndRadiiOfTheLongSide) {
  // 1000 × 500: radii 0.2 of the long side are 200 pixels on both axes, a circle.
  const PreparedMask m = prepare_mask(radial(0.5f, 0.5f, 0.2f, 0.2f, 50), 1000, 500);
  EXPECT_NEAR(m.radius_x, 200, 1e-4);
  EXPECT_EQ(m.radius_x, m.radius_y);
  // With feather 50 the solid core ends at 0.5 × 0.999 = 0.4995 of the radius. The fade covers the
  // rest, so its midpoint is (0.4995 + 1) / 2 = 0.74975.
  struct Case {
    double relative;
    float coverage;
  } cases[] = {{0, 1}, {0.4995, 1}, {0.74975, 0.5f}, {1, 0}, {1.5, 0}};
  for (const Case& c : cases) {
    const double d = c.relative * m.radius_x;
    EXPECT_NEAR(mask_coverage_at(m, 500 + d, 250), c.coverage, 1e-5) << c.relative;
    EXPECT_NEAR(mask_coverage_at(m, 500, 250 - d), c.coverage, 1e-5) << c.relative;
  }
  // Feather 0 still fades over the last 0.1 % of the radius.
  const PreparedMask hard = prepare_mask(radial(0.5f, 0.5f, 0.2f, 0.2f, 0), 1000, 1000);
  EXPECT_EQ(mask_coverage_at(hard, 500 + 0.998 * hard.radius_x, 500), 1.0f);
  // The looser tolerance fits the steep fade: it drops from 1 to 0 over a thousandth of the
  // radius, which magnifies tiny rounding errors in the distance.
  EXPECT_NEAR(mask_coverage_at(hard, 500 + 0.9995 * hard.radius_x, 500), 0.5f, 1e-3);
  EXPECT_EQ(mask_coverage_at(hard, 500 + hard.radius_x, 500), 0.0f);
}

TEST(MaskCoverage, BrushGridHasSevenHundredSixtyEightCellsOnTheLongSide) {
  // The short side is rounded up: 3 × 768 / 7 = 329.1 gives 330, and a side of 1 against 100000
  // still gets one row.
  struct Case {
    double w, h;
    std::uint32_t gw, gh;
  } cases[] = {{6000, 4000, 768, 512},
               {4000, 6000, 512, 768},
               {1000, 1000, 768, 768},
               {7, 3, 768, 330},
               {100000, 1, 768, 1}};
  for (const Case& c : cases) {
    // An empty stroke list still yields a grid of full size.
    const PreparedMask m = prepare_brush({}, c.w, c.h);
    EXPECT_EQ(m.grid_width, c.gw) << c.w << " × " << c.h;
    EXPECT_EQ(m.grid_height, c.gh) << c.w << " × " << c.h;
    EXPECT_EQ(m.brush_cells.size(), std::size_t{c.gw} * c.gh);
  }
}

TEST(MaskCoverage, OnePointDabsBuildUpAndEraseInListOrder) {
  // On 1000 × 1000 the grid is 768 × 768; a size of 0.1 is a radius of 38.4 cells.
  const settings::Point centre{0.5f, 0.5f};
  const double r = 0.1 * 384;
  // Distance of a cell's centre from the grid's centre, in dab radii. Adding 0.5 first turns the
  // unsigned index into a double, so indices below 384 don't wrap in the subtraction.
  const auto inside = [&](std::uint32_t i, std::uint32_t j) {
    return std::hypot(i + 0.5 - 384, j + 0.5 - 384) / r;
  };
  const PreparedMask full = brush({stroke({centre}, 0.1f, 0, 100)}, 1000, 1000);
  const PreparedMask half = brush({stroke({centre}, 0.1f, 0, 50)}, 1000, 1000);
  // The second dab covers half of what the first left open: 0.5 + (1 − 0.5) × 0.5 = 0.75.
  const PreparedMask twice =
      brush({stroke({centre}, 0.1f, 0, 50), stroke({centre}, 0.1f, 0, 50)}, 1000, 1000);
  const PreparedMask erased =
      brush({stroke({centre}, 0.1f, 0, 100), stroke({centre}, 0.1f, 0, 100, true)}, 1000, 1000);
  const PreparedMask erase_first =
      brush({stroke({centre}, 0.1f, 0, 100, true), stroke({centre}, 0.1f, 0, 50)}, 1000, 1000);
  int painted = 0;
  // The dab spans cells 345.6 to 422.4, so this window holds all of it with a margin.
  for (std::uint32_t j = 330; j < 440; ++j) {
    for (std::uint32_t i = 330; i < 440; ++i) {
      const double d = inside(i, j);
      // With no feather the core reaches 0.999 of the radius. Cells between the two limits lie in
      // the thin fade or on its border and are not checked.
      if (d <= 0.9989) {
        ++painted;
        ASSERT_EQ(cell(full, i, j), 1.0f) << i << ", " << j;
        ASSERT_EQ(cell(half, i, j), 0.5f);
        ASSERT_EQ(cell(twice, i, j), 0.75f);
        ASSERT_EQ(cell(erased, i, j), 0.0f);
        ASSERT_EQ(cell(erase_first, i, j), 0.5f);  // nothing to erase yet
      } else if (d >= 1.0001) {
        ASSERT_EQ(cell(full, i, j), 0.0f) << i << ", " << j;
        ASSERT_EQ(cell(twice, i, j), 0.0f);
      }
    }
  }
  // About π r² cells.
  EXPECT_NEAR(painted, 3.14159 * r * r, 2 * 3.14159 * r);
  // The grid samples back: the frame point of the centre reads 1.
  EXPECT_EQ(mask_coverage_at(full, 500, 500), 1.0f);
  EXPECT_EQ(mask_coverage_at(full, 10, 10), 0.0f);
}

// The brush rasteriser as written out: every dab of every stroke, every cell of its clipped
// bounding box, on one thread. The prepared grid must match it bit for bit.
std::vector<float> reference_brush(const std::vector<settings::Stroke>& strokes, double w,
                                   double h) {
  // r is the dab radius in cells and s the number of cells per pixel. For a long side of 3000, s
  // is 0.256 and a size of 0.1 gives 0.1 × 3000 × 0.5 × 0.256 = 38.4.
  const double long_side = std::max(w, h);
  const double s = 768 / std::max(long_side, 1.0);
  const auto gw = static_cast<std::uint32_t>(std::ceil(w * 768 / std::max(long_side, 1.0)));
  const auto gh = static_cast<std::uint32_t>(std::ceil(h * 768 / std::max(long_side, 1.0)));
  std::vector<float> c(std::size_t{gw} * gh, 0.0f);
  for (const settings::Stroke& st : strokes) {
    const double r = static_cast<double>(st.size) * long_side * 0.5 * s;
    // The floor keeps the reciprocal of reach finite for a stroke of size 0.
    const auto reach = static_cast<float>(std::max(r, 1e-6));
    const float a0 = st.flow / 100.0f;
    // Fraction of the radius that is fully covered. The factor 0.999 keeps 1 − v at or above about
    // 0.001 for a feather of 0, so the reciprocal in the fade stays finite.
    const float v = (1.0f - st.feather / 100.0f) * 0.999f;
    const auto dab = [&](double px, double py) {
      // The upper bounds are exclusive. For a dab wholly off the grid, the clamped lower bound is
      // not below the upper one and the loops don't run.
      const double x0 = std::max(std::floor(px - r), 0.0);
      const double x1 = std::min(std::ceil(px + r), static_cast<double>(gw));
      const double y0 = std::max(std::floor(py - r), 0.0);
      const double y1 = std::min(std::ceil(py + r), static_cast<double>(gh));
      for (double j = y0; j < y1; ++j) {
        for (double i = x0; i < x1; ++i) {
          // Single precision from here, as the rasteriser works.
          const auto dx = static_cast<float>(i + 0.5 - px);
          const auto dy = static_cast<float>(j + 0.5 - py);
          const float d2 = dx * dx + dy * dy;
          if (!(d2 < reach * reach)) continue;
          // Multiplies by the reciprocal instead of dividing. The two can differ in the last bit,
          // which would break the bitwise comparison.
          const float d = std::sqrt(d2) * (1.0f / reach);
          const float t = std::clamp((d - v) * (1.0f / (1.0f - v)), 0.0f, 1.0f);
          const float a = (1.0f - t * t * (3.0f - 2.0f * t)) * a0;
          float& x = c[static_cast<std::size_t>(j) * gw + static_cast<std::size_t>(i)];
          // Painting moves the cell towards 1 by the fraction a and erasing scales it towards 0,
          // so the value stays within 0 and 1. The two don't commute, so strokes have to be
          // applied in list order.
          x = st.erase ? x * (1.0f - a) : x + (1.0f - x) * a;
        }
      }
    };
    const auto cx = [&](const settings::Point& p) { return static_cast<double>(p.x) * w * s; };
    const auto cy = [&](const settings::Point& p) { return static_cast<double>(p.y) * h * s; };
    // Dabs are a quarter of a radius apart but at least half a cell: 9.6 cells for r = 38.4, and
    // 0.5 for any r below 2.
    const double step = std::max(0.25 * r, 0.5);
    for (std::size_t k = 0; k + 1 < st.points.size(); ++k) {
      const double sx = cx(st.points[k]);
      const double sy = cy(st.points[k]);
      const double dx = cx(st.points[k + 1]) - sx;
      const double dy = cy(st.points[k + 1]) - sy;
      // A segment of zero length still gets one dab. A segment of 100 cells at a step of 9.6 gets
      // ceil(10.4) = 11.
      const auto n =
          static_cast<std::uint32_t>(std::max(std::ceil(std::hypot(dx, dy) / step), 1.0));
      // j stops short of n, so the segment's end point is left to the next segment or to the
      // closing dab. Painting it here too would build up coverage twice at each joint.
      for (std::uint32_t j = 0; j < n; ++j) {
        const double t = static_cast<double>(j) / n;
        dab(sx + dx * t, sy + dy * t);
      }
    }
    // Closes the stroke, and is the sole dab of a one-point stroke. back() needs a non-empty list,
    // which scribbles guarantees by making at least one point.
    dab(cx(st.points.back()), cy(st.points.back()));
  }
  return c;
}

// Makes the strokes from a small xorshift generator, so a given seed repeats the same sequence of
// numbers on each call.
std::vector<settings::Stroke> scribbles(std::uint32_t seed, int count, int points) {
  // Xorshift can't leave the state 0, so the start value has to be non-zero, as it is for the
  // seeds 1 to 3 used here.
  std::uint32_t s = seed * 2654435761u + 7;
  const auto next = [&] {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // The upper 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
    return static_cast<float>(s >> 8) * (1.0f / 16777216.0f);
  };
  std::vector<settings::Stroke> strokes;
  for (int k = 0; k < count; ++k) {
    std::vector<settings::Point> pts;
    const int n = 1 + static_cast<int>(next() * static_cast<float>(points));
    // Coordinates run from −0.3 to 1.3, which sends some dabs across the frame's edge and
    // exercises the clipping.
    for (int p = 0; p < n; ++p) pts.push_back({next() * 1.6f - 0.3f, next() * 1.6f - 0.3f});
    // One stroke in five has a radius under 2 cells, where the half-cell minimum step applies; the
    // others have radii of about 4 to 61 cells.
    const float size = k % 5 == 0 ? 0.001f + next() * 0.004f : 0.01f + next() * 0.15f;
    strokes.push_back(stroke(std::move(pts), size, next() * 100, 1 + next() * 99, k % 4 == 3));
  }
  return strokes;
}

TEST(MaskCoverage, BrushMatchesEveryDabPaintedInOrderAtAnyThreadCount) {
  struct Case {
    double w, h;
    std::uint32_t seed;
  } cases[] = {{3000, 2000, 1}, {1200, 1900, 2}, {640, 640, 3}};
  for (const Case& c : cases) {
    const std::vector<settings::Stroke> strokes = scribbles(c.seed, 16, 10);
    // Computed once for each case and then compared with the grid from each thread count.
    const std::vector<float> want = reference_brush(strokes, c.w, c.h);
    for (int threads : fixture::kThreadCounts) {
      const PreparedMask m =
          fixture::at_threads(threads, [&] { return prepare_brush(strokes, c.w, c.h); });
      ASSERT_EQ(m.brush_cells.size(), want.size());
      EXPECT_TRUE(fixture::same_bits(std::span<const float>(m.brush_cells), want))
          << c.w << " × " << c.h << " at " << threads << " threads";
    }
  }
}

TEST(MaskCoverage, BrushLeavesOutWhatIsNotANumber) {
  // Sanitising removes these; a caller that skips it must not reach the dab arithmetic with
  // them (a NaN segment's dab count has no integer value).
  const float nan = std::nanf("");
  const settings::Stroke line = stroke({{0.2f, 0.5f}, {0.7f, 0.4f}}, 0.08f, 40, 80);
  const settings::Stroke dot = stroke({{0.4f, 0.7f}}, 0.1f, 0, 60, true);
  settings::Stroke holed = line;
  // Without its two bad points this is the same stroke as line, so the remaining points must be
  // joined directly.
  holed.points = {{nan, 0.5f}, {0.2f, 0.5f}, {0.5f, INFINITY}, {0.7f, 0.4f}};
  settings::Stroke no_size = line;
  no_size.size = nan;
  settings::Stroke no_flow = dot;
  no_flow.flow = INFINITY;
  const settings::Stroke nothing_left = stroke({{nan, nan}}, 0.1f, 0, 100);
  const PreparedMask want = brush({line, dot}, 1200, 800);
  // Just holed and dot should paint. The other three drop out whole: for their size, for their
  // flow, or because no point is left.
  const PreparedMask got = brush({no_size, holed, nothing_left, no_flow, dot}, 1200, 800);
  ASSERT_EQ(got.brush_cells.size(), want.brush_cells.size());
  EXPECT_TRUE(fixture::same_bits(std::span<const float>(got.brush_cells),
                                 std::span<const float>(want.brush_cells)));
  // The work must match too, so a dropped stroke may not use up any of the budget.
  EXPECT_EQ(got.brush_work, want.brush_work);
}

TEST(MaskCoverage, BrushStopsPaintingWhereTheBudgetRunsOut) {
  // Two strokes on 768 × 768 cells, far apart: a first dab of radius 38.4 (a 78 × 78 box at
  // most), then a second at the other corner.
  const std::vector<settings::Stroke> strokes = {stroke({{0.2f, 0.2f}}, 0.1f, 50, 100),
                                                 stroke({{0.8f, 0.8f}}, 0.1f, 50, 100)};
  const PreparedMask both = prepare_brush(strokes, 1000, 1000);
  // Pays for exactly one dab: 78 × 78 cells plus the fixed overhead. One unit less, as in the next
  // call, and even the first dab is left out whole.
  const PreparedMask first = prepare_brush(strokes, 1000, 1000, 78 * 78 + kBrushDabOverhead);
  const PreparedMask none = prepare_brush(strokes, 1000, 1000, 78 * 78 + kBrushDabOverhead - 1);
  EXPECT_GT(mask_coverage_at(both, 200, 200), 0.99f);
  EXPECT_GT(mask_coverage_at(both, 800, 800), 0.99f);
  EXPECT_GT(mask_coverage_at(first, 200, 200), 0.99f);
  EXPECT_EQ(mask_coverage_at(first, 800, 800), 0.0f);
  EXPECT_EQ(mask_coverage_at(none, 200, 200), 0.0f);
  // Within the budget nothing is cut: the first stroke alone paints the same cells.
  const PreparedMask alone = prepare_brush({&strokes[0], 1}, 1000, 1000);
  EXPECT_EQ(first.brush_cells, alone.brush_cells);

  // Dabs wholly outside the grid cost nothing: a stroke far off the frame leaves the budget for
  // the next one.
  const std::vector<settings::Stroke> off = {stroke({{-1, -1}, {-1, 2}, {-1, -1}}, 0.1f, 50, 100),
                                             stroke({{0.8f, 0.8f}}, 0.1f, 50, 100)};
  const PreparedMask second = prepare_brush(off, 1000, 1000, 78 * 78 + kBrushDabOverhead);
  EXPECT_GT(mask_coverage_at(second, 800, 800), 0.99f);
  // The charge is that of the visible dab alone, though the stroke before it runs past the frame
  // along x = −1.
  EXPECT_EQ(second.brush_work, 78 * 78 + kBrushDabOverhead);
  EXPECT_EQ(both.brush_work, 2 * (78 * 78 + kBrushDabOverhead));
}

std::string bitmap_text(std::span<const std::uint8_t> bytes) {
  return settings::encode_mask_bitmap(bytes);
}

// The size and the text are set independently, so a test can pair a bitmap with dimensions that
// don't fit it.
settings::Area detected(std::uint32_t w, std::uint32_t h, std::string text) {
  settings::Area::Detected d;
  d.width = w;
  d.height = h;
  d.coverage = std::move(text);
  return settings::Area{d};
}

TEST(MaskCoverage, DetectedBitmapIsReadBilinearlyAndBadOnesCoverNothing) {
  // Divided by 255 these read 0, 0.2, 0.4 and 1, row by row. On a frame of 1000 the cell centres
  // lie at 250 and 750, and points nearer the border take the value of the edge cell.
  const std::uint8_t bytes[4] = {0, 51, 102, 255};
  const PreparedMask m = prepare_mask(detected(2, 2, bitmap_text(bytes)), 1000, 1000);
  ASSERT_EQ(m.grid_width, 2u);
  EXPECT_NEAR(mask_coverage_at(m, 500, 500), (0 + 51 + 102 + 255) / 4.0f / 255.0f, 1e-6);
  EXPECT_EQ(mask_coverage_at(m, 1, 1), 0.0f);
  EXPECT_NEAR(mask_coverage_at(m, 999, 2), 0.2f, 1e-6);
  EXPECT_NEAR(mask_coverage_at(m, 3, 998), 0.4f, 1e-6);
  EXPECT_EQ(mask_coverage_at(m, 1e6, 1e6), 1.0f);
  // A coordinate that is not a number reads the first column or row, never past the grid.
  EXPECT_NEAR(mask_coverage_at(m, NAN, 500), 0.2f, 1e-6);
  EXPECT_EQ(mask_coverage_at(m, NAN, NAN), 0.0f);
  const PreparedMask b = brush({stroke({{0.0f, 0.0f}}, 0.1f, 0, 100)}, 1000, 1000);
  // The infinite y is held to the first row, and the NaN x to the first column, which the dab at
  // the corner covers fully.
  EXPECT_EQ(mask_coverage_at(b, NAN, -INFINITY), 1.0f);

  // The number of bytes fits 1025 × 10, so it is the dimensions that get this one refused. Of the
  // other two, one text can't be decoded and the last holds 4 bytes where 3 × 2 needs 6.
  const std::vector<std::uint8_t> wide(1025 * 10, 255);
  const std::uint8_t full[4] = {255, 255, 255, 255};
  const settings::Area bad[] = {detected(1025, 10, bitmap_text(wide)),
                                detected(2, 2, "not base64!"), detected(3, 2, bitmap_text(full))};
  for (const settings::Area& a : bad) {
    const PreparedMask p = prepare_mask(a, 1000, 1000);
    // A refused bitmap becomes a grid of one empty cell, so sampling still has something to read.
    EXPECT_EQ(p.grid_width, 1u);
    EXPECT_EQ(p.grid_height, 1u);
    EXPECT_EQ(mask_coverage_at(p, 500, 500), 0.0f);
  }
}

TEST(MaskCoverage, OutputPixelsMapAsTheGeometryDoes) {
  settings::Settings s;
  s.crop = {0.1f, 0.05f, 0.9f, 0.8f, 7.5f};
  s.transform.vertical = 20;
  s.transform.rotate = -3;
  s.lens.distortion = 30;
  s.orientation = {1, true};
  settings::sanitize_settings(s);
  const settings::Geometry g = settings::transform_geometry(s, 3000, 2000);
  // Together with the distortion check, this makes sure that the perspective and lens steps really
  // take part in the mapping compared below.
  ASSERT_TRUE(g.inverse.has_value());
  ASSERT_NE(g.distortion, 0);
  const CoverageMapping m = plan_coverage_mapping(g, 97, 61);
  for (std::uint32_t j = 0; j < 61; j += 5) {
    for (std::uint32_t i = 0; i < 97; i += 3) {
      // Output pixels map by their centres, hence the half added before dividing by the output
      // size.
      const settings::GeometryPoint want =
          settings::geometry_unmap_point(g, (i + 0.5) / 97, (j + 0.5) / 61);
      const settings::GeometryPoint got = map_output_pixel(m, i, j);
      // Exact on purpose: the planned mapping has to reproduce the point-by-point geometry to the
      // last bit, not merely come close.
      ASSERT_EQ(got.x, want.x) << i << ", " << j;
      ASSERT_EQ(got.y, want.y) << i << ", " << j;
    }
  }
}

TEST(MaskCoverage, PlaneHoldsTheCoverageOfEveryPixelCentre) {
  // Columns outside a radial's or a brush's box, or off a linear gradient's ramp, are filled
  // without sampling; they must hold what sampling gives.
  settings::Settings s;
  s.crop = {0.02f, 0.03f, 0.97f, 0.98f, -6};
  s.orientation = {3, true};
  const settings::Geometry g = settings::transform_geometry(s, 1500, 1000);
  const std::uint32_t w = 173;
  const std::uint32_t h = 211;
  const CoverageMapping m = plan_coverage_mapping(g, w, h);
  // Prepared for the same 1500 × 1000 frame as the geometry. Position matters: the check at the
  // end refers to the empty brush as masks[4].
  const PreparedMask masks[] = {
      prepare_mask(radial(0.3f, 0.6f, 0.1f, 0.05f, 30), 1500, 1000),
      prepare_mask(radial(0.98f, 0.5f, 0.2f, 0.3f, 90), 1500, 1000),
      brush({stroke({{0.4f, 0.4f}, {0.6f, 0.45f}}, 0.05f, 50, 100)}, 1500, 1000),
      brush({stroke({{0.0f, 0.45f}, {0.05f, 0.55f}}, 0.05f, 50, 100)}, 1500, 1000),
      brush({}, 1500, 1000),
      prepare_mask(linear(0.2f, 0.3f, 0.6f, 0.5f), 1500, 1000),
      prepare_mask(linear(0.9f, 0.5f, 0.9f, 0.2f), 1500, 1000),
      prepare_mask(linear(0.5f, 0.5f, 0.5f, 0.5000001f), 1500, 1000),
      prepare_mask(linear(0.3f, 0.3f, 0.3f, 0.3f), 1500, 1000),
  };
  for (const PreparedMask& mask : masks) {
    for (bool invert : {false, true}) {
      // Coverage is never negative, so a pixel that the fill skipped keeps −1 and fails the
      // comparison.
      std::vector<float> plane(std::size_t{w} * h, -1.0f);
      fixture::at_threads(8, [&] { fill_coverage_plane(mask, m, invert, 80, plane); });
      int covered = 0;
      for (std::uint32_t j = 0; j < h; ++j) {
        for (std::uint32_t i = 0; i < w; ++i) {
          const settings::GeometryPoint p = map_output_pixel(m, i, j);
          const float f = mask_coverage_at(mask, p.x, p.y);
          // Inversion comes before the amount: at 80 percent, a coverage of 0.25 inverted gives
          // 0.75 × 0.8 = 0.6, not 1 − 0.2.
          const float want = (invert ? 1.0f - f : f) * 0.8f;
          ASSERT_EQ(plane[j * w + i], want) << i << ", " << j;
          covered += f > 0 ? 1 : 0;
        }
      }
      // Each mask but the empty brush must touch the output, or the comparison would just match
      // zeros. The check is by address, which works because the loop takes the masks by reference.
      if (&mask != &masks[4]) {
        EXPECT_GT(covered, 0);
      }
    }
  }
}

TEST(MaskCoverage, PlaneInvertsScalesAndCoversNothingWhereNoPointMaps) {
  // Four quarter turns of the same radial: the plane follows the content.
  settings::Settings s;
  s.orientation.turns = 1;
  const settings::Geometry g = settings::transform_geometry(s, 400, 200);  // output 200 × 400
  const CoverageMapping m = plan_coverage_mapping(g, 200, 400);
  // A radial at the stored frame's left quarter (100, 100) lands at the output's top.
  const PreparedMask r = prepare_mask(radial(0.25f, 0.5f, 0.1f, 0.1f, 0), 400, 200);
  std::vector<float> plain(200 * 400);
  std::vector<float> inverted(200 * 400);
  fill_coverage_plane(r, m, false, 100, plain);
  fill_coverage_plane(r, m, true, 40, inverted);
  // The quarter turn makes the output's y the stored x and counts the stored y backwards: the
  // centre (100.5, 100.5) comes from (100.5, 200 − 100.5).
  const settings::GeometryPoint p = map_output_pixel(m, 100, 100);
  EXPECT_NEAR(p.x, 100.5, 1e-9);
  EXPECT_NEAR(p.y, 99.5, 1e-9);
  EXPECT_EQ(plain[100 * 200 + 100], 1.0f);
  // This pixel comes from x = 300.5 in the stored frame, some 200 pixels from the centre of a
  // radial whose radius is 40.
  EXPECT_EQ(plain[300 * 200 + 100], 0.0f);
  EXPECT_FLOAT_EQ(inverted[100 * 200 + 100], 0.0f);
  EXPECT_FLOAT_EQ(inverted[300 * 200 + 100], 0.4f);

  // Past the horizon of a perspective no point maps: no coverage, and an inverted mask covers
  // it in full (times its amount). Here w = 1 − y / 100 in the straightened frame.
  settings::Geometry sg = settings::transform_geometry(settings::Settings{}, 400, 400);
  // Set by hand to place the horizon at y = 100 of 400. Output rows are 6.25 high, so from row 16
  // on w is negative: 48 of the 64 rows are lost, well above the half required at the end.
  sg.inverse = settings::Matrix3{1, 0, 0, 0, 1, 0, 0, -0.01, 1};
  const CoverageMapping sm = plan_coverage_mapping(sg, 64, 64);
  const std::uint8_t one[1] = {255};
  // A single full cell covers any point, even a NaN one, so a zero in plane a can't come from
  // sampling. The fill has to notice the unmapped pixel itself.
  const PreparedMask everywhere = prepare_mask(detected(1, 1, bitmap_text(one)), 400, 400);
  std::vector<float> a(64 * 64);
  std::vector<float> b(64 * 64);
  fill_coverage_plane(everywhere, sm, false, 100, a);
  fill_coverage_plane(everywhere, sm, true, 60, b);
  int lost = 0;
  for (std::uint32_t j = 0; j < 64; ++j) {
    for (std::uint32_t i = 0; i < 64; ++i) {
      const settings::GeometryPoint q = map_output_pixel(sm, i, j);
      // map_output_pixel marks a pixel without a source point by a coordinate that is not finite.
      const bool mapped = std::isfinite(q.x) && std::isfinite(q.y);
      lost += mapped ? 0 : 1;
      ASSERT_EQ(a[j * 64 + i], mapped ? 1.0f : 0.0f);
      ASSERT_FLOAT_EQ(b[j * 64 + i], mapped ? 0.0f : 0.6f);
    }
  }
  EXPECT_GT(lost, 64 * 32);
}

}  // namespace
}  // namespace render::passes
