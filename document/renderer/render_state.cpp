/*
 * Draws a node tree onto a raster target by recursive descent. render_node combines transforms on
 * the way down, leaves out nodes that are hidden, too deep or too large, opens a layer where
 * opacity, blending, a mask or the group asks for one, and passes the content on by its kind;
 * children come back to it one depth further. A nested state has its own target but shares the
 * parent's instance count and budget, so those limits hold for the render as a whole.
 */
#include "document/renderer/render_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "document/node_outline.h"
#include "document/renderer/draw.h"

namespace document {
namespace {

using geometry::Affine;
using geometry::Path;
using geometry::Point;
using geometry::Rect;

// Device boxes larger than this are not drawn: coordinates that large are not a drawing.
constexpr double kMaxDeviceSize = 1e8;

// How far strokes may reach beyond a path's points, in the path's units.
double stroke_margin(std::span<const Style> styles) {
  double largest = 0.0;
  for (const Style& style : styles) {
    const auto* s = std::get_if<StrokeStyle>(&style);
    if (!s || !s->enabled) continue;
    double w = s->width > 0.0 ? s->width : 0.0;
    if (s->width_profile && !s->width_profile->empty()) {
      // Starting at 1 means a profile can widen the margin but never narrow it.
      double factor = 1.0;
      for (const auto& entry : *s->width_profile)
        factor = std::max(factor, entry.second);  // NaNs drop out
      w *= factor;
    }
    double extent = s->alignment == StrokeAlignment::Center   ? w / 2
                    : s->alignment == StrokeAlignment::Inside ? 0.0
                                                              : w;
    if (s->start_marker || s->end_marker) extent = std::max(extent, 4.0 * w);
    largest = std::max(largest, extent);
  }
  // A centred stroke of width 10 reaches 5 and gives a margin of 20; with a marker it reaches 40
  // and gives 160.
  return 4.0 * largest;
}

// Whether the grown local box, mapped into device pixels, is too large (or unknown) to draw.
bool culled(const Rect& local, double margin, const Affine& world) {
  const Rect device = mapped_box(
      {local.x0 - margin, local.y0 - margin, local.x1 + margin, local.y1 + margin}, world);
  const double w = device.width() + 2.0, h = device.height() + 2.0;
  // Only the size counts, not where the box lies. A NaN side compares false and leaves the
  // decision to the other side; with two NaN sides nothing is known and the node is left out.
  return w > kMaxDeviceSize || h > kMaxDeviceSize || (std::isnan(w) && std::isnan(h));
}

void draw_children(RenderState& state, const std::vector<NodeRef>& children, const Affine& world,
                   std::uint32_t depth) {
  for (const NodeRef& child : children) render_node(state, *child, world, depth + 1);
}

void draw_clip_group(RenderState& state, const NodeKind::ClipGroup& group, const Affine& world,
                     std::uint32_t depth) {
  const std::optional<Outline> outline = node_outline(*group.clip);
  // Without an outline there is nothing to clip to, so the children are drawn unclipped.
  if (!outline) {
    draw_children(state, group.children, world, depth);
    return;
  }
  if (state.options.outline_mode) {
    draw_children(state, group.children, world, depth);
    render_node(state, *group.clip, world, depth + 1);
    return;
  }
  // push_clip takes the transform and fill rule current at the call, so both are set first. The
  // clip node's own transform applies to the clip path but not to the children.
  state.raster.set_transform(world * group.clip->transform);
  state.raster.set_fill_rule(outline->fill_rule);
  state.raster.push_clip(outline->path);
  draw_children(state, group.children, world, depth);
  state.raster.pop();
}

void draw_instance(RenderState& state, const NodeKind::Instance& instance, const Affine& world,
                   std::uint32_t depth) {
  const auto& symbols = state.document->symbols;
  const auto it = std::find_if(symbols.begin(), symbols.end(), [&](const Shared<Definition>& d) {
    return d->id == instance.symbol;
  });
  if (it == symbols.end()) return;
  // Counted before drawing: from 99,990, a symbol with 20 children makes 100,010 and is left out.
  // Only direct children are added, since instances among them add their own when visited. With
  // kMaxDepth this also bounds a symbol that contains itself.
  state.instances() = saturating_add(state.instances(), (*it)->children.size());
  if (state.instances() > kMaxInstancedNodes) return;
  draw_children(state, (*it)->children, world, depth);
}

}  // namespace

RenderState render_context(const Document& document, RenderOptions options, std::uint16_t width,
                           std::uint16_t height, const Affine& base_transform) {
  return RenderState{Raster(width, height),
                     std::move(options),
                     &document,
                     std::make_shared<RenderShared>(),
                     base_transform,
                     Rect{0.0, 0.0, double(width), double(height)},
                     0,
                     width,
                     height};
}

std::optional<RenderState> nested_render_context(RenderState& parent, std::uint16_t width,
                                                 std::uint16_t height, const Affine& base_transform,
                                                 RenderOptions options) {
  // Levels 0 to 3 may open a nested state, so the deepest one has level 4; callers have to handle
  // the empty result.
  if (parent.level >= kMaxLevel) return std::nullopt;
  return RenderState{Raster(width, height),
                     std::move(options),
                     parent.document,
                     parent.shared,
                     base_transform,
                     Rect{0.0, 0.0, double(width), double(height)},
                     parent.level + 1,
                     width,
                     height};
}

Pixmap finish_render(RenderState&& state) {
  // The pixels are taken first, then this state's hold on the shared budget is dropped. A parent
  // state keeps its own hold, so cached tiles outlive a nested render.
  Pixmap out = std::move(state.raster).finish();
  state.shared.reset();
  return out;
}

const PatternTile* pattern_cache_get(const RenderBudget& budget, const PatternKey& key) {
  const auto it = budget.tiles.find(key);
  // The pointer goes into the map: adding other keys leaves it valid, but inserting the same key
  // again changes the tile behind it.
  return it == budget.tiles.end() ? nullptr : &it->second;
}

void pattern_cache_insert(RenderBudget& budget, const PatternKey& key, PatternTile tile) {
  budget.tiles.insert_or_assign(key, std::move(tile));
}

void render_node(RenderState& state, const Node& node, const Affine& parent, std::uint32_t depth) {
  if (depth > kMaxDepth || !node.visible) return;
  const auto* layer = node.kind.get_if<NodeKind::Layer>();
  if (layer && layer->dimmed && state.options.hide_dimmed) return;
  const Affine world = parent * node.transform;
  const bool outline_mode = state.options.outline_mode;

  // Filled only for a Shape, whose path serves both the size check here and the drawing below, so
  // it is built once.
  std::optional<Path> shape_path;
  if (const auto* p = node.kind.get_if<NodeKind::Path>()) {
    if (culled(geometry::control_box(p->elements), stroke_margin(p->styles), world)) return;
  } else if (const auto* s = node.kind.get_if<NodeKind::Shape>()) {
    shape_path = shape_to_path(s->shape);
    if (culled(geometry::control_box(*shape_path), stroke_margin(s->styles), world)) return;
  } else if (const auto* i = node.kind.get_if<NodeKind::Image>()) {
    if (culled(Rect::from_corners({i->rect.x0, i->rect.y0}, {i->rect.x1, i->rect.y1}), 0.0, world))
      return;
  }

  // A NaN opacity is the field's default, 1: `opacity < 1` is false for it, and Cairo is never
  // handed a NaN.
  float opacity = std::isnan(node.opacity) ? 1.0f : node.opacity;
  if (layer && layer->dimmed && !outline_mode) opacity *= 0.5f;

  std::optional<std::vector<std::uint8_t>> mask;
  if (!outline_mode && node.mask) {
    mask = render_mask(state, *node.mask, world, depth);
    // A mask that could not be made hides the node instead of showing it unmasked. No layer is
    // pushed yet, so returning leaves the stack balanced.
    if (!mask) return;
  }
  const auto* group = node.kind.get_if<NodeKind::Group>();
  // An isolated or knockout group gets its layer even at opacity 1 with normal blending and no
  // mask.
  const bool pushed = !outline_mode && (opacity < 1.0f || node.blend_mode != BlendMode::Normal ||
                                        mask || (group && (group->isolated || group->knockout)));
  if (pushed) {
    state.raster.set_transform(Affine::identity());
    state.raster.push_layer(node.blend_mode, std::clamp(opacity, 0.0f, 1.0f),
                            mask ? std::move(*mask) : std::vector<std::uint8_t>{});
  }

  std::visit(
      [&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<K, NodeKind::Layer> || std::is_same_v<K, NodeKind::Group>) {
          draw_children(state, kind.children, world, depth);
        } else if constexpr (std::is_same_v<K, NodeKind::Path>) {
          draw_path(state, kind.elements, kind.fill_rule, kind.styles, world);
        } else if constexpr (std::is_same_v<K, NodeKind::Shape>) {
          draw_path(state, *shape_path, FillRule::NonZero, kind.styles, world);
        } else if constexpr (std::is_same_v<K, NodeKind::Text>) {
          draw_text(state, kind, world);
        } else if constexpr (std::is_same_v<K, NodeKind::Image>) {
          draw_image(state, kind, world);
        } else if constexpr (std::is_same_v<K, NodeKind::ClipGroup>) {
          draw_clip_group(state, kind, world, depth);
        } else {
          draw_instance(state, kind, world, depth);
        }
      },
      node.kind.value);

  // No return lies between the push and this pop, so the next sibling finds the layer stack as it
  // was.
  if (pushed) state.raster.pop();
}

}  // namespace document
