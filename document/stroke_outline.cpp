/*
 * Turns a styled stroke either into settings for the geometry stroker or into an outline that can
 * be filled. outline_stroke sanitises the path, derives a tolerance from its extent and the stroke
 * width, and then builds the body one of two ways: through the geometry stroker, or from sampled
 * polygons when the width profile departs from 1. Inside and outside strokes are built at double
 * width and cut against the path's own area, which needs every subpath closed; markers go on open
 * ends, so one call never does both. Nothing is kept between calls.
 */
#include "document/stroke_outline.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "document/boolean.h"
#include "document/total_order.h"
#include "geometry/arc.h"
#include "geometry/simplify.h"

namespace document {
namespace {

using geometry::Path;
using geometry::PathElement;
using geometry::Point;
using geometry::Segment;

// The StrokeStyle's own default, taken by a NaN miter limit.
constexpr double kDefaultMiterLimit = 10.0;

geometry::Join raster_join(LineJoin join) {
  switch (join) {
    case LineJoin::Miter:
      return geometry::Join::Miter;
    case LineJoin::Round:
      return geometry::Join::Round;
    case LineJoin::Bevel:
      return geometry::Join::Bevel;
  }
  // A value that matches no case falls back to a miter join rather than running off the end of the
  // function.
  return geometry::Join::Miter;
}

geometry::Cap raster_cap(LineCap cap) {
  switch (cap) {
    case LineCap::Butt:
      return geometry::Cap::Butt;
    case LineCap::Round:
      return geometry::Cap::Round;
    case LineCap::Square:
      return geometry::Cap::Square;
  }
  return geometry::Cap::Butt;
}

// The length of the path's control polygons: a cheap upper bound of its arc length.
double control_polygon_length(const Path& path) {
  double total = 0.0;
  geometry::for_each_segment(path, [&](const Segment& s) {
    for (int i = 0; i < s.order(); ++i) total += geometry::distance(s.p[i], s.p[i + 1]);
  });
  return total;
}

// One ten-thousandth of the larger box side, kept within 1e-4..0.05, then at most a twentieth of
// the width. A 200 unit path gives 0.02, but a stroke 0.1 wide lowers that to 0.005. The last max
// keeps the result above zero for hairlines, since variable_width_body divides by it. A box of no
// extent or of infinite size starts from 0.01.
double outline_tolerance(const Path& path, double width) {
  const geometry::Rect box = geometry::bounding_box(path);
  const double size = std::max(box.width(), box.height());
  const double base =
      size > 0.0 && std::isfinite(size) ? std::clamp(size * 1e-4, 1e-4, 0.05) : 0.01;
  return std::max(std::min(base, 0.05 * width), 1e-4);
}

// Looks at the last element alone, so a subpath that goes on with a line after its close counts as
// open.
bool ends_closed(const Path& subpath) {
  return !subpath.empty() && subpath.elements().back().kind == PathElement::Kind::Close;
}

// A profile whose factors all lie within 1e-9 of 1 takes the plain stroker route. A NaN factor
// fails the comparison and does not count as varying; an infinite one does count, but WidthProfile
// then drops it.
bool varies_in_width(const StrokeStyle& style) {
  if (!style.width_profile) return false;
  return std::any_of(style.width_profile->begin(), style.width_profile->end(),
                     [](const auto& entry) { return std::abs(entry.second - 1.0) >= 1e-9; });
}

// The width factor along a subpath, from the usable profile entries sorted by position.
class WidthProfile {
 public:
  explicit WidthProfile(const std::vector<std::pair<double, double>>& entries) {
    for (const auto& e : entries)
      if (std::isfinite(e.first) && std::isfinite(e.second)) entries_.push_back(e);
    // The sort is stable so that entries sharing a position keep their given order. Such a pair
    // makes a step: at the position itself the first one's factor holds, and just beyond it
    // interpolation starts from the last one.
    std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
      return total_order_less(a.first, b.first);
    });
  }

  // Linear between neighbouring entries and constant outside them. With entries (0, 1) and (0.5,
  // 3), f = 0.25 gives w = 0.5 and a factor of 2, and f = 0.8 gives 3. With no usable entry the
  // factor is 1, and a negative result becomes 0, so the two sides never swap.
  double at(double f) const {
    if (entries_.empty()) return 1.0;
    const double g = std::min(f, 1.0);
    double factor = entries_.back().second;
    if (g <= entries_.front().first) {
      factor = entries_.front().second;
    } else {
      for (std::size_t i = 1; i < entries_.size(); ++i) {
        if (entries_[i].first >= g) {
          const auto& [p0, f0] = entries_[i - 1];
          const auto& [p1, f1] = entries_[i];
          const double w = p1 == p0 ? 1.0 : (g - p0) / (p1 - p0);
          factor = f0 + (f1 - f0) * w;
          break;
        }
      }
    }
    return std::max(factor, 0.0);
  }

 private:
  std::vector<std::pair<double, double>> entries_;
};

// Two sides sampled along each subpath at even arc-length steps, offset by the profile's
// width, as closed polygons; united, then refitted with curves.
Path variable_width_body(const std::vector<Path>& subpaths, const StrokeStyle& style, double w,
                         double tol) {
  // The profile must be present; outline_stroke calls this only after varies_in_width has found
  // one.
  const WidthProfile profile(*style.width_profile);
  const double accuracy = 0.1 * tol;
  Path polygons;
  std::vector<Segment> segs;
  std::vector<double> ends;  // cumulative length at the end of each segment
  std::vector<Point> left, right;
  for (const Path& subpath : subpaths) {
    segs.clear();
    geometry::for_each_segment(subpath, [&](const Segment& s) { segs.push_back(s); });
    if (segs.empty()) continue;
    ends.clear();
    double total = 0.0;
    for (const Segment& s : segs) ends.push_back(total += s.arc_length(accuracy));
    // Written as a negation so that a NaN length is skipped too. The sampling below divides by
    // this total.
    if (!(total > 1e-9)) continue;
    // One step per 20 tolerances of length: 100 units at a tolerance of 0.01 make 500 steps. The
    // clamp to 16..4096 happens on the double, because converting an out-of-range double to int is
    // undefined.
    const double wanted = std::ceil(total / (20.0 * tol));
    const int n =
        static_cast<int>(std::clamp(std::isfinite(wanted) ? wanted : 4096.0, 16.0, 4096.0));
    left.clear();
    right.clear();
    // The segment index only moves forward, since s grows with j, so the whole subpath is sampled
    // in one pass over its segments.
    std::size_t k = 0;
    for (int j = 0; j <= n; ++j) {
      const double s = total * j / n;
      while (k + 1 < segs.size() && s > ends[k]) ++k;
      const Segment& seg = segs[k];
      const double before = k == 0 ? 0.0 : ends[k - 1];
      const double len = ends[k] - before;
      // A segment without length is sampled at its start instead of dividing by zero, and the
      // clamp absorbs rounding at the segment's ends.
      const double fraction = len > 0.0 ? std::clamp((s - before) / len, 0.0, 1.0) : 0.0;
      const double u = seg.parameter_at_length(fraction * len, accuracy);
      const Point p = seg.eval(u);
      const Point tangent = unit_tangent(seg, u);
      const double h = profile.at(s / total) * w * 0.5;
      const Point normal = geometry::perpendicular(tangent);
      left.push_back(p + normal * h);
      right.push_back(p - normal * h);
    }
    auto add_polygon = [&](auto first, auto last, bool close) {
      polygons.move_to(*first);
      for (++first; first != last; ++first) polygons.line_to(*first);
      if (close) polygons.close();
    };
    // The two sides of a closed subpath become separate contours running opposite ways, so their
    // windings cancel inside the inner one and the non-zero fill leaves just the band between
    // them.
    if (ends_closed(subpath)) {
      add_polygon(left.begin(), left.end(), true);
      add_polygon(right.rbegin(), right.rend(), true);
    } else {
      // One polygon: along the left side and back along the right, so the ends are cut square.
      add_polygon(left.begin(), left.end(), false);
      for (auto it = right.rbegin(); it != right.rend(); ++it) polygons.line_to(*it);
      polygons.close();
    }
  }
  const FilledPath input[] = {{std::move(polygons), FillRule::NonZero}};
  return geometry::simplify(combine_paths(PathOp::Union, input), tol);
}

}  // namespace

RasterStroke to_raster_stroke(const StrokeStyle& style, const Path& path) {
  RasterStroke out;
  out.width = style.width > 0.0 ? style.width : 0.0;
  out.join = raster_join(style.join);
  out.start_cap = out.end_cap = raster_cap(style.cap);
  // NaN is tested first because std::clamp cannot bring it into range.
  out.miter_limit = std::isnan(style.miter_limit) ? kDefaultMiterLimit
                                                  : std::clamp(style.miter_limit, 1.0, 500.0);
  out.dash_offset = 0.0;
  const std::vector<double>& dashes = style.dashes;
  if (dashes.empty()) return out;
  double sum = 0.0;
  for (double d : dashes) {
    // A negative zero is a zero: only lengths below zero are refused.
    if (!std::isfinite(d) || d < 0.0) return out;
    sum += d;
  }
  // The pattern must be longer than a thousandth of the width, taken as at least 0.001: a width of
  // 10 needs a sum above 0.01. This also turns away a pattern of zeros, which would make the
  // division below meaningless.
  if (!(sum > std::max(out.width, 0.001) * 0.001)) return out;
  out.dashes = dashes;
  // Doubling an odd list keeps dashes and gaps alternating across repeats: 5, 3, 2 becomes 5, 3,
  // 2, 5, 3, 2. The copy reads from the style's list, since a vector may not insert a range of
  // itself.
  if (dashes.size() % 2 == 1) out.dashes.insert(out.dashes.end(), dashes.begin(), dashes.end());
  // An offset at infinity places no dash anywhere; it is read as the default 0.
  out.dash_offset = std::isfinite(style.dash_offset) ? style.dash_offset : 0.0;

  // The size ratio is 1 or 2. Three entries summing to 10 give a pattern of 20, so a path of
  // length 1000 has 50 repeats of 6 entries, counted as 300 against the limit, gaps included.
  const double pattern = sum * static_cast<double>(out.dashes.size() / dashes.size());
  const double repeats = control_polygon_length(path) / pattern;
  if (!std::isfinite(repeats) || repeats * static_cast<double>(out.dashes.size()) > kMaxDashes) {
    out.dashes.clear();
    out.dash_offset = 0.0;
  }
  return out;
}

Path outline_stroke(const Path& path, FillRule fill_rule, const StrokeStyle& style) {
  std::optional<Path> clean = sanitize_path(path);
  if (!clean || !(style.width > 0.0) || !std::isfinite(style.width) || clean->empty()) return {};
  const double tol = outline_tolerance(*clean, style.width);

  const std::vector<Path> subpaths = split_subpaths(*clean);
  // One open subpath has no inside to cut against, so it makes the whole path fall back to a
  // centred stroke.
  const bool all_closed = std::all_of(subpaths.begin(), subpaths.end(), ends_closed);
  const StrokeAlignment alignment = all_closed ? style.alignment : StrokeAlignment::Center;
  const bool offset = alignment == StrokeAlignment::Inside || alignment == StrokeAlignment::Outside;
  // Half of a centred stroke lies on the side that the cut removes, so it starts twice as wide to
  // leave the full width on the other.
  const double w = offset ? 2.0 * style.width : style.width;

  Path outline;
  if (varies_in_width(style)) {
    outline = variable_width_body(subpaths, style, w, tol);
  } else {
    // The width is replaced after the dash checks, which therefore measure the pattern against the
    // style's own width.
    RasterStroke settings = to_raster_stroke(style, *clean);
    settings.width = w;
    outline = geometry::stroke(*clean, settings, tol);
  }

  std::vector<FilledPath> list;
  list.push_back({std::move(outline), FillRule::NonZero});
  if (offset) {
    // The stroke of double width cut to the path's own area, or to everything outside it.
    list.push_back({*clean, fill_rule});
    // FirstMinusRest depends on the list order: the stroke comes first and the path's area is
    // taken from it.
    const PathOp op =
        alignment == StrokeAlignment::Inside ? PathOp::Intersect : PathOp::FirstMinusRest;
    Path cut = combine_paths(op, list);
    list.clear();
    list.push_back({std::move(cut), FillRule::NonZero});
  }

  std::vector<Segment> segs;
  for (const Path& subpath : subpaths) {
    if (ends_closed(subpath)) continue;
    segs.clear();
    geometry::for_each_segment(subpath, [&](const Segment& s) { segs.push_back(s); });
    if (segs.empty()) continue;
    if (style.start_marker) {
      const Segment& first = segs.front();
      // The tangent is negated so that the start marker points away from the path, as the end
      // marker does.
      list.push_back(
          {marker_path(first.start(), -unit_tangent(first, 0.0), *style.start_marker, style.width),
           FillRule::NonZero});
    }
    if (style.end_marker) {
      const Segment& last = segs.back();
      list.push_back(
          {marker_path(last.end(), unit_tangent(last, 1.0), *style.end_marker, style.width),
           FillRule::NonZero});
    }
  }

  // An aligned stroke has already come out of combine_paths and gains no markers, so a second
  // union is not needed.
  if (list.size() == 1 && offset) return std::move(list.front().path);
  // The union also merges the places where the stroker's outline overlaps itself.
  return combine_paths(PathOp::Union, list);
}

// The derivative vanishes at the start of a cubic whose first control point sits on its start
// point, for example; the chord then stands in for it. Callers always get a usable direction, even
// from a single point.
Point unit_tangent(const Segment& segment, double t) {
  const Point d = segment.derivative(t);
  const double len = geometry::length(d);
  if (len > 1e-12) return d / len;
  const Point chord = segment.end() - segment.start();
  const double chord_len = geometry::length(chord);
  if (chord_len > 1e-12) return chord / chord_len;
  return {1.0, 0.0};
}

// Shapes are laid out with the marked point at the origin and x running along the direction, then
// mapped into place. A width of 2 and a size of 1 give t = 2 and l = 6, so a triangle has its
// base, 6 wide, on the point and its tip 6 ahead of it.
Path marker_path(Point point, Point direction, const Marker& marker, double width) {
  // NaNs take the defaults: a size of 1 and, for the width, nothing to widen the marker.
  if (std::isnan(width)) width = 0.0;
  const double size = std::isnan(marker.size) ? 1.0 : std::clamp(marker.size, 0.1, 20.0);
  const double t = std::max(width, 0.5);
  const double l = 3.0 * t * size;
  const double theta = std::atan2(direction.y, direction.x);
  const double c = std::cos(theta), s = std::sin(theta);
  const geometry::Affine frame{c, s, -s, c, point.x, point.y};

  Path local;
  auto polygon = [&](std::initializer_list<Point> points) {
    bool first = true;
    for (Point p : points) {
      if (first)
        local.move_to(p);
      else
        local.line_to(p);
      first = false;
    }
    local.close();
  };
  switch (marker.kind) {
    case MarkerKind::Triangle:
      polygon({{l, 0.0}, {0.0, -l / 2}, {0.0, l / 2}});
      break;
    case MarkerKind::OpenArrow:
      // A chevron: the outer corners run tip to tail, and the inner notch lies 1.8 t behind the
      // tip. With t = 2 and l = 6 the notch is at x = 2.4 and the arms end between 1 and 3 either
      // side of the axis.
      polygon({{l, 0.0},
               {0.0, -l / 2},
               {0.0, -l / 2 + t},
               {l - 1.8 * t, 0.0},
               {0.0, l / 2 - t},
               {0.0, l / 2}});
      break;
    case MarkerKind::Circle:
      // The centre lies one radius ahead, so the circle touches the marked point instead of
      // covering it.
      local = geometry::circle_path({0.4 * l, 0.0}, 0.4 * l, 0.01);
      break;
    case MarkerKind::Square:
      polygon({{0.0, -0.4 * l}, {0.8 * l, -0.4 * l}, {0.8 * l, 0.4 * l}, {0.0, 0.4 * l}});
      break;
    case MarkerKind::Bar:
      // The bar is as thick as the stroke itself, not widened to 0.5.
      polygon({{-width / 2, -l / 2}, {width / 2, -l / 2}, {width / 2, l / 2}, {-width / 2, l / 2}});
      break;
    case MarkerKind::Diamond:
      polygon({{l, 0.0}, {l / 2, -0.4 * l}, {0.0, 0.0}, {l / 2, 0.4 * l}});
      break;
  }
  local.transform(frame);
  return local;
}

}  // namespace document
