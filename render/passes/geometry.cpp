/*
 * Turns a geometry setup into output pixels by looking up, for each one, the source position it
 * comes from. The plan is built once, then only read by the row runners, which share no other
 * state, so row ranges can run in any order. It also settles the path: where each source axis
 * depends on one output axis alone, the runners combine taps from two tables; otherwise they map
 * every pixel and apply the lens corrections there. The sampling quality is a template argument
 * chosen once per row range, which keeps that test out of the pixel loops.
 */
#include "render/passes/geometry.h"

#include <cmath>

#include "render/resample.h"

namespace render::passes {

namespace {

template <bool Bicubic>
inline Rgb sample(ConstImageView source, double x, double y) {
  if constexpr (Bicubic) {
    return sample_bicubic(source, x, y);
  } else {
    return sample_bilinear_rgb(source, x, y);
  }
}

// Output pixel i of the row whose part of the mapping is given.
template <bool Bicubic>
inline void render_pixel(const GeometryParams& p, std::uint32_t i, MappedRow row, float* out) {
  const GeometryInputs& in = p.in;
  // q is in full-size pixels, so the bounds below use the full-size frame even when the source is
  // reduced. The finiteness test has to stay: NaN makes every comparison false and would otherwise
  // count as inside.
  const settings::GeometryPoint q = map_in_row(p.mapping, i, row);
  // Within half a pixel outside the frame the sampler's edge clamping still applies.
  if (!std::isfinite(q.x) || !std::isfinite(q.y) || q.x < -0.5 || q.y < -0.5 ||
      q.x > in.geometry.source_width + 0.5 || q.y > in.geometry.source_height + 0.5) {
    out[0] = kOutsideFill.r;
    out[1] = kOutsideFill.g;
    out[2] = kOutsideFill.b;
    return;
  }
  // With a source reduced to a quarter, the scale is 0.25 and a full-size x of 4000 is read at
  // 1000.
  const double sx = q.x * in.source_scale;
  const double sy = q.y * in.source_scale;
  Rgb c = sample<Bicubic>(p.source, sx, sy);
  // Green keeps the unshifted sample; red and blue are read again at points scaled about the
  // source centre. With fringe_red at 0.001, a pixel 1000 source pixels right of the centre takes
  // its red from 1001.
  if (p.lateral) {
    const double kr = 1.0 + static_cast<double>(in.fringe_red);
    const double kb = 1.0 + static_cast<double>(in.fringe_blue);
    c.r = sample<Bicubic>(p.source, p.source_centre_x + (sx - p.source_centre_x) * kr,
                          p.source_centre_y + (sy - p.source_centre_y) * kr)
              .r;
    c.b = sample<Bicubic>(p.source, p.source_centre_x + (sx - p.source_centre_x) * kb,
                          p.source_centre_y + (sy - p.source_centre_y) * kb)
              .b;
  }
  if (p.vignette) {
    // In full-size pixels, so that neither the reduction nor the crop changes the effect.
    const double d =
        std::hypot(q.x - p.full_centre_x, q.y - p.full_centre_y) / p.full_half_diagonal;
    // The ramp ends at 1.05 half diagonals, just past the corners. With vignette_a at 0.25, a
    // corner (d = 1) gives t = 0.9375, about 0.978 after the smoothstep and squaring; an amount of
    // 1.2 then gives 1.17 stops, a gain of about 2.25.
    float t = (static_cast<float>(d) - p.vignette_a) / (1.05f - p.vignette_a);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    t = t * t * (3.0f - 2.0f * t);
    const float gain = std::exp2(t * t * in.vignette_amount);
    c.r *= gain;
    c.g *= gain;
    c.b *= gain;
  }
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
}

// The separable case: the same taps as the sampler would find, read from the axis tables.
template <bool Bicubic>
void run_separable(const GeometryParams& p, const RowTarget& t, RowRange rows) noexcept {
  for (std::uint32_t j = rows.begin; j < rows.end; ++j) {
    const GeometryParams::Axis& row = p.row_axis[j];
    float* out = t.image.row(j);
    for (std::uint32_t i = 0; i < p.in.width; ++i, out += 3) {
      const GeometryParams::Axis& column = p.column_axis[i];
      // Tested before any taps are used, since those of an outside entry are not meant to be read.
      if (!row.inside || !column.inside) {
        out[0] = kOutsideFill.r;
        out[1] = kOutsideFill.g;
        out[2] = kOutsideFill.b;
        continue;
      }
      // After an odd number of turns the output row determines the source x, so the two tables
      // trade roles.
      const GeometryParams::Axis& ax = p.swapped ? row : column;
      const GeometryParams::Axis& ay = p.swapped ? column : row;
      Rgb c;
      if constexpr (Bicubic) {
        c = sample_cubic_taps(p.source, ax.cubic, ay.cubic);
      } else {
        c = sample_linear_taps(p.source, ax.linear, ay.linear);
      }
      out[0] = c.r;
      out[1] = c.g;
      out[2] = c.b;
    }
  }
}

template <bool Bicubic>
void run_rows_with(const GeometryParams& p, const RowTarget& t, RowRange rows) noexcept {
  for (std::uint32_t j = rows.begin; j < rows.end; ++j) {
    const MappedRow row = map_row(p.mapping, j);
    float* out = t.image.row(j);
    for (std::uint32_t i = 0; i < p.in.width; ++i, out += 3) render_pixel<Bicubic>(p, i, row, out);
  }
}

}  // namespace

GeometryInputs geometry_inputs(const RenderContext& c) {
  GeometryInputs in;
  in.width = c.size.width;
  in.height = c.size.height;
  in.geometry = c.geometry;
  in.source = *c.source;
  in.source_scale = c.source_scale;
  in.high_quality = c.request.high_quality;
  in.fringe_red = c.fringe_red;
  in.fringe_blue = c.fringe_blue;
  // A slider value of 50 gives 0.6 stops, and a midpoint of 50 gives a start of 0.5.
  in.vignette_amount = c.settings.lens.vignette / 100.0f * 1.2f;
  in.vignette_start = c.settings.lens.vignette_midpoint / 100.0f * 0.6f + 0.2f;
  return in;
}

base::Result<GeometryParams, RenderError> plan_geometry(const GeometryInputs& in) {
  if (in.source.samples == nullptr || in.source.width == 0 || in.source.height == 0) {
    return base::fail(RenderError::InvalidSource);
  }
  const ConstImageView src = in.source;
  GeometryParams p;
  p.in = in;
  p.source = src;
  const settings::Geometry& g = in.geometry;
  p.mapping = plan_output_mapping(g, in.width, in.height);
  p.full_centre_x = g.source_width / 2;
  p.full_centre_y = g.source_height / 2;
  p.full_half_diagonal = std::hypot(g.source_width / 2, g.source_height / 2);
  p.source_centre_x = static_cast<double>(src.width) / 2;
  p.source_centre_y = static_cast<double>(src.height) / 2;
  p.lateral = in.fringe_red != 0 || in.fringe_blue != 0;
  p.vignette = in.vignette_amount != 0;
  p.vignette_a = in.vignette_start * 0.5f;
  // The table path has no code for fringe or vignette, so both must be off here; a new per-pixel
  // correction would need its own condition.
  p.separable = !g.inverse && g.distortion == 0 && g.angle == 0 && !p.lateral && !p.vignette;
  if (p.separable) {
    // One coordinate of the mapping depends on the column alone and the other on the row alone;
    // each is taken from a pixel of the first row or column, through the same arithmetic.
    p.swapped = (g.turns & 1) != 0;
    const auto axis = [&](double coordinate, double full, std::uint32_t size) {
      GeometryParams::Axis a;
      // The same half-pixel margin as in render_pixel, tested in full-size units before scaling,
      // so both paths agree on which pixels get the fill.
      a.inside = std::isfinite(coordinate) && coordinate >= -0.5 && coordinate <= full + 0.5;
      const double at = coordinate * in.source_scale;
      a.linear = linear_taps(at, size);
      a.cubic = cubic_taps(at, size);
      return a;
    };
    const double U = g.source_width;
    const double V = g.source_height;
    const MappedRow first_row = map_row(p.mapping, 0);
    p.column_axis.resize(in.width);
    for (std::uint32_t i = 0; i < in.width; ++i) {
      const settings::GeometryPoint q = map_in_row(p.mapping, i, first_row);
      // An uncropped 6000 × 4000 photo turned once is 4000 wide: its columns yield source y,
      // checked against 4000 and not 6000.
      p.column_axis[i] = p.swapped ? axis(q.y, V, src.height) : axis(q.x, U, src.width);
    }
    p.row_axis.resize(in.height);
    for (std::uint32_t j = 0; j < in.height; ++j) {
      const settings::GeometryPoint q = map_output_pixel(p.mapping, 0, j);
      p.row_axis[j] = p.swapped ? axis(q.x, U, src.width) : axis(q.y, V, src.height);
    }
  }
  return p;
}

// Expects params from plan_geometry, whose axis tables are sized to the planned output and indexed
// directly by row and column.
void run_geometry(const GeometryParams& p, const RowTarget& t, RowRange rows) noexcept {
  if (p.separable) {
    if (p.in.high_quality) {
      run_separable<true>(p, t, rows);
    } else {
      run_separable<false>(p, t, rows);
    }
  } else if (p.in.high_quality) {
    run_rows_with<true>(p, t, rows);
  } else {
    run_rows_with<false>(p, t, rows);
  }
}

base::Result<RenderedImage, RenderError> resample_geometry(const GeometryInputs& in) {
  auto params = plan_geometry(in);
  if (!params) return base::fail(params.error());
  RenderedImage out = make_image(in.width, in.height);
  run_rows(*params, run_geometry, out);
  return out;
}

}  // namespace render::passes
