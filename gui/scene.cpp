/*
 * Makes filled or outlined quads, and turns a chain of builder calls into a Path. The builder
 * appends one verb per call to the path it owns; build checks the whole list at the end and moves
 * it out, so a builder is spent once that succeeds. Bounds are worked out from the verbs at each
 * call, not stored.
 */
#include "gui/scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gui {

PaintQuad fill(Bounds<Pixels> bounds, Background background) {
  return PaintQuad{bounds, {}, background, {}, transparent_black()};
}

PaintQuad outline(Bounds<Pixels> bounds, Hsla color, Pixels width) {
  return PaintQuad{bounds, {}, Background{}, Edges<Pixels>::all(width), color};
}

Bounds<Pixels> Path::bounds() const {
  float l = std::numeric_limits<float>::max(), t = l, r = -l, b = -l;
  for (const Verb& v : verbs_) {
    // Unused point slots are zero and must be skipped: a line from (5, 5) to (9, 9) would
    // otherwise get a box starting at (0, 0). Cubic control points count, so the box can be larger
    // than the curve.
    int n = v.kind == Verb::Kind::Cubic ? 3 : v.kind == Verb::Kind::Close ? 0 : 1;
    for (int i = 0; i < n; ++i) {
      l = std::min(l, v.points[i].x), r = std::max(r, v.points[i].x);
      t = std::min(t, v.points[i].y), b = std::max(b, v.points[i].y);
    }
  }
  // With no points, l is still the largest float and r its negative.
  if (l > r) return {};
  return Bounds<Pixels>::from_corners({l, t}, {r, b});
}

PathBuilder PathBuilder::fill() {
  return PathBuilder();
}

PathBuilder PathBuilder::stroke(Pixels width) {
  PathBuilder b;
  b.path_.mode_ = Path::Mode::Stroke;
  b.path_.stroke_width_ = width;
  return b;
}

PathBuilder&& PathBuilder::move_to(Point<> p) && {
  path_.verbs_.push_back({Path::Verb::Kind::Move, {p, {}, {}}});
  return std::move(*this);
}

PathBuilder&& PathBuilder::line_to(Point<> p) && {
  path_.verbs_.push_back({Path::Verb::Kind::Line, {p, {}, {}}});
  has_segment_ = true;
  return std::move(*this);
}

PathBuilder&& PathBuilder::curve_to(Point<> c1, Point<> c2, Point<> to) && {
  path_.verbs_.push_back({Path::Verb::Kind::Cubic, {c1, c2, to}});
  has_segment_ = true;
  return std::move(*this);
}

PathBuilder&& PathBuilder::close() && {
  path_.verbs_.push_back({Path::Verb::Kind::Close, {}});
  return std::move(*this);
}

Result<Path> PathBuilder::build() && {
  // Moves and closes leave the flag unset, so they alone do not make a path.
  if (!has_segment_) return base::fail(Error::InvalidPath);
  if (path_.mode_ == Path::Mode::Stroke &&
      !(std::isfinite(path_.stroke_width_) && path_.stroke_width_ > 0)) {
    return base::fail(Error::InvalidPath);
  }
  for (const Path::Verb& v : path_.verbs_) {
    for (const Point<>& p : v.points) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return base::fail(Error::InvalidPath);
    }
  }
  return std::move(path_);
}

}  // namespace gui
