// Shaping one item of text: the span's size and baseline for superscript and subscript,
// small capitals, the feature list, a variation instance, horizontal scale, tracking and
// optical kerning, around shape_range. Reads the span and the font; never fails.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "text/font_instance.h"
#include "text/records.h"
#include "text/shape.h"

namespace text {

// A run of text in one span, one font, one script and one bidi level.
struct TextItem {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::uint64_t span_index = 0;
  FontInstanceRef font;  // null when no font was found
  Tag script = 0;
  std::uint8_t level = 0;  // odd: right to left
  bool synthetic_small_caps = false;
};

// Whether a font (blob id, face index) has working small capitals; missing counts as without.
using SmallCapsSupport = std::map<std::pair<std::uint64_t, std::uint32_t>, bool>;

struct ShapedRun {
  VariedFaceRef face;  // the face that was shaped
  std::vector<ShapedGlyph> glyphs;
  ShapeOptions options;  // exactly as given to shape_range
  FontInstanceRef font;  // the item's font or the variation instance made for it
  std::uint64_t start = 0, end = 0;
  std::uint64_t span_index = 0;
  float size = 0.0f;             // effective size in points
  float baseline_offset = 0.0f;  // y downwards
  float horizontal_scale = 1.0f;
  std::uint8_t bidi_level = 0;
};

// Shapes text[start, end) of the item in its font (which must be present) with the span's
// settings.
ShapedRun shape_run(std::string_view text, std::uint64_t start, std::uint64_t end,
                    const FontInstanceRef& font, const TextSpan& span, const TextItem& item,
                    const SmallCapsSupport& small_caps);

// A glyph's ink box in font units; none for a glyph without outline.
struct GlyphBounds {
  float x_min = 0.0f;
  float y_max = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};
std::optional<GlyphBounds> glyph_bounds(const VariedFace& face, std::uint32_t glyph);

// The identity of a variation instance: the font's blob id folded with each setting, in order.
std::uint64_t derive_blob_id(std::uint64_t blob_id, std::span<const SpanVariation> variations);

}  // namespace text
