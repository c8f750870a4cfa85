// The document renderer: a render state over a raster target, the walk over a node tree with
// its transforms, culling, opacity, blend, mask and clip layers, nested renders for masks and
// pattern tiles with the budgets they share, and the finished pixmap. One thread per render.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "document/document.h"
#include "document/renderer/image_cache.h"
#include "document/renderer/pixmap.h"
#include "document/renderer/raster.h"
#include "document/renderer/text_renderer.h"
#include "geometry/affine.h"
#include "geometry/rect.h"

namespace document {

struct RenderOptions {
  std::shared_ptr<const TextRenderer> text_renderer;  // text nodes are outlined through it
  std::shared_ptr<ImageCache> image_cache;            // decoded images across renders
  std::optional<Color> background;  // what the caller filled the target with; never painted here
  bool outline_mode = false;        // thin outlines only: no paints, masks or layers
  bool hide_dimmed = false;         // leave out layers marked dimmed
};

struct PatternKey {
  std::uint64_t pattern = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  friend bool operator==(const PatternKey&, const PatternKey&) = default;
};

struct PatternKeyHash {
  std::size_t operator()(const PatternKey& k) const {
    return std::hash<std::uint64_t>{}(k.pattern * 0x9E3779B97F4A7C15ull ^
                                      (std::uint64_t{k.width} << 16 | k.height));
  }
};

// A drawn pattern tile, with the surface the rasteriser samples it from.
struct PatternTile {
  std::shared_ptr<const Pixmap> pixmap;
  ImageSurface surface;
};

// What one render may spend, shared by all its states.
struct RenderBudget {
  std::unordered_map<PatternKey, PatternTile, PatternKeyHash> tiles;
  std::uint64_t pattern_pixels = 0;  // saturating
  std::uint64_t mask_pixels = 0;     // saturating
};

// Nodes drawn through instances and pattern tiles in one render, at most.
inline constexpr std::uint64_t kMaxInstancedNodes = 100000;
// Nodes deeper than this are not drawn.
inline constexpr std::uint32_t kMaxDepth = 64;
// Nested states stop at this level.
inline constexpr std::uint32_t kMaxLevel = 4;

struct RenderShared {
  std::uint64_t instances = 0;  // saturating
  RenderBudget budget;
};

struct RenderState {
  Raster raster;
  RenderOptions options;
  const Document* document = nullptr;    // borrowed for the whole render
  std::shared_ptr<RenderShared> shared;  // one per render, not synchronised
  geometry::Affine base_transform;
  geometry::Rect viewport;
  std::uint32_t level = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;

  std::uint64_t& instances() { return shared->instances; }
  RenderBudget& budget() { return shared->budget; }
};

// A state for a transparent target of width × height pixels drawing `document`, which must
// outlive it. Opaque black paint, identity transforms, non-zero rule, normal blending, level 0
// and a new budget.
RenderState render_context(const Document& document, RenderOptions options, std::uint16_t width,
                           std::uint16_t height, const geometry::Affine& base_transform);

// Draws a node and everything below it under `parent` (the transform into device pixels) at
// `depth` (0 for top-level nodes). Nodes that cannot be drawn are left out silently.
void render_node(RenderState& state, const Node& node, const geometry::Affine& parent,
                 std::uint32_t depth);

// The pixels drawn; the state is used up.
Pixmap finish_render(RenderState&& state);

// A state for an offscreen target drawing the same document and sharing the parent's instance
// count and budget, one level deeper; nothing once the parent's level is above 3.
std::optional<RenderState> nested_render_context(RenderState& parent, std::uint16_t width,
                                                 std::uint16_t height,
                                                 const geometry::Affine& base_transform,
                                                 RenderOptions options);

const PatternTile* pattern_cache_get(const RenderBudget& budget, const PatternKey& key);
void pattern_cache_insert(RenderBudget& budget, const PatternKey& key, PatternTile tile);

// a + b, held at the largest value instead of wrapping.
constexpr std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  std::uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

}  // namespace document
