#include "settings/geometry.h"

#include <cmath>
#include <limits>
#include <utility>

namespace settings {

namespace {

constexpr double degrees_to_radians = 0.017453292519943295;
// Below this a pivot or a projective denominator counts as zero.
constexpr double tiny = 1e-12;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct Pair {
  double x, y;  // from
  double u, v;  // to
};

// Solves the projective map taking each (x, y) to its (u, v): an 8 x 9 system (h8 = 1) by
// Gauss-Jordan elimination with partial pivoting. Nothing when a pivot is too small.
std::optional<Matrix3> solve(const std::array<Pair, 4>& pairs) {
  double m[8][9];
  for (std::size_t i = 0; i < 4; ++i) {
    const Pair& p = pairs[i];
    double* a = m[2 * i];
    double* b = m[2 * i + 1];
    const double ra[9] = {p.x, p.y, 1, 0, 0, 0, -p.u * p.x, -p.u * p.y, p.u};
    const double rb[9] = {0, 0, 0, p.x, p.y, 1, -p.v * p.x, -p.v * p.y, p.v};
    for (std::size_t k = 0; k < 9; ++k) {
      a[k] = ra[k];
      b[k] = rb[k];
    }
  }
  for (std::size_t j = 0; j < 8; ++j) {
    // On equal magnitudes the later row wins.
    std::size_t pivot = j;
    for (std::size_t r = j + 1; r < 8; ++r) {
      if (std::fabs(m[r][j]) >= std::fabs(m[pivot][j])) pivot = r;
    }
    if (!(std::fabs(m[pivot][j]) >= tiny)) return std::nullopt;
    if (pivot != j) {
      for (std::size_t k = 0; k < 9; ++k) std::swap(m[pivot][k], m[j][k]);
    }
    for (std::size_t r = 0; r < 8; ++r) {
      if (r == j) continue;
      const double f = m[r][j] / m[j][j];
      if (f == 0) continue;
      for (std::size_t k = j; k < 9; ++k) m[r][k] -= f * m[j][k];
    }
  }
  Matrix3 h{};
  for (std::size_t i = 0; i < 8; ++i) h[i] = m[i][8] / m[i][i];
  h[8] = 1;
  return h;
}

struct Frame {
  double cx, cy;  // centre of the oriented frame
  double rho;     // half diagonal: the corners lie at normalised radius 1
};

Frame frame_of(const Geometry& g) noexcept {
  const double hw = g.width / 2;
  const double hh = g.height / 2;
  return {hw, hh, std::sqrt(hw * hw + hh * hh)};
}

}  // namespace

GeometryPoint project_point(const Matrix3& h, double x, double y) noexcept {
  const double w = h[6] * x + h[7] * y + h[8];
  // A NaN w passes this test and gives NaN through the division.
  if (w < 0 || std::fabs(w) < tiny) return {nan, nan};
  return {(h[0] * x + h[1] * y + h[2]) / w, (h[3] * x + h[4] * y + h[5]) / w};
}

Geometry transform_geometry(const Settings& s, std::uint32_t image_width,
                            std::uint32_t image_height, CropFrame frame) {
  Geometry g;
  g.source_width = image_width == 0 ? 1.0 : static_cast<double>(image_width);
  g.source_height = image_height == 0 ? 1.0 : static_cast<double>(image_height);
  g.turns = static_cast<std::uint8_t>(s.orientation.turns & 3);
  g.flip = s.orientation.flip;
  const bool swapped = (g.turns & 1) != 0;
  g.width = swapped ? g.source_height : g.source_width;
  g.height = swapped ? g.source_width : g.source_height;
  const double W = g.width;
  const double H = g.height;

  const Transform& t = s.transform;
  // Compared as 32-bit floats: -0 counts as 0 and NaN does not; only a scale of exactly 100
  // lies within 1e-6 of it.
  const bool identity = t.vertical == 0 && t.horizontal == 0 && t.rotate == 0 && t.aspect == 0 &&
                        std::fabs(t.scale - 100.0f) < 1e-6f && t.x == 0 && t.y == 0;
  if (!identity) {
    const double theta = static_cast<double>(t.rotate) * degrees_to_radians;
    const double c = std::cos(theta);
    const double sn = std::sin(theta);
    const double a = static_cast<double>(t.aspect) / 200;
    const double k = static_cast<double>(t.scale) / 100;
    const double sx = (1 + a) * k;
    const double sy = k * (1 - a);
    // Keystones move only the two top corners (vertical) or the two right-hand corners
    // (horizontal) outwards; the left and bottom edges keep their length.
    const double vv = static_cast<double>(t.vertical) / 100 * 0.35 * W * 0.5;
    const double hh = static_cast<double>(t.horizontal) / 100 * 0.35 * H * 0.5;
    const double ox = static_cast<double>(t.x) / 100 * W * 0.5;
    const double oy = static_cast<double>(t.y) / 100 * H * 0.5;
    const double cx = W * 0.5;
    const double cy = H * 0.5;
    const double corners[4][2] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
    const double keystone[4][2] = {{-vv, 0}, {W + vv, -hh}, {W, H + hh}, {0, H}};
    std::array<Pair, 4> fwd{};
    std::array<Pair, 4> inv{};
    for (std::size_t i = 0; i < 4; ++i) {
      const double dx = (keystone[i][0] - cx) * sx;
      const double dy = (keystone[i][1] - cy) * sy;
      // With y downwards a positive angle turns the picture clockwise.
      const double qx = cx + c * dx - sn * dy + ox;
      const double qy = cy + sn * dx + c * dy + oy;
      fwd[i] = {corners[i][0], corners[i][1], qx, qy};
      inv[i] = {qx, qy, corners[i][0], corners[i][1]};
    }
    g.forward = solve(fwd);
    g.inverse = solve(inv);
  }

  if (frame == CropFrame::Full) {
    g.crop_x = 0;
    g.crop_y = 0;
    g.crop_width = W;
    g.crop_height = H;
  } else {
    const Crop& c = s.crop;
    g.crop_x = static_cast<double>(c.left) * W;
    g.crop_y = static_cast<double>(c.top) * H;
    // The differences are taken in 32-bit floats; fmax turns a NaN one into the minimum.
    const double dw = static_cast<double>(c.right - c.left);
    const double dh = static_cast<double>(c.bottom - c.top);
    g.crop_width = std::fmax(dw, 0.001) * W;
    g.crop_height = std::fmax(dh, 0.001) * H;
  }
  g.distortion = static_cast<double>(s.lens.distortion) / 100 * 0.25;
  g.angle = static_cast<double>(s.crop.angle) * degrees_to_radians;
  return g;
}

GeometryPoint geometry_unmap_point(const Geometry& g, double u, double v) noexcept {
  const Frame f = frame_of(g);
  double x = u * g.crop_width + g.crop_x;
  double y = v * g.crop_height + g.crop_y;

  // Turn back by the crop angle about the centre.
  {
    const double cs = std::cos(g.angle);
    const double sn = std::sin(g.angle);
    const double dx = x - f.cx;
    const double dy = y - f.cy;
    x = f.cx + cs * dx + sn * dy;
    y = f.cy - sn * dx + cs * dy;
  }
  if (g.inverse) {
    const GeometryPoint p = project_point(*g.inverse, x, y);
    x = p.x;
    y = p.y;
  }
  const double k = g.distortion;
  if (k != 0) {
    const double nx = (x - f.cx) / f.rho;
    const double ny = (y - f.cy) / f.rho;
    const double scale = (k * (nx * nx + ny * ny) + 1) * f.rho;
    x = f.cx + nx * scale;
    y = f.cy + ny * scale;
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

GeometryPoint geometry_map_point(const Geometry& g, double sx, double sy) noexcept {
  const Frame f = frame_of(g);
  double x;
  double y;
  // A turn of 1 is one clockwise quarter turn: the source's left edge becomes the top edge.
  switch (g.turns & 3) {
    case 1:
      x = g.source_height - sy;
      y = sx;
      break;
    case 2:
      x = g.source_width - sx;
      y = g.source_height - sy;
      break;
    case 3:
      x = sy;
      y = g.source_width - sx;
      break;
    default:
      x = sx;
      y = sy;
      break;
  }
  if (g.flip) x = g.width - x;

  const double k = g.distortion;
  if (k != 0) {
    // Exactly eight fixed-point steps, no tolerance and no early exit: the result is the
    // eighth iterate also where it has not converged (for negative k far from the centre
    // there is no exact preimage at all).
    const double n0x = (x - f.cx) / f.rho;
    const double n0y = (y - f.cy) / f.rho;
    double nx = n0x;
    double ny = n0y;
    for (int i = 0; i < 8; ++i) {
      const double d = 1 + k * (nx * nx + ny * ny);
      nx = n0x / d;
      ny = n0y / d;
    }
    x = nx * f.rho + f.cx;
    y = ny * f.rho + f.cy;
  }
  if (g.forward) {
    const GeometryPoint p = project_point(*g.forward, x, y);
    x = p.x;
    y = p.y;
  }
  {
    const double cs = std::cos(g.angle);
    const double sn = std::sin(g.angle);
    const double dx = x - f.cx;
    const double dy = y - f.cy;
    x = f.cx + cs * dx - sn * dy;
    y = f.cy + sn * dx + cs * dy;
  }
  return {(x - g.crop_x) / g.crop_width, (y - g.crop_y) / g.crop_height};
}

namespace {

// Rounds half away from zero into 1..UINT32_MAX; NaN gives 1.
std::uint32_t side(double v) noexcept {
  const double r = std::round(v);
  if (!(r >= 1)) return 1;
  if (r >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(r);
}

}  // namespace

std::uint32_t geometry_long_edge(const Geometry& g) noexcept {
  // fmax takes the width when the height is NaN.
  return side(std::fmax(g.crop_width, g.crop_height));
}

OutputSize geometry_output_size(const Geometry& g, std::uint32_t long_edge) noexcept {
  const double r = g.crop_width / g.crop_height;
  const double l = static_cast<double>(long_edge);
  if (r >= 1) return {side(l), side(l / r)};
  return {side(l * r), side(l)};
}

}  // namespace settings
