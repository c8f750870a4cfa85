// A frame's drawing as data: primitives in paint order, each with its clip rectangle and
// opacity. Windows fill it in paint; the platform's painter draws it. Owns its primitives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "gui/color.h"
#include "gui/error.h"
#include "gui/geometry.h"
#include "gui/image.h"
#include "gui/shared_string.h"
#include "gui/style.h"
#include "gui/text_system.h"

namespace gui {

struct PaintQuad {
  Bounds<Pixels> bounds;
  Corners<Pixels> corner_radii;
  Background background;
  Edges<Pixels> border_widths;
  Hsla border_color;
};

// A quad with only a background.
PaintQuad fill(Bounds<Pixels> bounds, Background background);
// A quad with only a border.
PaintQuad outline(Bounds<Pixels> bounds, Hsla color, Pixels width = 1);

class Path {
 public:
  enum class Mode : std::uint8_t { Fill, Stroke };
  struct Verb {
    enum class Kind : std::uint8_t { Move, Line, Cubic, Close };
    Kind kind;
    Point<> points[3];
  };
  Mode mode() const { return mode_; }
  Pixels stroke_width() const { return stroke_width_; }
  const std::vector<Verb>& verbs() const { return verbs_; }
  Bounds<Pixels> bounds() const;

 private:
  friend class PathBuilder;
  Mode mode_ = Mode::Fill;
  Pixels stroke_width_ = 0;
  std::vector<Verb> verbs_;
};

class PathBuilder {
 public:
  static PathBuilder fill();
  static PathBuilder stroke(Pixels width);
  PathBuilder&& move_to(Point<> p) &&;
  PathBuilder&& line_to(Point<> p) &&;
  PathBuilder&& curve_to(Point<> control1, Point<> control2, Point<> to) &&;
  PathBuilder&& close() &&;
  // Fails with InvalidPath for a path without segments or with a non-finite number.
  Result<Path> build() &&;

 private:
  Path path_;
  bool has_segment_ = false;
};

struct QuadPrimitive {
  PaintQuad quad;
  Bounds<Pixels> clip;
  float opacity = 1;
};

// The outer shadows of one element, drawn outside its border box only.
struct ShadowPrimitive {
  Bounds<Pixels> bounds;
  Corners<Pixels> corner_radii;
  std::vector<BoxShadow> shadows;
  Bounds<Pixels> clip;
  float opacity = 1;
};

// One line of text; `origin` is the top left of its line box.
struct TextPrimitive {
  Point<> origin;
  Pixels line_height = 0;
  std::string text;
  Font font;
  Pixels size = 0;
  Hsla color;
  std::vector<TextHighlight> highlights;
  Bounds<Pixels> clip;
  float opacity = 1;
};

struct ImagePrimitive {
  Bounds<Pixels> bounds;
  Corners<Pixels> corner_radii;
  std::shared_ptr<const RenderImage> image;
  ObjectFit fit = ObjectFit::Fill;
  Bounds<Pixels> clip;
  float opacity = 1;
};

// An SVG asset drawn as an alpha mask in one colour.
struct SvgPrimitive {
  Bounds<Pixels> bounds;
  SharedString path;
  Hsla color;
  Bounds<Pixels> clip;
  float opacity = 1;
};

struct PathPrimitive {
  Path path;
  Hsla color;
  Bounds<Pixels> clip;
  float opacity = 1;
};

using Primitive = std::variant<QuadPrimitive, ShadowPrimitive, TextPrimitive, ImagePrimitive,
                               SvgPrimitive, PathPrimitive>;

class Scene {
 public:
  void clear() { primitives_.clear(); }
  template <class P>
  void push(P&& p) {
    primitives_.emplace_back(std::in_place_type<std::decay_t<P>>, std::forward<P>(p));
  }
  const std::vector<Primitive>& primitives() const { return primitives_; }
  std::size_t size() const { return primitives_.size(); }

 private:
  std::vector<Primitive> primitives_;
};

}  // namespace gui
