/*
 * Chooses what the raster paints with for a fill or stroke: apply_paint looks at the kind of paint
 * and sets a colour, a gradient or an image, together with the transform that places it. Freeform
 * gradients and patterns are first turned into pixels, a freeform by sampling and a pattern by
 * rendering its nodes in a nested state. Pattern tiles and their costs are kept in the render's
 * budget, so later uses of the same size reuse a tile. The caller should paint only after a true
 * result, since on false the raster may still hold the previous paint.
 */
#include "document/renderer/apply_paint.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "document/total_order.h"

namespace document {
namespace {

using geometry::Affine;
using geometry::Path;
using geometry::Point;
using geometry::Rect;

// Pattern tile pixels one render may draw.
constexpr std::uint64_t kMaxPatternPixels = 1ull << 26;

// ⌈v⌉ within lo..hi; a NaN is the smallest size.
std::uint16_t pixel_side(double v, double lo, double hi) {
  // std::clamp would hand a NaN through, and casting that to an integer is undefined. Infinity is
  // clamped to hi, and 12.2 becomes 13.
  if (std::isnan(v)) return static_cast<std::uint16_t>(lo);
  return static_cast<std::uint16_t>(std::clamp(std::ceil(v), lo, hi));
}

// One scale for both directions: stretching by 4 in x and 1 in y gives 2. A mirrored transform
// counts as positive and a collapsed one gives 0.
double area_scale(const Affine& m) {
  return std::sqrt(std::abs(m.determinant()));
}

std::uint8_t channel_byte(double c) {
  if (!(c >= 0.0)) return 0;  // negative or NaN
  if (c > 1.0) return 255;
  return static_cast<std::uint8_t>(std::clamp(std::round(c * 255.0), 0.0, 255.0));
}

Color average(Color a, Color b) {
  return {(a.r + b.r) * 0.5f, (a.g + b.g) * 0.5f, (a.b + b.b) * 0.5f, (a.a + b.a) * 0.5f};
}

bool apply_freeform(RenderState& state, const Paint::Freeform& freeform, float opacity,
                    const Path& path, const Affine& world) {
  if (freeform.points.empty() || path.empty()) return false;
  const Rect box = geometry::control_box(path);
  const double w = box.width(), h = box.height();
  // A level or upright straight line has a box without area and is refused here, as is a NaN side;
  // the divisions below need sides above 0.
  if (!(w > 0.0) || !(h > 0.0)) return false;
  const auto [pw, ph] = freeform_raster_size(box, world);
  const std::vector<std::uint8_t> rgba = freeform_raster(freeform, box, pw, ph);
  const ImageSurface surface(premultiplied_pixmap(pw, ph, rgba));
  // Pad carries the edge pixels outwards, which matters for a stroke whose ink reaches beyond the
  // box of its path.
  state.raster.set_image(surface, std::min(opacity, 1.0f), ImageExtend::Pad);
  // Read from right to left: raster pixels are stretched to the box's size, then moved to its
  // corner. With a box 200 wide at x0 = 50 and 100 pixels, pixel edge 100 goes to 200 and then to
  // 250.
  state.raster.set_paint_transform(Affine::translate(box.x0, box.y0) *
                                   Affine::scale(w / pw, h / ph));
  return true;
}

bool apply_pattern(RenderState& state, const Paint::Pattern& pattern, float opacity,
                   const Affine& world) {
  const Document& document = *state.document;
  const auto it =
      std::find_if(document.patterns.begin(), document.patterns.end(),
                   [&](const Shared<Definition>& d) { return d->id == pattern.pattern; });
  if (it == document.patterns.end()) return false;
  const Definition& def = **it;
  // The bounds may have their corners in either order, so sizes are taken as absolute values and
  // the origin as the smaller coordinates.
  const double w = std::abs(def.bounds.x1 - def.bounds.x0),
               h = std::abs(def.bounds.y1 - def.bounds.y0);
  const double mx = std::min(def.bounds.x0, def.bounds.x1),
               my = std::min(def.bounds.y0, def.bounds.y1);
  if (!(w > 1e-9) || !(h > 1e-9) || !std::isfinite(w) || !std::isfinite(h)) return false;

  const double s = area_scale(world * pattern.transform);
  // The tile gets the resolution it is seen at: at scale 2 a pattern 10.3 wide gets 21 pixels.
  const std::uint16_t tw = pixel_side(s * w, 1.0, 2048.0), th = pixel_side(s * h, 1.0, 2048.0);
  // Fits one period to a whole number of pixels, here 21 / 10.3 per unit, so that repeats meet
  // without a gap. The paint transform undoes this and then applies the pattern's own transform.
  const Affine tile_transform = Affine::scale(tw / w, th / h) * Affine::translate(-mx, -my);
  const Affine paint_transform =
      pattern.transform * Affine::translate(mx, my) * Affine::scale(w / tw, h / th);

  // Opacity and position are not in the key because they are applied when the tile is used; fills
  // that differ just in these share a tile.
  const PatternKey key{pattern.pattern, tw, th};
  PatternTile tile;
  if (const PatternTile* cached = pattern_cache_get(state.budget(), key)) {
    tile = *cached;
  } else {
    // Costs are charged on a cache miss and before the rendering they limit. Saturating sums
    // cannot wrap round to a small number and slip under the limit. Sixteen tiles of 2048 by 2048
    // exactly reach the pixel limit, and a seventeenth is refused.
    state.instances() = saturating_add(state.instances(), def.children.size());
    if (state.instances() > kMaxInstancedNodes) return false;
    RenderBudget& budget = state.budget();
    budget.pattern_pixels = saturating_add(budget.pattern_pixels, std::uint64_t{tw} * th);
    if (budget.pattern_pixels > kMaxPatternPixels) return false;
    RenderOptions options = state.options;
    // Without a background, the parts of the tile that no child covers stay transparent.
    options.background.reset();
    std::optional<RenderState> nested =
        nested_render_context(state, tw, th, tile_transform, std::move(options));
    // A tile enters the cache after it is rendered, so a pattern painted with itself finds no
    // entry; the budget checks and this refusal end such a recursion.
    if (!nested) return false;
    for (const NodeRef& child : def.children) render_node(*nested, *child, tile_transform, 1);
    auto pixmap = std::make_shared<const Pixmap>(finish_render(std::move(*nested)));
    // The tile holds the pixmap next to the surface made from it, so the pixels live as long as
    // the tile.
    tile = PatternTile{pixmap, ImageSurface(*pixmap)};
    pattern_cache_insert(state.budget(), key, tile);
  }
  state.raster.set_image(tile.surface, std::min(opacity, 1.0f), ImageExtend::Repeat);
  state.raster.set_paint_transform(paint_transform);
  return true;
}

}  // namespace

std::vector<std::pair<float, Color>> gradient_stop_list(std::span<const GradientStop> stops,
                                                        float opacity) {
  std::vector<GradientStop> sorted(stops.begin(), stops.end());
  // A NaN offset takes the field's default, 0.
  for (GradientStop& s : sorted)
    s.offset = std::isnan(s.offset) ? 0.0f : std::clamp(s.offset, 0.0f, 1.0f);
  if (sorted.size() >= 2)
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const GradientStop& a, const GradientStop& b) {
                       return total_order_less(a.offset, b.offset);
                     });
  std::vector<std::pair<float, Color>> out;
  out.reserve(sorted.size() * 2);
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    out.emplace_back(sorted[i].offset, sorted[i].color);
    // The last stop has no successor, so its midpoint is unused, and a NaN midpoint adds no stop.
    // For offsets 0.2 and 0.6 with midpoint 0.25 the extra stop is at 0.2 + 0.4 * 0.25 = 0.3. The
    // clamp keeps it off its neighbours.
    if (i + 1 < sorted.size() && std::abs(sorted[i].midpoint - 0.5f) > 0.001f) {
      const float span = sorted[i + 1].offset - sorted[i].offset;
      out.emplace_back(sorted[i].offset + span * std::clamp(sorted[i].midpoint, 0.05f, 0.95f),
                       average(sorted[i].color, sorted[i + 1].color));
    }
  }
  if (out.empty()) out.emplace_back(0.0f, Color{0.0f, 0.0f, 0.0f, 1.0f});
  // Fading comes last, so added stops are faded once like the others, and so is the default black.
  for (auto& stop : out) stop.second.a = std::clamp(stop.second.a * opacity, 0.0f, 1.0f);
  return out;
}

std::pair<std::uint16_t, std::uint16_t> freeform_raster_size(const Rect& box, const Affine& world) {
  // At scale 2, a box of 100 by 400 gives 200 by 512 pixels, the height being cut from 800.
  const double s = area_scale(world);
  return {pixel_side(s * box.width(), 2.0, 512.0), pixel_side(s * box.height(), 2.0, 512.0)};
}

std::vector<std::uint8_t> freeform_raster(const Paint::Freeform& freeform, const Rect& box,
                                          std::uint16_t width, std::uint16_t height) {
  std::vector<std::uint8_t> out(std::size_t{width} * height * 4);
  const double w = box.width(), h = box.height();
  // The added 0.25 lets a point of spread 0 still count. A NaN spread passes through the clamp and
  // is replaced by 0.25 where the weight is used.
  std::vector<double> weights(freeform.points.size());
  for (std::size_t k = 0; k < freeform.points.size(); ++k)
    weights[k] = std::clamp(freeform.points[k].spread, 0.0, 4.0) + 0.25;
  for (std::uint16_t j = 0; j < height; ++j) {
    const double y = box.y0 + (j + 0.5) * h / height;
    for (std::uint16_t i = 0; i < width; ++i) {
      const double x = box.x0 + (i + 0.5) * w / width;
      double r = 0.0, g = 0.0, b = 0.0, a = 0.0, total = 0.0;
      const Color* exact = nullptr;
      for (std::size_t k = 0; k < freeform.points.size(); ++k) {
        const ColorPoint& p = freeform.points[k];
        const double dx = p.x - x, dy = p.y - y;
        const double d2 = dx * dx + dy * dy;
        // A pixel centre on a point takes that point's colour, as the division below would be by
        // about zero. The first such point in the list wins.
        if (d2 < 1e-12) {
          exact = &p.color;
          break;
        }
        // Two points of spread 0 at distances 1 and 2 weigh 0.25 and 0.0625, so the colour is 80%
        // the nearer and 20% the farther.
        const double weight = (std::isnan(weights[k]) ? 0.25 : weights[k]) / d2;
        r += p.color.r * weight;
        g += p.color.g * weight;
        b += p.color.b * weight;
        a += p.color.a * weight;
        total += weight;
      }
      std::uint8_t* o = out.data() + (std::size_t{j} * width + i) * 4;
      if (exact) {
        o[0] = channel_byte(exact->r);
        o[1] = channel_byte(exact->g);
        o[2] = channel_byte(exact->b);
        o[3] = channel_byte(exact->a);
      } else if (total > 0.0) {
        o[0] = channel_byte(r / total);
        o[1] = channel_byte(g / total);
        o[2] = channel_byte(b / total);
        o[3] = channel_byte(a / total);
      }
    }
  }
  return out;
}

bool apply_paint(RenderState& state, const Paint& paint, float opacity, const Path& path,
                 const Affine& world) {
  // `opacity <= 0` is false for a NaN, which then draws as the field's default: opaque.
  if (std::isnan(opacity)) opacity = 1.0f;
  if (opacity <= 0.0f) return false;
  Raster& raster = state.raster;
  if (const auto* solid = std::get_if<Paint::Solid>(&paint.value)) {
    Color c = solid->color;
    c.a = std::clamp(c.a * opacity, 0.0f, 1.0f);
    raster.set_solid(c);
    // Clears the transform a previous gradient or image may have left.
    raster.set_paint_transform(Affine::identity());
    return true;
  }
  if (const auto* g = std::get_if<Paint::Gradient>(&paint.value)) {
    RasterGradient rg;
    rg.radial = g->radial;
    rg.start = g->start;
    rg.end = g->end;
    // Without a focal point the gradient is focused on its start. The radius is the distance from
    // start to end, so (0, 0) to (3, 4) gives 5.
    rg.focal = g->focal.value_or(g->start);
    rg.radius = static_cast<float>(geometry::distance(g->end, g->start));
    rg.stops = gradient_stop_list(g->stops, opacity);
    rg.extend = g->extend;
    raster.set_gradient(rg);
    raster.set_paint_transform(g->transform);
    return true;
  }
  if (const auto* f = std::get_if<Paint::Freeform>(&paint.value))
    return apply_freeform(state, *f, opacity, path, world);
  // std::get throws for another kind, so a new kind of paint needs its own branch above.
  return apply_pattern(state, std::get<Paint::Pattern>(paint.value), opacity, world);
}

}  // namespace document
