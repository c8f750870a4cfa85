/*
 * Turns laid-out glyph runs into filled paths by having HarfBuzz replay each glyph's contours into
 * a pen. The pen passes through HarfBuzz as untyped draw data, and the callbacks cast it back and
 * forward each segment. Each glyph gets its own pen and transform, but the pens of a run append to
 * the same path, so a run yields one path with one color and span.
 */
#include "text/outlines.h"

#include <hb.h>

#include <cmath>
#include <numbers>

namespace text {

namespace {

OutlinePen& pen_of(void* data) {
  return *static_cast<OutlinePen*>(data);
}

void on_move(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
  pen_of(d).move_to(x, y);
}
void on_line(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
  pen_of(d).line_to(x, y);
}
void on_quad(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float cx, float cy, float x, float y,
             void*) {
  pen_of(d).quad_to(cx, cy, x, y);
}
void on_cubic(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float c1x, float c1y, float c2x,
              float c2y, float x, float y, void*) {
  pen_of(d).cubic_to(c1x, c1y, c2x, c2y, x, y);
}
void on_close(hb_draw_funcs_t*, void* d, hb_draw_state_t*, void*) {
  pen_of(d).close();
}

// Built once on first use and made immutable, so later calls can share the same table.
hb_draw_funcs_t* pen_funcs() {
  static hb_draw_funcs_t* funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(f, on_move, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(f, on_line, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(f, on_quad, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(f, on_cubic, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(f, on_close, nullptr, nullptr);
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

}  // namespace

void draw_glyph(const VariedFace& face, std::uint32_t glyph, OutlinePen& pen) {
  if (glyph >= face.face().glyph_count()) return;
  hb_font_get_glyph_shape(face.hb_font(), glyph, pen_funcs(), &pen);
}

// At size 12 with 1000 units per em, m is 0.012: the point (500, 700) of a glyph at (100, 200)
// lands at (106, 191.6). A skew of 45 degrees adds 8.4 to x; the horizontal scale leaves that
// slant offset alone.
geometry::Affine glyph_transform(float size, float units_per_em, float horizontal_scale,
                                 std::optional<float> skew_degrees, float x, float y) {
  const double m = static_cast<double>(size / units_per_em);
  const double h = horizontal_scale;
  const double t =
      skew_degrees ? std::tan(static_cast<double>(*skew_degrees) * std::numbers::pi / 180.0) : 0.0;
  return {m * h, 0.0, t * m, -m, static_cast<double>(x), static_cast<double>(y)};
}

std::vector<OutlineRun> glyph_outlines(std::span<const LayoutLine> lines) {
  std::vector<OutlineRun> out;
  for (const LayoutLine& line : lines) {
    for (const GlyphRun& run : line.runs) {
      if (run.glyphs.empty() || !run.font || !run.font->face) continue;
      const FontInstance& font = *run.font;
      OutlineRun result;
      result.path.reserve(run.glyphs.size() * 24);
      for (const PositionedGlyph& g : run.glyphs) {
        // The pen keeps a reference to the run's path, so it must not outlive result.
        OutlinePen pen(
            glyph_transform(run.size, font.units_per_em, run.horizontal_scale, font.skew, g.x, g.y),
            result.path);
        draw_glyph(*font.face, g.glyph_id, pen);
      }
      // A run that draws nothing, such as one of spaces, is dropped, so results do not match the
      // layout's runs by index.
      if (result.path.empty()) continue;
      result.span = run.span;
      result.color = run.color;
      out.push_back(std::move(result));
    }
  }
  return out;
}

}  // namespace text
