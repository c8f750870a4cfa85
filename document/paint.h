// Paints and styles of the page document: colours, blend modes, fill rules, gradients,
// freeform and pattern paints, and the fill and stroke records that carry them.
// Plain values; nothing here draws.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "geometry/affine.h"
#include "geometry/point.h"

namespace document {

using geometry::Affine;
using geometry::Point;

// Straight (not premultiplied) colour, each channel 0 to 1.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;
  friend bool operator==(const Color&, const Color&) = default;
};

// The W3C compositing blend modes, with source-over compositing, in this order.
enum class BlendMode : std::uint8_t {
  Normal,
  Darken,
  Multiply,
  ColorBurn,
  Lighten,
  Screen,
  ColorDodge,
  Overlay,
  SoftLight,
  HardLight,
  Difference,
  Exclusion,
  Hue,
  Saturation,
  Color,
  Luminosity,
};

enum class FillRule : std::uint8_t { NonZero = 0, EvenOdd = 1 };

struct GradientStop {
  Color color;
  float offset = 0.0f;    // used clamped to 0..1
  float midpoint = 0.5f;  // where towards the next stop the colour is half-way
  friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

struct ColorPoint {
  double x = 0.0;
  double y = 0.0;
  Color color;
  double spread = 0.0;  // used clamped to 0..4
  friend bool operator==(const ColorPoint&, const ColorPoint&) = default;
};

enum class Extend : std::uint8_t { Pad = 0, Repeat = 1, Reflect = 2 };

namespace paints {

struct Solid {
  Color color;
  friend bool operator==(const Solid&, const Solid&) = default;
};
// Linear from start to end; radial: the end circle about `start` with radius |end − start|,
// the start circle of radius 0 about `focal` (or `start`).
struct Gradient {
  std::vector<GradientStop> stops;
  Point start;
  Point end;
  bool radial = false;
  std::optional<Point> focal;
  Extend extend = Extend::Pad;
  Affine transform;  // gradient space to node space
  friend bool operator==(const Gradient&, const Gradient&) = default;
};
struct Freeform {
  std::vector<ColorPoint> points;
  friend bool operator==(const Freeform&, const Freeform&) = default;
};
struct Pattern {
  std::uint64_t pattern = 0;  // id of a Definition in the document's patterns
  Affine transform;           // pattern space to node space
  friend bool operator==(const Pattern&, const Pattern&) = default;
};

}  // namespace paints

struct Paint {
  using Solid = paints::Solid;
  using Gradient = paints::Gradient;
  using Freeform = paints::Freeform;
  using Pattern = paints::Pattern;

  std::variant<Solid, Gradient, Freeform, Pattern> value;

  Paint() = default;
  template <class K>
    requires(!std::same_as<std::decay_t<K>, Paint>)
  Paint(K kind) : value(std::move(kind)) {}
  friend bool operator==(const Paint&, const Paint&) = default;
};

enum class LineJoin : std::uint8_t { Miter = 0, Round = 1, Bevel = 2 };
enum class LineCap : std::uint8_t { Butt = 0, Round = 1, Square = 2 };
enum class MarkerKind : std::uint8_t {
  Triangle = 0,
  OpenArrow = 1,
  Circle = 2,
  Square = 3,
  Bar = 4,
  Diamond = 5
};
enum class StrokeAlignment : std::uint8_t { Center = 0, Inside = 1, Outside = 2 };

struct Marker {
  MarkerKind kind = MarkerKind::Triangle;
  double size = 1.0;  // a scale
  friend bool operator==(const Marker&, const Marker&) = default;
};

struct FillStyle {
  Paint paint;
  float opacity = 1.0f;
  bool enabled = true;
  BlendMode blend_mode = BlendMode::Normal;
  friend bool operator==(const FillStyle&, const FillStyle&) = default;
};

struct StrokeStyle {
  Paint paint;
  double width = 1.0;
  double miter_limit = 10.0;
  double dash_offset = 0.0;
  std::vector<double> dashes;
  // (position along each subpath 0..1, width factor) pairs.
  std::optional<std::vector<std::pair<double, double>>> width_profile;
  std::optional<Marker> start_marker;
  std::optional<Marker> end_marker;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
  StrokeAlignment alignment = StrokeAlignment::Center;
  float opacity = 1.0f;
  bool enabled = true;
  BlendMode blend_mode = BlendMode::Normal;
  friend bool operator==(const StrokeStyle&, const StrokeStyle&) = default;
};

using Style = std::variant<FillStyle, StrokeStyle>;

}  // namespace document
