/*
 * Turns a mask's shape into coverage, 1 where the mask acts in full and 0 where it does not, and
 * fills a plane of per-pixel weights from it. prepare_mask runs first and reduces an area to
 * constants or a grid in frame pixels; the samplers then only read that PreparedMask, so row tasks
 * can share it. fill_coverage_plane picks the sampler for the shape, and fill_rows maps output
 * pixels into the frame, samples them and applies invert and amount. On affine mappings,
 * ramp_columns and supported_columns narrow each row to the columns whose coverage is not known
 * beforehand. mask_coverage_at reads single points through the same samplers, without invert or
 * amount.
 */
#include "render/passes/masks.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "render/pass.h"
#include "settings/coverage.h"

namespace render::passes {

namespace {

// t² (3 − 2t) with t clamped to 0..1 (NaN counts as 0).
inline double smooth(double t) {
  t = t > 0 ? (t < 1 ? t : 1) : 0;
  return t * t * (3 - 2 * t);
}

// Bilinear read of a grid at (x, y) in frame pixels; `cell` gives a cell's coverage.
template <class Cell>
inline float grid_at(const PreparedMask& m, double x, double y, Cell cell) {
  // A NaN position reads cell 0 instead of reaching the index conversion, which it would not
  // survive (std::clamp passes NaN through).
  const auto clamp_cell = [](double v, std::uint32_t size) {
    // Sizes must be at least 1, since the unsigned subtraction would wrap at 0.
    const double top = static_cast<double>(size - 1);
    return v > 0.0 ? (v < top ? v : top) : 0.0;
  };
  // Cell centres sit at half positions, hence the 0.5. With scale_x 0.5, x = 4 gives 1.5, halfway
  // between cells 1 and 2.
  const double sx = clamp_cell(x * m.scale_x - 0.5, m.grid_width);
  const double sy = clamp_cell(y * m.scale_y - 0.5, m.grid_height);
  const auto i0 = static_cast<std::uint32_t>(sx);
  const auto j0 = static_cast<std::uint32_t>(sy);
  // On the last column or row the neighbour is the cell itself, so the read stays inside the grid.
  const std::uint32_t i1 = std::min(i0 + 1, m.grid_width - 1);
  const std::uint32_t j1 = std::min(j0 + 1, m.grid_height - 1);
  const auto fx = static_cast<float>(sx - i0);
  const auto fy = static_cast<float>(sy - j0);
  const std::size_t r0 = std::size_t{j0} * m.grid_width;
  const std::size_t r1 = std::size_t{j1} * m.grid_width;
  const float c00 = cell(r0 + i0);
  const float c10 = cell(r0 + i1);
  const float c01 = cell(r1 + i0);
  const float c11 = cell(r1 + i1);
  const float top = c00 + (c10 - c00) * fx;
  const float bottom = c01 + (c11 - c01) * fx;
  return top + (bottom - top) * fy;
}

// Projects the point on the gradient's direction. With origin (100, 0) and direction (200, 0),
// ramp_x is 0.005, so x = 150 gives t = 0.25 and coverage 1 − 0.15625 = 0.84375.
inline float linear_at(const PreparedMask& m, double x, double y) {
  const double t = (x - m.origin_x) * m.ramp_x + (y - m.origin_y) * m.ramp_y;
  return static_cast<float>(1 - smooth(t));
}

// Scales the ellipse to a unit circle and fades between `inner` and 1. With feather 0.5, inner is
// 0.4995, so a point at 0.75 of the radius has t of about 0.5 and coverage of about 0.5.
inline float radial_at(const PreparedMask& m, double x, double y) {
  const double nx = (x - m.centre_x) * m.inv_radius_x;
  const double ny = (y - m.centre_y) * m.inv_radius_y;
  const double r2 = nx * nx + ny * ny;
  // Outside the ellipse and inside its inner one the answer is known without the root.
  if (r2 >= 1) return 0.0f;
  if (r2 <= m.inner * m.inner) return 1.0f;
  return static_cast<float>(1 - smooth((std::sqrt(r2) - m.inner) * m.inv_fade));
}

// Needs a filled grid: callers test brush_cells for empty first, because the cell reads are not
// checked.
inline float brush_at(const PreparedMask& m, double x, double y) {
  const float* c = m.brush_cells.data();
  return grid_at(m, x, y, [c](std::size_t k) { return c[k]; });
}

inline float detected_at(const PreparedMask& m, double x, double y) {
  const std::uint8_t* c = m.detected_cells.data();
  return grid_at(m, x, y, [c](std::size_t k) { return static_cast<float>(c[k]) / 255.0f; });
}

// A grid that was never prepared covers nothing.
inline float nothing_at(const PreparedMask&, double, double) {
  return 0.0f;
}

// The single zero cell matches the default 1 × 1 grid, so each position clamps to it and reads 0.
// An inverted mask then acts in full everywhere.
PreparedMask nothing_detected() {
  PreparedMask m;
  m.kind = settings::AreaKind::Detected;
  m.detected_cells.assign(1, 0);
  return m;
}

// The output columns [begin, end) of a row that must be sampled, and the coverage of the
// columns before and after them, when the mapping is affine (no perspective, no lens
// distortion): the row's points then lie on the segment from its first to its last pixel's, up
// to rounding far below the margins.
struct Columns {
  // Half-open: columns below `begin` take `before`, columns from `end` on take `after`. With begin
  // = end = 0 the whole row takes `after`.
  std::uint32_t begin;
  std::uint32_t end;
  float before = 0;
  float after = 0;
};

// A linear gradient is exactly 1 where t ≤ 0 and exactly 0 where t ≥ 1; t is affine along the
// row, so only the columns of the ramp between need sampling.
Columns ramp_columns(const PreparedMask& mask, const CoverageMapping& m, MappedRow row) {
  const std::uint32_t w = m.width;
  const settings::GeometryPoint a = map_in_row(m, 0, row);
  const settings::GeometryPoint b = map_in_row(m, w - 1, row);
  const auto t_at = [&](settings::GeometryPoint p) {
    return (p.x - mask.origin_x) * mask.ramp_x + (p.y - mask.origin_y) * mask.ramp_y;
  };
  const double ta = t_at(a);
  const double tb = t_at(b);
  const double slope = w > 1 ? (tb - ta) / static_cast<double>(w - 1) : 0.0;
  const double extent = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y),
                                  std::fabs(mask.origin_x), std::fabs(mask.origin_y)}) +
                        1;
  // The first part covers rounding and grows with the size of the terms; the second adds two
  // columns' worth of t. Too wide a margin only costs extra samples, too narrow a one would cut
  // into the ramp.
  const double margin = 1e-6 * (1 + std::fabs(ta) + std::fabs(tb) +
                                (std::fabs(mask.ramp_x) + std::fabs(mask.ramp_y)) * extent) +
                        2 * std::fabs(slope);
  // Sampling the whole row keeps infinities and NaN away from the integer conversions below.
  if (!std::isfinite(margin)) return {0, w};
  // The row runs across the gradient, so t is constant: the row is filled whole when t is clearly
  // outside 0..1, otherwise sampled.
  if (slope == 0) {
    if (ta < -margin && tb < -margin) return {0, 0, 1.0f, 1.0f};
    if (ta > 1 + margin && tb > 1 + margin) return {0, 0, 0.0f, 0.0f};
    return {0, w};
  }
  // Solves for the columns where t crosses the widened 0..1. With ta = −1, tb = 2 and w = 301,
  // slope is 0.01 and the crossings are about 98 and 202, so columns 96 to 204 are sampled.
  double i0 = (-margin - ta) / slope;
  double i1 = (1 + margin - ta) / slope;
  if (i0 > i1) std::swap(i0, i1);
  const double last = static_cast<double>(w);
  // Clamping comes before the conversion, which is undefined for out-of-range values. A ramp
  // wholly left of the row gives begin = end = 0, one wholly right gives begin = end = w, so one
  // fill covers the row.
  const auto begin = static_cast<std::uint32_t>(std::clamp(std::floor(i0) - 1, 0.0, last));
  const auto end = static_cast<std::uint32_t>(std::clamp(std::ceil(i1) + 2, 0.0, last));
  // Rising t: full coverage before the ramp, none after; falling t the other way round.
  return slope > 0 ? Columns{begin, end, 1.0f, 0.0f} : Columns{begin, end, 0.0f, 1.0f};
}

// Clips the row's segment against the support box, one axis at a time, keeping the part lo..hi of
// its 0..1 length. Coverage outside the box is 0, which is what the default `before` and `after`
// say.
Columns supported_columns(const PreparedMask& mask, const CoverageMapping& m, MappedRow row) {
  const std::uint32_t w = m.width;
  const settings::GeometryPoint a = map_in_row(m, 0, row);
  const settings::GeometryPoint b = map_in_row(m, w - 1, row);
  double lo = 0;
  double hi = 1;
  const auto clip = [&](double p, double d, double x0, double x1) {
    const double margin = 1 + 1e-6 * std::fabs(p);
    x0 -= margin;
    x1 += margin;
    // A segment parallel to these sides is either wholly between them or misses the box; hi = −1
    // marks the miss, since lo never drops below 0.
    if (d == 0) {
      if (!(x0 <= p && p <= x1)) hi = -1;
      return;
    }
    double ta = (x0 - p) / d;
    double tb = (x1 - p) / d;
    if (ta > tb) std::swap(ta, tb);
    lo = std::max(lo, ta);
    hi = std::min(hi, tb);
  };
  // Tested before clipping, because the margins could turn a slightly inverted box into one with
  // an inside.
  if (!(mask.support_x0 <= mask.support_x1) || !(mask.support_y0 <= mask.support_y1)) {
    return {0, 0};
  }
  clip(a.x, b.x - a.x, mask.support_x0, mask.support_x1);
  clip(a.y, b.y - a.y, mask.support_y0, mask.support_y1);
  if (!(lo <= hi)) return {0, 0};
  const double last = static_cast<double>(w - 1);
  // For a row from x = 0 to 1000 with w = 101 and a box from 400 to 600, lo is about 0.399 and hi
  // 0.601, so columns 38 to 62 are sampled.
  const double i0 = std::clamp(std::floor(lo * last) - 1, 0.0, static_cast<double>(w));
  const double i1 = std::clamp(std::ceil(hi * last) + 2, 0.0, static_cast<double>(w));
  return {static_cast<std::uint32_t>(i0), static_cast<std::uint32_t>(i1)};
}

template <float (*At)(const PreparedMask&, double, double)>
void fill_rows(const PreparedMask& mask, const CoverageMapping& mapping, bool invert, float amount,
               std::span<float> plane) {
  const float weight = amount / 100.0f;
  // Invert comes before the amount: coverage 0.2 inverted at amount 50 weighs 0.8 × 0.5 = 0.4.
  const auto value = [&](float f) { return (invert ? 1.0f - f : f) * weight; };
  const std::uint32_t w = mapping.width;
  const bool linear = mask.kind == settings::AreaKind::Linear;
  // The last two tests catch an empty box whose sides are all infinite, which the finiteness tests
  // miss.
  const bool bounded = std::isfinite(mask.support_x0) || std::isfinite(mask.support_x1) ||
                       std::isfinite(mask.support_y0) || std::isfinite(mask.support_y1) ||
                       !(mask.support_x0 <= mask.support_x1) ||
                       !(mask.support_y0 <= mask.support_y1);
  const bool affine = !mapping.geometry.inverse && mapping.geometry.distortion == 0;
  // Each task writes only its own rows of the plane.
  run_chunks(mapping.height, w, [&](std::size_t begin, std::size_t end) {
    for (std::size_t j = begin; j < end; ++j) {
      float* out = plane.data() + j * w;
      const MappedRow row = map_row(mapping, static_cast<std::uint32_t>(j));
      Columns cols{0, w};
      if (affine && linear) {
        cols = ramp_columns(mask, mapping, row);
      } else if (affine && bounded) {
        cols = supported_columns(mask, mapping, row);
      }
      // Keeps the two fills and the loop from overlapping, so each column is written once.
      cols.end = std::max(cols.begin, cols.end);
      std::fill(out, out + cols.begin, value(cols.before));
      for (std::uint32_t i = cols.begin; i < cols.end; ++i) {
        const settings::GeometryPoint p = map_in_row(mapping, i, row);
        float f = 0;
        // A point that maps nowhere has coverage 0 before invert, so an inverted mask gives it
        // full weight.
        if (std::isfinite(p.x) && std::isfinite(p.y)) f = At(mask, p.x, p.y);
        out[i] = (invert ? 1.0f - f : f) * weight;
      }
      std::fill(out + cols.end, out + w, value(cols.after));
    }
  });
}

}  // namespace

PreparedMask prepare_mask(const settings::Area& area, double width, double height,
                          std::uint64_t brush_budget) {
  PreparedMask m;
  m.kind = area.kind();
  if (const auto* l = std::get_if<settings::Area::Linear>(&area.shape)) {
    m.origin_x = static_cast<double>(l->x0) * width;
    m.origin_y = static_cast<double>(l->y0) * height;
    m.direction_x = static_cast<double>(l->x1) * width - m.origin_x;
    m.direction_y = static_cast<double>(l->y1) * height - m.origin_y;
    const double len2 = m.direction_x * m.direction_x + m.direction_y * m.direction_y;
    // The floor avoids dividing by zero. When both ends coincide the ramp is 0, t is 0 everywhere
    // and the mask covers the whole frame.
    m.length_squared = len2 > 1e-9 ? len2 : 1e-9;
    m.ramp_x = m.direction_x / m.length_squared;
    m.ramp_y = m.direction_y / m.length_squared;
  } else if (const auto* r = std::get_if<settings::Area::Radial>(&area.shape)) {
    // One length scales both radii, so equal rx and ry give a circle: on 6000 × 4000, 0.1 is 600
    // pixels either way.
    const double long_side = std::max(width, height);
    m.centre_x = static_cast<double>(r->cx) * width;
    m.centre_y = static_cast<double>(r->cy) * height;
    m.radius_x = std::max(static_cast<double>(r->rx) * long_side, 1e-6);
    m.radius_y = std::max(static_cast<double>(r->ry) * long_side, 1e-6);
    m.feather = static_cast<double>(r->feather) / 100;
    m.inv_radius_x = 1 / m.radius_x;
    m.inv_radius_y = 1 / m.radius_y;
    // The factor keeps inner below 1 at feather 0, where 1 − inner would otherwise be 0; inv_fade
    // is then about 1000, a very thin edge.
    m.inner = static_cast<double>(static_cast<float>(1 - m.feather) * 0.999f);
    m.inv_fade = 1 / (1 - m.inner);
    m.support_x0 = m.centre_x - m.radius_x;
    m.support_x1 = m.centre_x + m.radius_x;
    m.support_y0 = m.centre_y - m.radius_y;
    m.support_y1 = m.centre_y + m.radius_y;
  } else if (const auto* b = std::get_if<settings::Area::Brush>(&area.shape)) {
    // Replaces the whole struct, including the kind set above.
    m = prepare_brush(b->strokes, width, height, brush_budget);
  } else if (const auto* d = std::get_if<settings::Area::Detected>(&area.shape)) {
    auto cells = settings::decode_mask_bitmap(d->width, d->height, d->coverage);
    if (!cells) return nothing_detected();
    m.detected_cells = std::move(*cells);
    m.grid_width = d->width;
    m.grid_height = d->height;
    // Each axis has its own scale, so the bitmap stretches over the full frame whatever its
    // proportions.
    m.scale_x = static_cast<double>(d->width) / std::max(width, 1.0);
    m.scale_y = static_cast<double>(d->height) / std::max(height, 1.0);
  }
  return m;
}

float mask_coverage_at(const PreparedMask& mask, double x, double y) noexcept {
  switch (mask.kind) {
    case settings::AreaKind::Linear:
      return linear_at(mask, x, y);
    case settings::AreaKind::Radial:
      return radial_at(mask, x, y);
    case settings::AreaKind::Brush:
      return mask.brush_cells.empty() ? 0.0f : brush_at(mask, x, y);
    case settings::AreaKind::Detected:
      return mask.detected_cells.empty() ? 0.0f : detected_at(mask, x, y);
  }
  return 0.0f;
}

void fill_coverage_plane(const PreparedMask& mask, const CoverageMapping& mapping, bool invert,
                         float amount, std::span<float> plane) {
  // The rows write width × height values: a smaller plane is left alone rather than overrun.
  if (plane.size() < std::size_t{mapping.width} * mapping.height) return;
  switch (mask.kind) {
    case settings::AreaKind::Linear:
      fill_rows<linear_at>(mask, mapping, invert, amount, plane);
      break;
    case settings::AreaKind::Radial:
      fill_rows<radial_at>(mask, mapping, invert, amount, plane);
      break;
    case settings::AreaKind::Brush:
      // An empty grid still goes through fill_rows, so the plane does not keep the previous mask's
      // weights and invert still applies.
      if (mask.brush_cells.empty()) {
        fill_rows<nothing_at>(mask, mapping, invert, amount, plane);
      } else {
        fill_rows<brush_at>(mask, mapping, invert, amount, plane);
      }
      break;
    case settings::AreaKind::Detected:
      if (mask.detected_cells.empty()) {
        fill_rows<nothing_at>(mask, mapping, invert, amount, plane);
      } else {
        fill_rows<detected_at>(mask, mapping, invert, amount, plane);
      }
      break;
  }
}

}  // namespace render::passes
