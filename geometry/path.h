// The one path type of the program: move-to, line-to, quadratic-to, cubic-to and close elements
// with f64 points, used for glyph outlines, text frames, captions, documents and watermarks.
// Owns its elements; walking, boxes and transforms never fail.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/affine.h"
#include "geometry/point.h"
#include "geometry/rect.h"
#include "geometry/segment.h"

namespace geometry {

struct PathElement {
  enum class Kind : std::uint8_t { MoveTo, LineTo, QuadTo, CubicTo, Close };

  Kind kind = Kind::MoveTo;
  // MoveTo and LineTo use p[0]; QuadTo p[0] (control), p[1] (end); CubicTo p[0], p[1]
  // (controls), p[2] (end); Close uses none. Unused points stay zero.
  std::array<Point, 3> p{};

  // How many points the element carries.
  constexpr int point_count() const {
    constexpr int counts[] = {1, 1, 2, 3, 0};
    return counts[static_cast<int>(kind)];
  }
  // The point the element ends at; for Close, the zero point (the caller knows the start).
  constexpr Point end() const { return kind == Kind::Close ? Point{} : p[point_count() - 1]; }
  friend constexpr bool operator==(const PathElement&, const PathElement&) = default;
};

class Path {
 public:
  Path() = default;
  explicit Path(std::vector<PathElement> elements) : elements_(std::move(elements)) {}

  void move_to(Point p) { elements_.push_back({PathElement::Kind::MoveTo, {p, {}, {}}}); }
  void line_to(Point p) { elements_.push_back({PathElement::Kind::LineTo, {p, {}, {}}}); }
  void quad_to(Point c, Point p) { elements_.push_back({PathElement::Kind::QuadTo, {c, p, {}}}); }
  void cubic_to(Point c1, Point c2, Point p) {
    elements_.push_back({PathElement::Kind::CubicTo, {c1, c2, p}});
  }
  void close() { elements_.push_back({PathElement::Kind::Close, {}}); }
  void push(const PathElement& e) { elements_.push_back(e); }
  // Appends a segment's curve; a move-to comes first when `move` is set.
  void push_segment(const Segment& s, bool move);
  // Appends the other path's elements unchanged.
  void append(const Path& other);
  void reserve(std::size_t n) { elements_.reserve(n); }
  void clear() { elements_.clear(); }

  const std::vector<PathElement>& elements() const { return elements_; }
  std::vector<PathElement>& elements() { return elements_; }
  std::size_t size() const { return elements_.size(); }
  bool empty() const { return elements_.empty(); }

  // Every point mapped by the transform.
  Path transformed(const Affine& m) const;
  void transform(const Affine& m);

  friend bool operator==(const Path&, const Path&) = default;

 private:
  std::vector<PathElement> elements_;
};

// Walks a path as segments, calling f(const Segment&) for each. Elements before the first
// move-to start at (0, 0). A close whose subpath start differs from the current point yields a
// closing line; a close at the start point yields nothing.
template <class F>
void for_each_segment(const Path& path, F&& f) {
  Point start{}, current{};
  for (const PathElement& e : path.elements()) {
    switch (e.kind) {
      case PathElement::Kind::MoveTo:
        start = current = e.p[0];
        break;
      case PathElement::Kind::LineTo:
        f(Segment::line(current, e.p[0]));
        current = e.p[0];
        break;
      case PathElement::Kind::QuadTo:
        f(Segment::quadratic(current, e.p[0], e.p[1]));
        current = e.p[1];
        break;
      case PathElement::Kind::CubicTo:
        f(Segment::cubic(current, e.p[0], e.p[1], e.p[2]));
        current = e.p[2];
        break;
      case PathElement::Kind::Close:
        if (current != start) f(Segment::line(current, start));
        current = start;
        break;
    }
  }
}

std::vector<Segment> segments(const Path& path);

// The exact bounding box, from the segments' end points and extrema; the zero box when the
// path has no segments.
Rect bounding_box(const Path& path);
// The box of every point of every element, control points and move-tos included; the box of no
// size at the origin for an empty path.
Rect control_box(const Path& path);

}  // namespace geometry
