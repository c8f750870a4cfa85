// The drawing steps of the renderer for a node's own content: paths with their fills and
// strokes, text through the text renderer, embedded images, masks and the thin outlines of
// outline mode. Each leaves the raster's blend mode normal and its paint transform the identity.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "document/node.h"
#include "document/renderer/render_state.h"
#include "geometry/affine.h"
#include "geometry/path.h"

namespace document {

// Paths of at least this many elements that cover at most 16 × 16 device pixels are drawn as
// their flattening at a quarter pixel.
inline constexpr std::size_t kFlattenElements = 200;

// Fills and strokes the path with each style in order.
void draw_path(RenderState& state, const geometry::Path& path, FillRule fill_rule,
               std::span<const Style> styles, const geometry::Affine& transform);
// The glyphs of a text node, or in outline mode without a text renderer its placeholder box.
void draw_text(RenderState& state, const NodeKind::Text& text, const geometry::Affine& transform);
// The image stretched onto its rectangle, or the grey placeholder when it has no pixels.
void draw_image(RenderState& state, const NodeKind::Image& image,
                const geometry::Affine& transform);
// The mask's coverage, one byte per target pixel; nothing when the mask budget or the nesting
// depth is exhausted.
std::optional<std::vector<std::uint8_t>> render_mask(RenderState& state, const NodeMask& mask,
                                                     const geometry::Affine& transform,
                                                     std::uint32_t depth);
// Strokes a path given in device pixels as a thin dark outline.
void draw_outline(RenderState& state, const geometry::Path& device_path);

// The box of the rectangle's four corners mapped by the transform.
geometry::Rect mapped_box(const geometry::Rect& r, const geometry::Affine& m);

// The flattening draw_path draws instead of the path, when it does.
std::optional<geometry::Path> small_path_flattening(const geometry::Path& path,
                                                    const geometry::Affine& transform);

}  // namespace document
