// Output pixel centres to the full-size stored frame: the geometry pass samples the photo
// there, and the local masks read their coverage there, so both go through this one mapping and
// a mask lands exactly on the pixels the geometry pass draws from.
//
// The arithmetic is that of settings::geometry_unmap_point, operation for operation, so that the
// render samples exactly where the canvas maps a point. The crop box and the turn back by the
// crop angle are split into a part per column and a part per row, x = (cx + cos·dx) + sin·dy and
// y = (cy − sin·dx) + cos·dy: the same sums in the same order.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "settings/geometry.h"

namespace render::passes {

struct OutputMapping {
  settings::Geometry geometry;
  std::uint32_t width = 1;  // output size, at least 1 × 1
  std::uint32_t height = 1;
  double cos_angle = 1;
  double sin_angle = 0;
  double centre_x = 0;  // of the oriented frame
  double centre_y = 0;
  double half_diagonal = 1;      // of the oriented frame: the lens model's unit radius
  std::vector<double> column_x;  // per output column: centre + the column's part of the turn
  std::vector<double> column_y;
};

OutputMapping plan_output_mapping(const settings::Geometry& geometry, std::uint32_t width,
                                  std::uint32_t height);

// The part of the mapping that depends on the output row alone.
struct MappedRow {
  double sin_dy;
  double cos_dy;
};

inline MappedRow map_row(const OutputMapping& m, std::uint32_t j) noexcept {
  const settings::Geometry& g = m.geometry;
  const double v = (static_cast<double>(j) + 0.5) / static_cast<double>(m.height);
  const double dy = (v * g.crop_height + g.crop_y) - m.centre_y;
  return {m.sin_angle * dy, m.cos_angle * dy};
}

// Output column i of the row whose part is given. The perspective is settings::project_point
// written out here: the per-pixel loops must not call out of line.
inline settings::GeometryPoint map_in_row(const OutputMapping& m, std::uint32_t i,
                                          MappedRow row) noexcept {
  const settings::Geometry& g = m.geometry;
  double x = m.column_x[i] + row.sin_dy;
  double y = m.column_y[i] + row.cos_dy;
  if (g.inverse) {
    const settings::Matrix3& h = *g.inverse;
    const double w = h[6] * x + h[7] * y + h[8];
    // Behind the viewer or at infinity; a NaN w passes this test and gives NaN through the
    // division.
    if (w < 0 || std::fabs(w) < 1e-12) return {NAN, NAN};
    const double px = (h[0] * x + h[1] * y + h[2]) / w;
    const double py = (h[3] * x + h[4] * y + h[5]) / w;
    x = px;
    y = py;
  }
  const double k = g.distortion;
  if (k != 0) {
    const double nx = (x - m.centre_x) / m.half_diagonal;
    const double ny = (y - m.centre_y) / m.half_diagonal;
    const double scale = (k * (nx * nx + ny * ny) + 1) * m.half_diagonal;
    x = m.centre_x + nx * scale;
    y = m.centre_y + ny * scale;
  }
  if (g.flip) x = g.width - x;
  switch (g.turns & 3) {
    case 1:
      return {y, g.source_height - x};
    case 2:
      return {g.source_width - x, g.source_height - y};
    case 3:
      return {g.source_width - y, x};
    default:
      return {x, y};
  }
}

// Where the centre of output pixel (i, j) lies in the stored frame; NaN in both coordinates
// when the perspective cannot carry it. The same values as settings::geometry_unmap_point.
inline settings::GeometryPoint map_output_pixel(const OutputMapping& m, std::uint32_t i,
                                                std::uint32_t j) noexcept {
  return map_in_row(m, i, map_row(m, j));
}

}  // namespace render::passes
