// The CPU rasteriser under the document renderer: a Cairo image surface with the drawing state
// and a stack of blend and clip layers. Owns its pixels until finish(); one thread at a time.
// It never hands Cairo a value that would stop the context: such an operation draws nothing.
#pragma once

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

#include <cairo.h>

#include "document/paint.h"
#include "document/renderer/pixmap.h"
#include "document/stroke_outline.h"
#include "geometry/affine.h"
#include "geometry/path.h"
#include "geometry/rect.h"

namespace document {

// A Cairo image surface made from a pixmap, shared by reference count. Cairo's surfaces hold
// at most 32767 pixels a side: a larger pixmap is averaged down by a whole factor first.
class ImageSurface {
 public:
  ImageSurface() = default;
  explicit ImageSurface(const Pixmap& pixmap);
  ImageSurface(const ImageSurface& other);
  ImageSurface& operator=(ImageSurface other) noexcept;
  ~ImageSurface();

  bool usable() const { return surface_ != nullptr; }
  cairo_surface_t* get() const { return surface_; }
  // Surface pixels per pixmap pixel: 1, or 1/f after averaging f × f blocks.
  double scale() const { return scale_; }

 private:
  cairo_surface_t* surface_ = nullptr;
  double scale_ = 1.0;
};

// A gradient as the rasteriser draws it: offsets in 0..1 in drawing order, straight colours.
struct RasterGradient {
  bool radial = false;
  // Linear: from start to end. Radial: from the circle of radius 0 about focal to the circle
  // of `radius` about start.
  geometry::Point start, end, focal;
  double radius = 0.0;
  std::vector<std::pair<float, Color>> stops;
  Extend extend = Extend::Pad;
};

enum class ImageExtend : std::uint8_t { Pad, Repeat };

// Values Cairo refuses (a non-finite number, a transform without inverse, an invalid dash
// list) make the one operation draw nothing instead of putting the context in an error state
// for the rest of the render. Paths too large for Cairo's fixed-point coordinates are cut down
// to the target's neighbourhood first.
class Raster {
 public:
  // A transparent target of width × height pixels. Sides above Cairo's limit of 32767 give a
  // target that draws nothing.
  Raster(std::uint16_t width, std::uint16_t height);
  Raster(Raster&& other) noexcept;
  Raster& operator=(Raster&& other) noexcept;
  Raster(const Raster&) = delete;
  Raster& operator=(const Raster&) = delete;
  ~Raster();

  void set_transform(const geometry::Affine& m);
  void set_paint_transform(const geometry::Affine& m) { paint_transform_ = m; }
  void set_fill_rule(FillRule rule) { fill_rule_ = rule; }
  void set_blend_mode(BlendMode mode) { blend_mode_ = mode; }
  void set_stroke(const RasterStroke& stroke);
  void set_solid(Color color);
  void set_gradient(const RasterGradient& gradient);
  // An image paint sampled bilinearly; opacity is used within 0..1.
  void set_image(const ImageSurface& image, float opacity, ImageExtend extend);

  void fill_path(const geometry::Path& path);
  void stroke_path(const geometry::Path& path);
  void fill_rect(const geometry::Rect& rect);

  // A layer drawn back with the blend mode, the opacity (within 0..1) and an 8-bit mask of
  // width × height bytes (empty: none). Pushed under the identity transform.
  void push_layer(BlendMode mode, float opacity, std::vector<std::uint8_t> mask);
  // Clips everything up to the matching pop() to the path under the current transform and
  // fill rule.
  void push_clip(const geometry::Path& path);
  void pop();

  // Pops what is still pushed, flushes and hands over the pixels as premultiplied RGBA.
  Pixmap finish() &&;

  std::uint16_t width() const { return width_; }
  std::uint16_t height() const { return height_; }
  // How many blend layers were pushed, for tests.
  std::uint64_t layers_pushed() const { return layers_pushed_; }

 private:
  struct Solid {
    Color color;
  };
  struct Pattern {
    cairo_pattern_t* pattern = nullptr;  // owned reference
    double opacity = 1.0;                // image paints only; gradients carry theirs in the stops
    double pattern_scale = 1.0;          // surface pixels per paint unit
  };
  struct Layer {
    bool clip = false;
    BlendMode mode = BlendMode::Normal;
    double opacity = 1.0;
    cairo_surface_t* mask = nullptr;  // owned
  };

  enum class Space { User, Device };

  void release_paint();
  bool begin_path(const geometry::Path& path, double grow, Space& space);
  bool set_source(Space space);
  void fill_current(Space space);

  std::vector<std::uint8_t> pixels_;  // Cairo's ARGB32 until finish()
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  bool ok_ = false;
  std::uint16_t width_ = 0;
  std::uint16_t height_ = 0;

  geometry::Affine transform_;
  bool transform_usable_ = true;
  geometry::Affine paint_transform_;
  FillRule fill_rule_ = FillRule::NonZero;
  BlendMode blend_mode_ = BlendMode::Normal;
  RasterStroke stroke_;
  std::variant<Solid, Pattern> paint_ = Solid{Color{0.0f, 0.0f, 0.0f, 1.0f}};
  std::vector<Layer> layers_;
  std::uint64_t layers_pushed_ = 0;
};

}  // namespace document
