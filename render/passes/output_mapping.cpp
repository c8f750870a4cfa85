/*
 * Works out once per output size the turn's sine and cosine and each column's share of the mapped
 * position, so that map_row and map_in_row only have to add the row's share for each pixel.
 */
#include "render/passes/output_mapping.h"

#include <algorithm>

namespace render::passes {

OutputMapping plan_output_mapping(const settings::Geometry& g, std::uint32_t width,
                                  std::uint32_t height) {
  OutputMapping m;
  m.geometry = g;
  // A size of 0 becomes 1, which keeps the divisions by width here and by height in map_row
  // defined.
  m.width = std::max<std::uint32_t>(width, 1);
  m.height = std::max<std::uint32_t>(height, 1);
  m.cos_angle = std::cos(g.angle);
  m.sin_angle = std::sin(g.angle);
  const double hw = g.width / 2;
  const double hh = g.height / 2;
  m.centre_x = hw;
  m.centre_y = hh;
  m.half_diagonal = std::sqrt(hw * hw + hh * hh);
  m.column_x.resize(m.width);
  m.column_y.resize(m.width);
  for (std::uint32_t i = 0; i < m.width; ++i) {
    const double u = (static_cast<double>(i) + 0.5) / static_cast<double>(m.width);
    const double dx = (u * g.crop_width + g.crop_x) - m.centre_x;
    m.column_x[i] = m.centre_x + m.cos_angle * dx;
    m.column_y[i] = m.centre_y - m.sin_angle * dx;
  }
  return m;
}

}  // namespace render::passes
