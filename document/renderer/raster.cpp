/*
 * Draws paths, strokes, gradients, images and layers through Cairo into a pixel buffer the raster
 * owns, and finally hands that buffer over as premultiplied RGBA. The transform, stroke and paint
 * are checked or cleaned before Cairo sees them, because one refused value puts a context into an
 * error state that ends its drawing. A draw measures the path's device box, passes the path on in
 * user space if it fits or transforms and cuts it if not, and then sets the paint for the space
 * chosen. Layers and clips share one stack and must be popped in reverse order.
 */
#include "document/renderer/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace document {
namespace {

using geometry::Affine;
using geometry::Path;
using geometry::PathElement;
using geometry::Point;
using geometry::Rect;
using geometry::Segment;

// Cairo keeps device coordinates in 24.8 fixed point and wraps beyond ±2^23 pixels. Paths whose
// device box stays within ±2^22 go to Cairo as they are; larger ones are cut down first.
constexpr double kSafeCoordinate = 4194304.0;
// Cairo's image surfaces hold at most this many pixels a side.
constexpr int kMaxSurfaceSide = 32767;
// Device-pixel accuracy of strokes outlined here instead of by Cairo (Cairo's own default).
constexpr double kDeviceTolerance = 0.1;

cairo_operator_t cairo_operator(BlendMode mode) {
  switch (mode) {
    case BlendMode::Normal:
      return CAIRO_OPERATOR_OVER;
    case BlendMode::Darken:
      return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Multiply:
      return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::ColorBurn:
      return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::Lighten:
      return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::Screen:
      return CAIRO_OPERATOR_SCREEN;
    case BlendMode::ColorDodge:
      return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::Overlay:
      return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::SoftLight:
      return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::HardLight:
      return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::Difference:
      return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::Exclusion:
      return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::Hue:
      return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::Saturation:
      return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::Color:
      return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::Luminosity:
      return CAIRO_OPERATOR_HSL_LUMINOSITY;
  }
  // Reached only by a value outside the enumeration, which then draws as Normal.
  return CAIRO_OPERATOR_OVER;
}

cairo_extend_t cairo_extend(Extend extend) {
  switch (extend) {
    case Extend::Pad:
      return CAIRO_EXTEND_PAD;
    case Extend::Repeat:
      return CAIRO_EXTEND_REPEAT;
    case Extend::Reflect:
      return CAIRO_EXTEND_REFLECT;
  }
  return CAIRO_EXTEND_PAD;
}

cairo_line_join_t cairo_join(geometry::Join join) {
  switch (join) {
    case geometry::Join::Miter:
      return CAIRO_LINE_JOIN_MITER;
    case geometry::Join::Round:
      return CAIRO_LINE_JOIN_ROUND;
    case geometry::Join::Bevel:
      return CAIRO_LINE_JOIN_BEVEL;
  }
  return CAIRO_LINE_JOIN_MITER;
}

cairo_line_cap_t cairo_cap(geometry::Cap cap) {
  switch (cap) {
    case geometry::Cap::Butt:
      return CAIRO_LINE_CAP_BUTT;
    case geometry::Cap::Round:
      return CAIRO_LINE_CAP_ROUND;
    case geometry::Cap::Square:
      return CAIRO_LINE_CAP_SQUARE;
  }
  return CAIRO_LINE_CAP_BUTT;
}

bool finite(const Affine& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.e) && std::isfinite(m.f);
}

// Cairo refuses, and then stops drawing altogether, a matrix whose determinant is zero or not
// finite; such a transform draws nothing here.
bool invertible(const Affine& m) {
  const double det = m.determinant();
  return finite(m) && std::isfinite(det) && det != 0.0;
}

std::optional<Affine> inverse(const Affine& m) {
  if (!invertible(m)) return std::nullopt;
  const double det = m.determinant();
  const Affine inv{m.d / det,
                   -m.b / det,
                   -m.c / det,
                   m.a / det,
                   (m.c * m.f - m.d * m.e) / det,
                   (m.b * m.e - m.a * m.f) / det};
  // The inverse is checked as well, since a tiny determinant can overflow it: a scale of 1e-160
  // has determinant 1e-320, but its inverse scales by 1e160 and has an infinite determinant.
  if (!invertible(inv)) return std::nullopt;
  return inv;
}

cairo_matrix_t to_cairo(const Affine& m) {
  cairo_matrix_t out;
  cairo_matrix_init(&out, m.a, m.b, m.c, m.d, m.e, m.f);
  return out;
}

float unit_or(float v, float fallback) {
  // NaN has to be caught first, because std::clamp would pass it through.
  return std::isnan(v) ? fallback : std::clamp(v, 0.0f, 1.0f);
}

// A NaN channel takes the colour's default: 0 for red, green and blue, 1 for alpha.
Color usable_color(Color c) {
  return {unit_or(c.r, 0.0f), unit_or(c.g, 0.0f), unit_or(c.b, 0.0f), unit_or(c.a, 1.0f)};
}

// Swaps the red and blue bytes of each 32-bit pixel: premultiplied RGBA bytes to Cairo's ARGB32
// (BGRA in memory on this little-endian target) and back.
inline std::uint32_t swap_red_blue(std::uint32_t p) {
  // Green and alpha stay in place while the outer two trade places: 0x44332211 becomes 0x44112233.
  // Applying it twice restores the input.
  return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}

void swap_red_blue(std::uint8_t* bytes, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i) {
    std::uint32_t p;
    // Copying through a local word avoids any alignment or aliasing demand on the byte buffer.
    std::memcpy(&p, bytes + i * 4, 4);
    p = swap_red_blue(p);
    std::memcpy(bytes + i * 4, &p, 4);
  }
}

// When finite is false the box means nothing and the callers draw nothing.
struct DeviceBox {
  bool finite = false;
  Rect box;
};

// The device box of the path's points (control points included) grown by `grow` user units.
DeviceBox device_box(const Path& path, const Affine& m, double grow) {
  bool any = false;
  Rect box{};
  for (const PathElement& e : path.elements()) {
    for (int i = 0, n = e.point_count(); i < n; ++i) {
      const Point p = e.p[i];
      // One bad point drops the whole path, so no NaN or infinity from it reaches Cairo.
      if (!geometry::is_finite(p)) return {};
      if (any) {
        box.include(p);
      } else {
        box = Rect::at(p);
        any = true;
      }
    }
  }
  // The growth happens in user space, so the transform scales and skews the stroke's reach along
  // with the path. Mapping the four corners then gives a box that may be larger than needed under
  // rotation but never cuts into the path. An empty path yields the grown box around the origin.
  box = {box.x0 - grow, box.y0 - grow, box.x1 + grow, box.y1 + grow};
  Rect out = Rect::at(m.apply({box.x0, box.y0}));
  out.include(m.apply({box.x1, box.y0}));
  out.include(m.apply({box.x1, box.y1}));
  out.include(m.apply({box.x0, box.y1}));
  const bool ok = std::isfinite(out.x0) && std::isfinite(out.y0) && std::isfinite(out.x1) &&
                  std::isfinite(out.y1);
  return {ok, out};
}

bool within_safe(const Rect& r) {
  return r.x0 >= -kSafeCoordinate && r.y0 >= -kSafeCoordinate && r.x1 <= kSafeCoordinate &&
         r.y1 <= kSafeCoordinate;
}

void append_user_path(cairo_t* cr, const Path& path) {
  cairo_new_path(cr);
  Point current{};
  for (const PathElement& e : path.elements()) {
    switch (e.kind) {
      case PathElement::Kind::MoveTo:
        cairo_move_to(cr, e.p[0].x, e.p[0].y);
        current = e.p[0];
        break;
      case PathElement::Kind::LineTo:
        cairo_line_to(cr, e.p[0].x, e.p[0].y);
        current = e.p[0];
        break;
      case PathElement::Kind::QuadTo: {
        // Cairo has only cubic curves, so the quadratic is raised to one, which needs its start
        // point. That is why the loop tracks the current point itself.
        const Segment c = Segment::quadratic(current, e.p[0], e.p[1]).to_cubic();
        cairo_curve_to(cr, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y, c.p[3].x, c.p[3].y);
        current = e.p[1];
        break;
      }
      case PathElement::Kind::CubicTo:
        cairo_curve_to(cr, e.p[0].x, e.p[0].y, e.p[1].x, e.p[1].y, e.p[2].x, e.p[2].y);
        current = e.p[2];
        break;
      case PathElement::Kind::Close:
        cairo_close_path(cr);
        break;
    }
  }
}

// A device-space fill path cut down to what Cairo can hold. Curves wholly away from the target
// become their chords (the area between a curve and its chord lies inside the curve's control
// box), curves near it are split until they fit, and the lines are clipped to the safe square
// one side at a time, which keeps every winding number inside the square.
class GuardedPath {
 public:
  GuardedPath(cairo_t* cr, Rect target) : cr_(cr), guard_(target) {}

  // Elements are collected one contour at a time, because clipping needs the closed ring. A
  // contour is sent to Cairo at the next move, at a close or at the end; open contours are closed
  // too, as a fill would do anyway.
  void append(const Path& device_path) {
    cairo_new_path(cr_);
    Point start{}, current{};
    for (const PathElement& e : device_path.elements()) {
      switch (e.kind) {
        case PathElement::Kind::MoveTo:
          // Must run before start changes, since it closes the old contour back to its own start.
          finish_contour(start);
          start = current = e.p[0];
          break;
        case PathElement::Kind::LineTo:
          add(Segment::line(current, e.p[0]), 0);
          current = e.p[0];
          break;
        case PathElement::Kind::QuadTo:
          add(Segment::quadratic(current, e.p[0], e.p[1]).to_cubic(), 0);
          current = e.p[1];
          break;
        case PathElement::Kind::CubicTo:
          add(Segment::cubic(current, e.p[0], e.p[1], e.p[2]), 0);
          current = e.p[2];
          break;
        case PathElement::Kind::Close:
          finish_contour(start);
          current = start;
          break;
      }
    }
    finish_contour(start);
  }

 private:
  // Only the end point is stored. An element starts where the one before it ends, and the first
  // starts at the end of the last, because the contour is a ring.
  struct Element {
    bool curve = false;
    Point c1, c2, p;
  };

  // Lines are taken at any length, since clip_side shortens them later. A curve is kept only once
  // its control box lies in the safe square.
  void add(const Segment& s, int depth) {
    if (s.kind == Segment::Kind::Line) {
      contour_.push_back({false, {}, {}, s.end()});
      return;
    }
    const Rect box = s.control_box();
    if (within_safe(box)) {
      contour_.push_back({true, s.p[1], s.p[2], s.end()});
    } else if (depth >= 40 || box.x1 < guard_.x0 || box.x0 > guard_.x1 || box.y1 < guard_.y0 ||
               box.y0 > guard_.y1) {
      // The chord is exact enough because the curve's control box misses the guard, so the area it
      // changes is off the target. At depth 40 the piece spans 2^-40 of the original curve and is
      // replaced whatever its box.
      contour_.push_back({false, {}, {}, s.end()});
    } else {
      // Halves are added in order, keeping the ring connected: the first ends where the second
      // starts.
      add(s.subsegment(0.0, 0.5), depth + 1);
      add(s.subsegment(0.5, 1.0), depth + 1);
    }
  }

  // Sutherland–Hodgman against one side of the safe square; curves lie inside it already.
  void clip_side(int axis, double bound, bool keep_below) {
    auto coordinate = [axis](Point p) { return axis == 0 ? p.x : p.y; };
    auto inside = [&](Point p) {
      return keep_below ? coordinate(p) <= bound : coordinate(p) >= bound;
    };
    auto crossing = [&](Point p, Point q) {
      // Called only for points on opposite sides of the bound, so the divisor is not zero. From x
      // = 0 to x = 8388608 with the bound at 4194304, t is 0.5. The clipped coordinate is set to
      // the bound itself instead of being computed, so rounding cannot push it outside again.
      const double t = (bound - coordinate(p)) / (coordinate(q) - coordinate(p));
      return axis == 0 ? Point{bound, p.y + (q.y - p.y) * t} : Point{p.x + (q.x - p.x) * t, bound};
    };
    clipped_.clear();
    // The ring's last point precedes its first element. The contour must not be empty here, which
    // finish_contour checks before each side.
    Point previous = contour_.back().p;
    bool previous_in = inside(previous);
    for (const Element& e : contour_) {
      const bool in = e.curve || inside(e.p);
      // Four cases for a line: both ends inside keeps it, leaving keeps the part up to the
      // crossing, entering adds a line to the crossing and then the element, and both ends outside
      // adds nothing.
      if (e.curve || (previous_in && in)) {
        clipped_.push_back(e);
      } else if (previous_in) {
        clipped_.push_back({false, {}, {}, crossing(previous, e.p)});
      } else if (in) {
        clipped_.push_back({false, {}, {}, crossing(previous, e.p)});
        clipped_.push_back(e);
      }
      previous = e.p;
      previous_in = in;
    }
    contour_.swap(clipped_);
  }

  void finish_contour(Point start) {
    if (contour_.empty()) return;
    // The closing line is made explicit so that it gets clipped like the others.
    if (contour_.back().p != start) contour_.push_back({false, {}, {}, start});
    clip_side(0, -kSafeCoordinate, false);
    if (!contour_.empty()) clip_side(0, kSafeCoordinate, true);
    if (!contour_.empty()) clip_side(1, -kSafeCoordinate, false);
    if (!contour_.empty()) clip_side(1, kSafeCoordinate, true);
    if (!contour_.empty()) {
      // Clipping may have removed the original start, but the last element's end is still where
      // the first one begins.
      const Point first = contour_.back().p;
      cairo_move_to(cr_, first.x, first.y);
      for (const Element& e : contour_) {
        if (e.curve) {
          cairo_curve_to(cr_, e.c1.x, e.c1.y, e.c2.x, e.c2.y, e.p.x, e.p.y);
        } else {
          cairo_line_to(cr_, e.p.x, e.p.y);
        }
      }
      cairo_close_path(cr_);
    }
    contour_.clear();
  }

  cairo_t* cr_;
  // The target area in device pixels, a little enlarged; a curve whose control box misses it may
  // be flattened to its chord.
  Rect guard_;
  // Swapped after each clipped side, so both vectors keep their storage across sides and contours.
  std::vector<Element> contour_, clipped_;
};

// The largest factor by which the transform stretches a length, bounded from above.
double stretch(const Affine& m) {
  // The root of the summed squares is never below the true largest stretch: scaling by 3 and 4
  // gives 5, where the real maximum is 4.
  return std::sqrt(m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d);
}

}  // namespace

ImageSurface::ImageSurface(const Pixmap& pixmap) {
  const int w = pixmap.width, h = pixmap.height;
  if (w == 0 || h == 0 || pixmap.pixels.size() != std::size_t{pixmap.width} * pixmap.height * 4)
    return;
  // The smallest whole factor that brings both sides within Cairo's limit, rounded up: a side of
  // 65535 gives 98301 / 32767 = 3 and a surface side of 21845.
  const int f = (std::max(w, h) + kMaxSurfaceSide - 1) / kMaxSurfaceSide;
  const int sw = (w + f - 1) / f, sh = (h + f - 1) / f;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return;
  }
  // Cairo requires a flush before its pixels are touched directly and a dirty mark afterwards.
  cairo_surface_flush(s);
  std::uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const std::uint8_t* in = pixmap.pixels.data();
  if (f == 1) {
    for (int y = 0; y < h; ++y) {
      // Copied row by row because Cairo chooses the stride, which need not be width × 4.
      std::memcpy(data + std::size_t(y) * stride, in + std::size_t(y) * w * 4, std::size_t(w) * 4);
      swap_red_blue(data + std::size_t(y) * stride, std::size_t(w));
    }
  } else {
    // Premultiplied values average correctly as they are.
    for (int sy = 0; sy < sh; ++sy) {
      for (int sx = 0; sx < sw; ++sx) {
        unsigned sum[4] = {0, 0, 0, 0};
        unsigned count = 0;
        // Blocks at the right and bottom edges may be cut short, so the pixels are counted instead
        // of assuming f × f. With sides up to 65535 the factor is at most 3, and the sums stay
        // small.
        for (int y = sy * f; y < std::min(h, (sy + 1) * f); ++y)
          for (int x = sx * f; x < std::min(w, (sx + 1) * f); ++x, ++count)
            for (int k = 0; k < 4; ++k) sum[k] += in[(std::size_t(y) * w + x) * 4 + k];
        std::uint8_t* out = data + std::size_t(sy) * stride + std::size_t(sx) * 4;
        // Cairo's byte order: blue, green, red, alpha.
        out[0] = static_cast<std::uint8_t>((sum[2] + count / 2) / count);
        out[1] = static_cast<std::uint8_t>((sum[1] + count / 2) / count);
        out[2] = static_cast<std::uint8_t>((sum[0] + count / 2) / count);
        out[3] = static_cast<std::uint8_t>((sum[3] + count / 2) / count);
      }
    }
  }
  cairo_surface_mark_dirty(s);
  surface_ = s;
  // Surface pixels per pixmap pixel; set_source uses it so that a shrunken image still covers its
  // original size.
  scale_ = 1.0 / f;
}

// Copies share one Cairo surface through its reference count; no pixels are duplicated.
ImageSurface::ImageSurface(const ImageSurface& other)
    : surface_(other.surface_ ? cairo_surface_reference(other.surface_) : nullptr),
      scale_(other.scale_) {}

// The argument is taken by value and swapped in, so the old surface is released when the argument
// is destroyed, and self-assignment works.
ImageSurface& ImageSurface::operator=(ImageSurface other) noexcept {
  std::swap(surface_, other.surface_);
  std::swap(scale_, other.scale_);
  return *this;
}

ImageSurface::~ImageSurface() {
  if (surface_) cairo_surface_destroy(surface_);
}

Raster::Raster(std::uint16_t width, std::uint16_t height) : width_(width), height_(height) {
  if (width == 0 || height == 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) {
    // Without a surface ok_ is not set and drawing does nothing, but finish still returns a
    // transparent pixmap of the requested size.
    pixels_.assign(std::size_t{width} * height * 4, 0);
    return;
  }
  pixels_.assign(std::size_t{width} * height * 4, 0);
  // Cairo draws straight into the storage of pixels_, so the vector must not be resized or
  // reallocated while the surface exists. Four-byte pixels make width × 4 a stride that Cairo
  // accepts.
  surface_ = cairo_image_surface_create_for_data(pixels_.data(), CAIRO_FORMAT_ARGB32, width, height,
                                                 width * 4);
  cr_ = cairo_create(surface_);
  ok_ = cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

Raster::Raster(Raster&& o) noexcept {
  *this = std::move(o);
}

Raster& Raster::operator=(Raster&& o) noexcept {
  if (this == &o) return *this;
  // Swapping vectors leaves their storage in place, so each surface still points at valid pixels
  // once it has changed owner too. The old resources pass to o and go when it is destroyed. A
  // member missing from this list would stay behind with the wrong raster.
  std::swap(pixels_, o.pixels_);
  std::swap(surface_, o.surface_);
  std::swap(cr_, o.cr_);
  std::swap(ok_, o.ok_);
  std::swap(width_, o.width_);
  std::swap(height_, o.height_);
  std::swap(transform_, o.transform_);
  std::swap(transform_usable_, o.transform_usable_);
  std::swap(paint_transform_, o.paint_transform_);
  std::swap(fill_rule_, o.fill_rule_);
  std::swap(blend_mode_, o.blend_mode_);
  std::swap(stroke_, o.stroke_);
  std::swap(paint_, o.paint_);
  std::swap(layers_, o.layers_);
  std::swap(layers_pushed_, o.layers_pushed_);
  return *this;
}

Raster::~Raster() {
  // Masks of layers that were never popped still belong to the stack. The context goes before the
  // surface, and the pixel buffer, being a member, outlives both.
  for (Layer& l : layers_)
    if (l.mask) cairo_surface_destroy(l.mask);
  release_paint();
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

void Raster::release_paint() {
  if (Pattern* p = std::get_if<Pattern>(&paint_); p && p->pattern)
    cairo_pattern_destroy(p->pattern);
  // Resetting to a solid leaves no dangling pattern pointer, so a second call does nothing. The
  // paint setters call this before they store a new paint.
  paint_ = Solid{};
}

void Raster::set_transform(const Affine& m) {
  transform_ = m;
  // Kept so that fills, strokes and clips can test it before handing the matrix to Cairo.
  transform_usable_ = invertible(m);
}

void Raster::set_stroke(const RasterStroke& stroke) {
  stroke_ = stroke;
  // A width of zero makes stroke_path return without drawing.
  if (!std::isfinite(stroke_.width) || stroke_.width < 0.0) stroke_.width = 0.0;
  stroke_.miter_limit =
      std::isfinite(stroke_.miter_limit) ? std::max(stroke_.miter_limit, 1.0) : 10.0;
  // Cairo refuses negative lengths and an all-zero list, and stops drawing after that.
  double sum = 0.0;
  // One bad length drags the sum below zero and so discards the whole list, leaving a solid line:
  // {4, NaN} is cleared, while {4, 2} sums to 6 and is kept.
  for (double d : stroke_.dashes) sum += std::isfinite(d) && d >= 0.0 ? d : -1e300;
  if (!(sum > 0.0) || !std::isfinite(sum)) stroke_.dashes.clear();
  if (!std::isfinite(stroke_.dash_offset)) stroke_.dash_offset = 0.0;
}

void Raster::set_solid(Color color) {
  release_paint();
  paint_ = Solid{usable_color(color)};
}

void Raster::set_gradient(const RasterGradient& g) {
  release_paint();
  const bool points_ok = geometry::is_finite(g.start) && geometry::is_finite(g.end) &&
                         geometry::is_finite(g.focal) && std::isfinite(g.radius);
  cairo_pattern_t* p = nullptr;
  if (!points_ok) {
    // Nothing sensible to draw: a fully transparent paint.
    paint_ = Solid{Color{0.0f, 0.0f, 0.0f, 0.0f}};
    return;
  }
  if (g.radial) {
    // The inner circle is the focal point with radius zero and the outer one is centred on start;
    // the end point plays no part in a radial gradient.
    p = cairo_pattern_create_radial(g.focal.x, g.focal.y, 0.0, g.start.x, g.start.y,
                                    std::max(g.radius, 0.0));
  } else {
    p = cairo_pattern_create_linear(g.start.x, g.start.y, g.end.x, g.end.y);
  }
  for (const auto& [offset, color] : g.stops) {
    const Color c = usable_color(color);
    cairo_pattern_add_color_stop_rgba(p, std::isnan(offset) ? 0.0 : std::clamp(offset, 0.0f, 1.0f),
                                      c.r, c.g, c.b, c.a);
  }
  cairo_pattern_set_extend(p, cairo_extend(g.extend));
  // The raster holds the pattern's reference from here on, until release_paint.
  paint_ = Pattern{p, 1.0, 1.0};
}

void Raster::set_image(const ImageSurface& image, float opacity, ImageExtend extend) {
  release_paint();
  if (!image.usable()) {
    paint_ = Solid{Color{0.0f, 0.0f, 0.0f, 0.0f}};
    return;
  }
  // The pattern takes its own reference to the surface, so the ImageSurface may be destroyed
  // before anything is drawn with this paint.
  cairo_pattern_t* p = cairo_pattern_create_for_surface(image.get());
  cairo_pattern_set_extend(p,
                           extend == ImageExtend::Repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
  paint_ =
      Pattern{p, std::isnan(opacity) ? 1.0 : std::clamp(static_cast<double>(opacity), 0.0, 1.0),
              image.scale()};
}

bool Raster::set_source(Space space) {
  if (const Solid* s = std::get_if<Solid>(&paint_)) {
    cairo_set_source_rgba(cr_, s->color.r, s->color.g, s->color.b, s->color.a);
    return true;
  }
  const Pattern& p = std::get<Pattern>(paint_);
  // The pattern's matrix maps Cairo's user space (the geometry transform's source space, or
  // device space for paths cut down here) to the pattern's own space.
  const Affine to_user = space == Space::User ? paint_transform_ : transform_ * paint_transform_;
  // The paint transform leads from pattern space outwards, while Cairo wants the way back, hence
  // the inverse. In device space the geometry transform is included, because the context's own
  // matrix is then the identity.
  const std::optional<Affine> inv = inverse(to_user);
  if (!inv) return false;
  // The pattern scale is applied last: with an image shrunk by 3, pixmap position 30 reads surface
  // position 10.
  const Affine m = Affine::scale(p.pattern_scale, p.pattern_scale) * *inv;
  if (!invertible(m)) return false;
  const cairo_matrix_t cm = to_cairo(m);
  // Set anew for each draw, since the same paint can be used under another transform or in the
  // other space.
  cairo_pattern_set_matrix(p.pattern, &cm);
  cairo_set_source(cr_, p.pattern);
  return true;
}

// Leaves the path and the matching matrix on the context and reports the space in which the path
// was given. The same space must be passed to set_source, or patterns would land in the wrong
// place. A false result means that no path was set.
bool Raster::begin_path(const Path& path, double grow, Space& space) {
  const DeviceBox box = device_box(path, transform_, grow);
  if (!box.finite) return false;
  if (within_safe(box.box)) {
    const cairo_matrix_t m = to_cairo(transform_);
    cairo_set_matrix(cr_, &m);
    append_user_path(cr_, path);
    space = Space::User;
  } else {
    cairo_identity_matrix(cr_);
    // The guard reaches one pixel beyond the target on each side: for a 100 × 50 raster it runs
    // from -1 to 101 and from -1 to 51.
    GuardedPath(cr_, Rect{-1.0, -1.0, width_ + 1.0, height_ + 1.0})
        .append(path.transformed(transform_));
    space = Space::Device;
  }
  return true;
}

void Raster::fill_current(Space space) {
  cairo_set_fill_rule(
      cr_, fill_rule_ == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_set_operator(cr_, cairo_operator(blend_mode_));
  if (!set_source(space)) {
    // Drops the path, which would otherwise remain on the context.
    cairo_new_path(cr_);
    return;
  }
  const Pattern* p = std::get_if<Pattern>(&paint_);
  // Solid colours carry their opacity in alpha, so only patterns need this route: the path becomes
  // a clip and the pattern is painted through it. Save and restore keep that clip from affecting
  // later drawing.
  if (p && p->opacity < 1.0) {
    cairo_save(cr_);
    cairo_clip(cr_);
    cairo_paint_with_alpha(cr_, p->opacity);
    cairo_restore(cr_);
  } else {
    cairo_fill(cr_);
  }
}

void Raster::fill_path(const Path& path) {
  if (!ok_ || !transform_usable_) return;
  Space space = Space::User;
  if (!begin_path(path, 0.0, space)) return;
  fill_current(space);
}

void Raster::stroke_path(const Path& path) {
  if (!ok_ || !transform_usable_ || !(stroke_.width > 0.0)) return;
  // Joins reach out by at most miter limit × half the width, square caps by √2 × half of it.
  const double reach = stroke_.width * 0.5 * std::max(stroke_.miter_limit, 2.0);
  const DeviceBox box = device_box(path, transform_, reach);
  if (!box.finite) return;
  if (!within_safe(box.box)) {
    // Too large for Cairo's stroker: outline it here and fill the outline, cut down.
    const double tolerance = kDeviceTolerance / std::max(stretch(transform_), 1e-300);
    const Path outline = geometry::stroke(path, stroke_, tolerance);
    const FillRule rule = fill_rule_;
    // The outline can overlap itself, and even-odd would punch holes there. The caller's rule is
    // put back afterwards, because fill_path reads it from the member.
    fill_rule_ = FillRule::NonZero;
    fill_path(outline);
    fill_rule_ = rule;
    return;
  }
  const cairo_matrix_t m = to_cairo(transform_);
  cairo_set_matrix(cr_, &m);
  append_user_path(cr_, path);
  cairo_set_line_width(cr_, stroke_.width);
  cairo_set_line_join(cr_, cairo_join(stroke_.join));
  // Cairo has a single cap setting for both ends of a line.
  cairo_set_line_cap(cr_, cairo_cap(stroke_.start_cap));
  cairo_set_miter_limit(cr_, stroke_.miter_limit);
  // An empty list turns dashing off, which also clears a pattern left by an earlier stroke.
  cairo_set_dash(cr_, stroke_.dashes.data(), static_cast<int>(stroke_.dashes.size()),
                 stroke_.dash_offset);
  cairo_set_operator(cr_, cairo_operator(blend_mode_));
  if (!set_source(Space::User)) {
    cairo_new_path(cr_);
    return;
  }
  const Pattern* p = std::get_if<Pattern>(&paint_);
  if (p && p->opacity < 1.0) {
    // Cairo has no paint opacity: the stroke is drawn into a group that is painted faded.
    cairo_push_group(cr_);
    // Inside the group the stroke is drawn plainly; the blend mode takes effect once, when the
    // group is painted onto what lies beneath.
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    cairo_stroke(cr_);
    cairo_pop_group_to_source(cr_);
    cairo_set_operator(cr_, cairo_operator(blend_mode_));
    cairo_paint_with_alpha(cr_, p->opacity);
  } else {
    cairo_stroke(cr_);
  }
}

// Goes through fill_path, so the transform, paint opacity and cutting of huge shapes apply here
// too.
void Raster::fill_rect(const Rect& rect) {
  Path path;
  path.move_to({rect.x0, rect.y0});
  path.line_to({rect.x1, rect.y0});
  path.line_to({rect.x1, rect.y1});
  path.line_to({rect.x0, rect.y1});
  path.close();
  fill_path(path);
}

void Raster::push_layer(BlendMode mode, float opacity, std::vector<std::uint8_t> mask) {
  Layer layer;
  layer.mode = mode;
  layer.opacity = std::isnan(opacity) ? 1.0 : std::clamp(static_cast<double>(opacity), 0.0, 1.0);
  ++layers_pushed_;
  if (!ok_) {
    // The entry is pushed even when nothing can be drawn, so that pushes and pops stay paired.
    layers_.push_back(layer);
    return;
  }
  if (!mask.empty()) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, width_, height_);
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
      cairo_surface_flush(s);
      std::uint8_t* data = cairo_image_surface_get_data(s);
      const int stride = cairo_image_surface_get_stride(s);
      const bool exact = mask.size() == std::size_t{width_} * height_;
      // The opacity goes into the mask: Cairo masks a group with one or the other.
      const unsigned scale = static_cast<unsigned>(std::lround(layer.opacity * 256.0));
      for (int y = 0; y < height_; ++y) {
        std::uint8_t* row = data + std::size_t(y) * stride;
        if (!exact) {
          // A mask of the wrong size is a mask of nothing.
          std::memset(row, 0, width_);
          continue;
        }
        const std::uint8_t* in = mask.data() + std::size_t(y) * width_;
        // The scale runs from 0 to 256, so full opacity copies the mask unchanged. At opacity 0.5
        // it is 128, and a mask byte of 255 becomes (32640 + 128) >> 8 = 128.
        if (scale >= 256) {
          std::memcpy(row, in, width_);
        } else {
          for (int x = 0; x < width_; ++x)
            row[x] = static_cast<std::uint8_t>((in[x] * scale + 128) >> 8);
        }
      }
      cairo_surface_mark_dirty(s);
      layer.mask = s;
    } else {
      // Without its mask the layer must not show unmasked.
      cairo_surface_destroy(s);
      layer.opacity = 0.0;
    }
  }
  // push_group saves this matrix and popping the group restores it, so pop places the mask at
  // device pixel (0, 0) whatever transform was used inside the layer.
  cairo_identity_matrix(cr_);
  cairo_push_group(cr_);
  // The stack now owns the mask surface, until pop or the destructor releases it.
  layers_.push_back(layer);
}

void Raster::push_clip(const Path& path) {
  // Pushed before any early return, so that the matching pop finds an entry.
  layers_.push_back(Layer{true});
  if (!ok_) return;
  // The matching restore in pop is what removes the clip; Cairo has no other way to widen one
  // again.
  cairo_save(cr_);
  Space space = Space::User;
  if (!transform_usable_ || !begin_path(path, 0.0, space)) cairo_new_path(cr_);  // clips everything
  cairo_set_fill_rule(
      cr_, fill_rule_ == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_clip(cr_);
}

// A surplus pop is ignored.
void Raster::pop() {
  if (layers_.empty()) return;
  Layer layer = layers_.back();
  layers_.pop_back();
  if (!ok_) return;
  if (layer.clip) {
    // Undoes the clip along with the Cairo state set since. The raster's own settings are members
    // and survive, and each draw sets them on the context again.
    cairo_restore(cr_);
    return;
  }
  cairo_pop_group_to_source(cr_);
  cairo_set_operator(cr_, cairo_operator(layer.mode));
  if (layer.mask) {
    // The mask already contains the layer's opacity, so it is not applied a second time.
    cairo_mask_surface(cr_, layer.mask, 0.0, 0.0);
    cairo_surface_destroy(layer.mask);
  } else {
    cairo_paint_with_alpha(cr_, layer.opacity);
  }
}

// Open layers are popped first, because their content sits in groups and has not yet reached the
// pixels.
Pixmap Raster::finish() && {
  while (!layers_.empty()) pop();
  if (surface_) cairo_surface_flush(surface_);
  release_paint();
  // Cairo must let go of the buffer before its bytes are swapped and moved out. Clearing the
  // pointers and ok_ leaves the destructor nothing to free twice and makes later drawing calls do
  // nothing.
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
  cr_ = nullptr;
  surface_ = nullptr;
  ok_ = false;
  swap_red_blue(pixels_.data(), pixels_.size() / 4);
  return Pixmap{width_, height_, std::move(pixels_)};
}

}  // namespace document
