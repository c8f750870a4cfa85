// Run shaping: a byte range of a text, shaped in a face with OpenType features by HarfBuzz,
// returned as glyphs in points tied to byte offsets of the text. Reads the text and the face
// only; an engine failure yields no glyphs, never an error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/font_instance.h"
#include "text/tag.h"

namespace text {

struct FeatureSetting {
  static constexpr std::uint32_t whole_text_end = 0xFFFFFFFF;
  Tag tag = 0;
  std::uint32_t value = 0;
  std::uint32_t start = 0;
  std::uint32_t end = whole_text_end;
  friend bool operator==(const FeatureSetting&, const FeatureSetting&) = default;
};

struct ShapeOptions {
  std::vector<FeatureSetting> features;  // in order, on top of the engine's defaults
  std::optional<std::string> language;   // BCP 47
  Tag script = 0;                        // ISO 15924; 0 leaves it to the engine
  float scale = 1.0f;                    // size in points / units per em
  float horizontal_scale = 1.0f;         // applied to advances and x offsets
  float letter_spacing = 0.0f;           // points after each cluster
  bool uppercase = false;                // shape the uppercase form of the text
};

struct ShapedGlyph {
  std::uint64_t text_position = 0;  // byte offset of the first character of the glyph's cluster
  std::uint32_t glyph_id = 0;
  float advance = 0.0f;  // points
  float x_offset = 0.0f;
  float y_offset = 0.0f;         // y downwards
  bool unsafe_to_break = false;  // the text may not be cut before this glyph unshaped
};

// Shapes text[start, end) (character boundaries, start <= end <= text.size()) in the face, with
// up to 16 characters of context on each side, right to left for an odd bidi level. Glyphs come
// in the engine's output order (visual order for right to left).
std::vector<ShapedGlyph> shape_range(std::string_view text, std::size_t start, std::size_t end,
                                     const VariedFace& face, const ShapeOptions& options,
                                     std::uint8_t bidi_level, float size);

// The uppercase form of a text with, for each of its bytes, the byte offset of the character it
// came from. Turkish and Azerbaijani (language subtag "tr" or "az") uppercase i to U+0130.
struct UppercaseText {
  std::string text;
  std::vector<std::uint64_t> origin;
};
UppercaseText uppercase_text(std::string_view text, const std::optional<std::string>& language);

// Whether the character is drawn with no advance (line breaks, soft hyphen, zero-width ones).
bool is_invisible_char(char32_t c);

}  // namespace text
