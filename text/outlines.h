// Glyph outlines: the lines of a layout as filled outline paths, one path per glyph run, in the
// layout's coordinates (points, y downwards), unscaled and unhinted outlines of the faces at
// their variation coordinates. Reads the layout and the shared fonts; writes only its result.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "geometry/affine.h"
#include "geometry/path.h"
#include "text/font_instance.h"
#include "text/records.h"

namespace text {

struct OutlineRun {
  geometry::Path path;
  std::uint64_t span = 0;
  std::uint32_t color = 0;
};

// Receives one glyph's outline in font units (y up) and appends it, transformed, to a path.
class OutlinePen {
 public:
  OutlinePen(const geometry::Affine& transform, geometry::Path& out) : m_(transform), out_(out) {}
  void move_to(float x, float y) { out_.move_to(m_.apply({x, y})); }
  void line_to(float x, float y) { out_.line_to(m_.apply({x, y})); }
  void quad_to(float cx, float cy, float x, float y) {
    out_.quad_to(m_.apply({cx, cy}), m_.apply({x, y}));
  }
  void cubic_to(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    out_.cubic_to(m_.apply({c1x, c1y}), m_.apply({c2x, c2y}), m_.apply({x, y}));
  }
  void close() { out_.close(); }

 private:
  geometry::Affine m_;
  geometry::Path& out_;
};

// Draws one glyph of the face into the pen; nothing for a glyph without outline or an id the
// face does not have.
void draw_glyph(const VariedFace& face, std::uint32_t glyph, OutlinePen& pen);

// The transform of a glyph at (x, y) in a run: scaled by m = size / units per em, stretched by
// the horizontal scale h, flipped to y down and slanted by the skew (tops lean right).
geometry::Affine glyph_transform(float size, float units_per_em, float horizontal_scale,
                                 std::optional<float> skew_degrees, float x, float y);

// The outlines of every run with any outline, in line order and, within a line, run order.
std::vector<OutlineRun> glyph_outlines(std::span<const LayoutLine> lines);

}  // namespace text
