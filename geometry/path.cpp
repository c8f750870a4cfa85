/*
 * Edits a path's element list in place or by copy, and derives segments and boxes from it.
 * Curve-level queries walk the path through for_each_segment, while transforms and the control box
 * work on the stored points directly.
 */
#include "geometry/path.h"

namespace geometry {

// Without `move`, s.p[0] is dropped, so the path's current point must already be there or the
// curve changes shape.
void Path::push_segment(const Segment& s, bool move) {
  if (move) move_to(s.p[0]);
  switch (s.kind) {
    case Segment::Kind::Line:
      line_to(s.p[1]);
      break;
    case Segment::Kind::Quadratic:
      quad_to(s.p[1], s.p[2]);
      break;
    case Segment::Kind::Cubic:
      cubic_to(s.p[1], s.p[2], s.p[3]);
      break;
  }
}

void Path::append(const Path& other) {
  elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
}

void Path::transform(const Affine& m) {
  for (PathElement& e : elements_) {
    // Mapping control points is enough, because an affine map of a Bézier is the Bézier of its
    // mapped points.
    for (int i = 0, n = e.point_count(); i < n; ++i) e.p[i] = m.apply(e.p[i]);
  }
}

Path Path::transformed(const Affine& m) const {
  Path out = *this;
  out.transform(m);
  return out;
}

std::vector<Segment> segments(const Path& path) {
  std::vector<Segment> out;
  out.reserve(path.size());
  for_each_segment(path, [&](const Segment& s) { out.push_back(s); });
  return out;
}

Rect bounding_box(const Path& path) {
  bool any = false;
  Rect box{};
  for_each_segment(path, [&](const Segment& s) {
    const Rect r = s.bounding_box();
    // The first box replaces the initial one, which therefore never stretches the union; it is
    // returned only when there are no segments.
    box = any ? box.united(r) : r;
    any = true;
  });
  return box;
}

Rect control_box(const Path& path) {
  bool any = false;
  Rect box{};
  for (const PathElement& e : path.elements()) {
    for (int i = 0, n = e.point_count(); i < n; ++i) {
      if (any) {
        box.include(e.p[i]);
      } else {
        box = Rect::at(e.p[i]);
        any = true;
      }
    }
  }
  return box;
}

}  // namespace geometry
