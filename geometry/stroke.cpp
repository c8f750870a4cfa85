#include "geometry/stroke.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/arc.h"
#include "geometry/flatten.h"

namespace geometry {
namespace {

constexpr double kPi = std::numbers::pi;
// A dash pattern that would cut a path into more pieces than this is not applied: the bound
// keeps tiny patterns on huge paths from exhausting memory.
constexpr double kMaxDashPieces = 1 << 22;

// One side of a stroke: a start point and the line-tos and cubic-tos after it, appended to a
// list of elements (the output itself for the side written forwards, a scratch list for the
// side that is written backwards).
struct Chain {
  std::vector<PathElement>* elements = nullptr;
  Point start;
  std::size_t first = 0;  // where this chain's elements begin in *elements

  void reset(std::vector<PathElement>& list, Point p) {
    elements = &list;
    start = p;
    first = list.size();
  }
  Point current() const { return elements->size() > first ? elements->back().end() : start; }
  void line_to(Point p) { elements->push_back({PathElement::Kind::LineTo, {p, {}, {}}}); }
  void cubic_to(Point a, Point b, Point p) {
    elements->push_back({PathElement::Kind::CubicTo, {a, b, p}});
  }
  // Appends the chain run backwards: from its last point to its start.
  void append_reversed_to(Path& out) const {
    const std::vector<PathElement>& els = *elements;
    for (std::size_t i = els.size(); i-- > first;) {
      const Point before = i == first ? start : els[i - 1].end();
      const PathElement& e = els[i];
      if (e.kind == PathElement::Kind::CubicTo) {
        out.cubic_to(e.p[1], e.p[0], before);
      } else {
        out.line_to(before);
      }
    }
  }
};

Point unit(Point v) {
  return v / length(v);
}
Point rotate(Point v, double c, double s) {
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The cubic steps of a circular arc: count, handle factor and the rotation of one step.
struct ArcSteps {
  int n = 1;
  double k = 0.0, c = 1.0, s = 0.0;
};

// `per_turn` is the arc rule's cubic count for a whole turn at this radius and tolerance.
ArcSteps arc_steps(double sweep, double per_turn) {
  const double wanted = std::ceil(per_turn * std::abs(sweep) / (2.0 * kPi));
  ArcSteps a;
  a.n = std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, 1.0, 4096.0)) : 1;
  const double step = sweep / a.n;
  a.k = 4.0 / 3.0 * std::tan(step / 4.0);
  a.c = std::cos(step);
  a.s = std::sin(step);
  return a;
}

// A circular arc about `center` from center + v, as cubics.
void arc_around(Chain& chain, Point center, Point v, const ArcSteps& a) {
  for (int i = 0; i < a.n; ++i) {
    const Point w = rotate(v, a.c, a.s);
    chain.cubic_to(center + v + perpendicular(v) * a.k, center + w - perpendicular(w) * a.k,
                   center + w);
    v = w;
  }
}

struct Stroker {
  const StrokeSettings& settings;
  double h;  // half the width
  double tolerance;
  double miter_limit;
  Path& out;
  double per_turn = 4.0;  // cubics per whole turn of an arc of radius h
  ArcSteps half_turn;     // the round caps, all alike
  // Cosines of the largest turns that the arc rule draws with one and with two cubics (−1 when
  // that count covers every turn up to a half turn).
  double one_cubic_cos = 2.0;
  double two_cubic_cos = 2.0;

  std::vector<Point> points;
  std::vector<char> corner;  // 1 where the settings' join applies, 0 inside a flattened curve
  Chain left, right;
  std::vector<PathElement> right_elements;
  std::vector<Point> scratch;

  // The arc steps of a round join turning by the angle whose cosine is dt and sine cr. Turns
  // of up to a quarter or a half turn (one or two cubics at the usual counts) come from the
  // half-angle formulas; larger counts from the angle itself.
  ArcSteps join_steps(double cr, double dt, bool left_outer) const {
    const double sign = cr != 0.0 ? std::copysign(1.0, cr) : (left_outer ? -1.0 : 1.0);
    const double half_cos = std::sqrt(std::max(0.5 * (1.0 + dt), 0.0));
    const double half_sin = sign * std::sqrt(std::max(0.5 * (1.0 - dt), 0.0));
    if (dt >= one_cubic_cos) {
      // tan(θ / 4) = sin(θ / 2) / (1 + cos(θ / 2)).
      return {1, 4.0 / 3.0 * half_sin / (1.0 + half_cos), dt, cr != 0.0 ? cr : 0.0};
    }
    if (dt >= two_cubic_cos) {
      const double quarter_cos = std::sqrt(std::max(0.5 * (1.0 + half_cos), 0.0));
      const double quarter_sin =
          std::copysign(std::sqrt(std::max(0.5 * (1.0 - half_cos), 0.0)), sign);
      return {2, 4.0 / 3.0 * quarter_sin / (1.0 + quarter_cos), half_cos, half_sin};
    }
    double turn = std::atan2(cr, dt);
    if (cr == 0.0) turn = sign * kPi;
    return arc_steps(turn, per_turn);
  }

  // Joins at vertex p from direction a to direction b. The side away from the turn gets the
  // join; the inner side goes through the vertex itself, so that the outline's non-zero fill is
  // the union of the segments' rectangles and the joins.
  void join(Point p, Point a, Point b, bool user_join) {
    const double cr = cross(a, b), dt = dot(a, b);
    const Point na = perpendicular(a), nb = perpendicular(b);
    if (cr == 0.0 && dt > 0.0) {
      left.line_to(p + nb * h);
      right.line_to(p - nb * h);
      return;
    }
    const bool left_outer = cr < 0.0 || (cr == 0.0 && dt < 0.0);
    const double side = left_outer ? 1.0 : -1.0;
    Chain& outer = left_outer ? left : right;
    Chain& inner = left_outer ? right : left;
    inner.line_to(p);
    inner.line_to(p - nb * (side * h));

    const Point from = na * (side * h), to = nb * (side * h);
    Join kind = settings.join;
    if (!user_join) {
      // Inside a flattened curve the exact answer is round; a plain corner point is enough
      // when it stays within the tolerance of the arc.
      const double half_cos = std::sqrt(std::max(0.5 * (1.0 + dt), 0.0));
      if (half_cos > 0.0 && h * (1.0 / half_cos - 1.0) <= tolerance * 0.5) {
        outer.line_to(p + (na + nb) * (side * h / (1.0 + dt)));
        outer.line_to(p + to);
        return;
      }
      kind = Join::Round;
    }
    switch (kind) {
      case Join::Bevel:
        outer.line_to(p + to);
        break;
      case Join::Miter: {
        // The miter's length over the width is 1 / cos(turn / 2).
        const double half_cos_sq = 0.5 * (1.0 + dt);
        if (half_cos_sq * miter_limit * miter_limit >= 1.0 && half_cos_sq > 0.0) {
          outer.line_to(p + (na + nb) * (side * h / (1.0 + dt)));
        }
        outer.line_to(p + to);
        break;
      }
      case Join::Round:
        arc_around(outer, p, from, join_steps(cr, dt, left_outer));
        break;
    }
  }

  // The cap at `p` for a subpath leaving in direction d, from p + h·n to p − h·n, appended to
  // `chain` (which stands at p + h·n).
  void cap(Chain& chain, Point p, Point d, Cap kind) {
    const Point n = perpendicular(d) * h;
    switch (kind) {
      case Cap::Butt:
        chain.line_to(p - n);
        break;
      case Cap::Square:
        chain.line_to(p + n + d * h);
        chain.line_to(p - n + d * h);
        chain.line_to(p - n);
        break;
      case Cap::Round:
        arc_around(chain, p, n, half_turn);
        break;
    }
  }

  void dot_at(Point p) {
    // A subpath of no length has no direction; its caps face along x.
    const Cap kind = settings.start_cap;
    if (kind == Cap::Butt) return;
    if (kind == Cap::Round) {
      out.append(circle_path(p, h, tolerance));
      return;
    }
    out.move_to({p.x - h, p.y - h});
    out.line_to({p.x + h, p.y - h});
    out.line_to({p.x + h, p.y + h});
    out.line_to({p.x - h, p.y + h});
    out.close();
  }

  void add_point(Point p, bool is_corner) {
    if (p == points.back()) {
      corner.back() = static_cast<char>(corner.back() | is_corner);
      return;
    }
    points.push_back(p);
    corner.push_back(is_corner);
  }

  // Strokes one subpath given as segments.
  void subpath(const std::vector<Segment>& segs, bool closed) {
    if (segs.empty()) return;
    points.assign(1, segs.front().start());
    corner.assign(1, 1);
    for (const Segment& s : segs) {
      if (s.kind == Segment::Kind::Line) {
        add_point(s.p[1], true);
        continue;
      }
      scratch.clear();
      flatten_segment(s, tolerance * 0.5, scratch);
      for (std::size_t i = 0; i < scratch.size(); ++i)
        add_point(scratch[i], i + 1 == scratch.size());
    }
    if (closed && points.size() > 1 && points.back() == points.front()) {
      points.pop_back();
      corner.pop_back();
    }
    const std::size_t n = points.size();
    if (n == 1) {
      dot_at(points[0]);
      return;
    }

    auto dir = [&](std::size_t i) { return unit(points[(i + 1) % n] - points[i]); };
    Point d = dir(0);
    const Point first_dir = d;
    out.move_to(points[0] + perpendicular(d) * h);
    left.reset(out.elements(), points[0] + perpendicular(d) * h);
    right_elements.clear();
    right.reset(right_elements, points[0] - perpendicular(d) * h);
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
      const Point end = points[(i + 1) % n];
      left.line_to(end + perpendicular(d) * h);
      right.line_to(end - perpendicular(d) * h);
      if (i + 1 < segments || closed) {
        const Point next = dir((i + 1) % n);
        join(end, d, next, corner[(i + 1) % n] != 0);
        d = next;
      }
    }
    if (closed) {
      out.close();
      out.move_to(right.current());
      right.append_reversed_to(out);
      out.close();
      return;
    }
    cap(left, points[n - 1], d, settings.end_cap);
    right.append_reversed_to(out);
    Chain start_cap;
    start_cap.reset(out.elements(), points[0] - perpendicular(first_dir) * h);
    cap(start_cap, points[0], -first_dir, settings.start_cap);
    out.close();
  }
};

bool usable_pattern(std::span<const double> pattern) {
  if (pattern.empty()) return false;
  double sum = 0.0;
  for (double v : pattern) {
    if (!std::isfinite(v) || v < 0.0) return false;
    sum += v;
  }
  return sum > 0.0 && std::isfinite(sum);
}

double control_polygon_length(const Path& path) {
  double total = 0.0;
  for_each_segment(path, [&](const Segment& s) {
    for (int i = 0; i < s.order(); ++i) total += distance(s.p[i], s.p[i + 1]);
  });
  return total;
}

// Walks subpaths as (segments, closed) pairs.
template <class F>
void for_each_subpath(const Path& path, F&& f) {
  std::vector<Segment> segs;
  Point start{}, current{};
  bool open = false;
  auto flush = [&](bool closed) {
    if (open) f(segs, closed);
    segs.clear();
    open = false;
  };
  for (const PathElement& e : path.elements()) {
    switch (e.kind) {
      case PathElement::Kind::MoveTo:
        flush(false);
        start = current = e.p[0];
        open = true;
        break;
      case PathElement::Kind::LineTo:
        open = true;
        segs.push_back(Segment::line(current, e.p[0]));
        current = e.p[0];
        break;
      case PathElement::Kind::QuadTo:
        open = true;
        segs.push_back(Segment::quadratic(current, e.p[0], e.p[1]));
        current = e.p[1];
        break;
      case PathElement::Kind::CubicTo:
        open = true;
        segs.push_back(Segment::cubic(current, e.p[0], e.p[1], e.p[2]));
        current = e.p[2];
        break;
      case PathElement::Kind::Close:
        if (current != start) segs.push_back(Segment::line(current, start));
        current = start;
        flush(true);
        break;
    }
  }
  flush(false);
}

// The dash pieces of a path, each handed to sink(segments, closed) as soon as it is complete.
// Returns false, calling nothing, for a pattern that cannot be used.
template <class Sink>
bool dash_pieces(const Path& path, std::span<const double> input, double offset, double accuracy,
                 Sink&& sink) {
  if (!usable_pattern(input)) return false;
  std::vector<double> pattern(input.begin(), input.end());
  if (pattern.size() % 2 == 1) pattern.insert(pattern.end(), input.begin(), input.end());
  double total = 0.0;
  for (double v : pattern) total += v;
  if (control_polygon_length(path) / total * double(pattern.size()) > kMaxDashPieces) return false;
  if (!std::isfinite(offset)) offset = 0.0;
  offset = std::fmod(offset, total);
  if (offset < 0.0) offset += total;
  accuracy = accuracy > 0.0 ? accuracy : 1e-9;

  const std::size_t k = pattern.size();
  std::vector<Segment> current, first;
  for_each_subpath(path, [&](const std::vector<Segment>& segs, bool closed) {
    if (segs.empty()) return;
    // The pattern restarts at every subpath. An offset that ends exactly at a dash's end
    // starts in the next entry, but a dash of no length at the very start is still drawn (a
    // dot with round caps).
    std::size_t idx = 0;
    double into = offset;
    for (std::size_t guard = 0;
         guard < k && (into > pattern[idx] || (into == pattern[idx] && into > 0.0)); ++guard) {
      into -= pattern[idx];
      idx = (idx + 1) % k;
    }
    double remaining = pattern[idx] - into;
    // The first piece of a closed subpath that starts on is held back: if the pattern is still
    // on when the subpath closes, the last piece runs on into it.
    const bool hold_first = closed && idx % 2 == 0;
    bool first_done = !hold_first;
    current.clear();
    first.clear();
    bool drawing = false;
    auto add_piece = [&](const Segment& s, double from, double to, double len) {
      Segment part;
      if (s.kind == Segment::Kind::Line) {
        const double t0 = len > 0.0 ? from / len : 0.0, t1 = len > 0.0 ? to / len : 0.0;
        part = Segment::line(lerp(s.p[0], s.p[1], t0), lerp(s.p[0], s.p[1], t1));
      } else {
        part = s.subsegment(s.parameter_at_length(from, accuracy),
                            s.parameter_at_length(to, accuracy));
      }
      (first_done ? current : first).push_back(part);
      drawing = true;
    };
    for (const Segment& s : segs) {
      const double len = s.arc_length(accuracy);
      double pos = 0.0;
      while (len - pos > remaining) {
        const double cut = pos + remaining;
        if (idx % 2 == 0) {
          add_piece(s, pos, cut, len);
          drawing = false;
          if (first_done) {
            sink(current, false);
            current.clear();
          }
          first_done = true;
        }
        pos = cut;
        idx = (idx + 1) % k;
        remaining = pattern[idx];
      }
      remaining -= len - pos;
      if (idx % 2 == 0 && (len > pos || !drawing)) add_piece(s, pos, len, len);
    }
    if (!first_done) {
      sink(first, true);  // never off: the subpath stays whole and closed
      return;
    }
    if (drawing && hold_first) {
      current.insert(current.end(), first.begin(), first.end());
      sink(current, false);
      return;
    }
    if (drawing) sink(current, false);
    if (hold_first) sink(first, false);
  });
  return true;
}

}  // namespace

Path dash(const Path& path, std::span<const double> pattern, double offset, double accuracy) {
  Path out;
  const bool dashed = dash_pieces(path, pattern, offset, accuracy,
                                  [&](const std::vector<Segment>& piece, bool closed) {
                                    for (std::size_t i = 0; i < piece.size(); ++i)
                                      out.push_segment(piece[i], i == 0);
                                    if (closed) out.close();
                                  });
  return dashed ? out : path;
}

void stroke_into(const Path& path, const StrokeSettings& settings, double tolerance, Path& out) {
  if (!(settings.width > 0.0) || !std::isfinite(settings.width)) return;
  tolerance = tolerance > 0.0 ? tolerance : 1e-9;
  Stroker stroker{settings, settings.width * 0.5, tolerance, std::max(settings.miter_limit, 1.0),
                  out};
  // The arc rule's count for a whole turn, before rounding: joins and caps scale it by their sweep.
  stroker.per_turn = std::max(std::pow(1.1163 * stroker.h / tolerance, 1.0 / 6.0), 3.999999);
  stroker.half_turn = arc_steps(-kPi, stroker.per_turn);
  // n = ceil(per_turn × |θ| / 2π) is 1 up to |θ| = 2π / per_turn and 2 up to twice that; the
  // half-angle formulas serve turns up to π.
  {
    const double one = 2.0 * kPi / stroker.per_turn, two = 2.0 * one;
    stroker.one_cubic_cos = one <= kPi ? std::cos(one) : -1.0;
    stroker.two_cubic_cos = two <= kPi ? std::cos(two) : -1.0;
  }
  auto subpath = [&](const std::vector<Segment>& segs, bool closed) {
    stroker.subpath(segs, closed);
  };
  out.reserve(out.size() + path.size() * 6);
  if (!dash_pieces(path, settings.dashes, settings.dash_offset, tolerance * 0.25, subpath)) {
    for_each_subpath(path, subpath);
  }
}

Path stroke(const Path& path, const StrokeSettings& settings, double tolerance) {
  Path out;
  stroke_into(path, settings, tolerance, out);
  return out;
}

}  // namespace geometry
