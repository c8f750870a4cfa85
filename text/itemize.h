// Itemisation: a TextStyle's text into shaped runs in logical order. Bidi levels (UAX #9), grapheme
// clusters (UAX #29), a font per cluster (the span's own, else a fallback remembered by the
// registry for its whole life; only faces the registry can draw, see GlyphUse), items of one span,
// font, script, level and small-caps treatment, each shaped by shape_run, and the advance prefix
// that makes the width of any cluster range a subtraction. Never fails: what finds no font is left
// out of the runs. Uses the registry exclusively; the Unicode segmenters are process-wide and
// cloned per use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/font_registry.h"
#include "text/records.h"
#include "text/shape_run.h"

namespace text {

struct ShapedText {
  std::string text;                   // a copy of the style's text
  std::vector<TextSpan> spans;        // collect_spans of the style
  std::vector<ShapedRun> runs;        // one per item with a font, in text order
  std::vector<float> advance_prefix;  // text length + 1 entries: advance before each byte offset
  std::uint8_t base_level = 0;        // of the first paragraph
};

ShapedText itemize_text(const TextStyle& style, FontRegistry& registry);

// The style's spans repaired: ends moved forward out of characters, spans that end at or before
// the previous end dropped (an empty text keeps its first span), the last reaching the text's
// end; the default span over the whole text when none is left.
std::vector<TextSpan> collect_spans(const TextStyle& style);

// Extended grapheme cluster boundaries, ascending, from 0 to the text's length ([0] when empty).
std::vector<std::uint64_t> grapheme_boundaries(std::string_view text);

// The embedding level of every byte: ICU's UAX #9 levels, with the characters rule X9 removes
// taking the level of the byte before them (the paragraph's level at its start).
struct BidiLevels {
  std::vector<std::uint8_t> levels;  // one per byte
  std::uint8_t base_level = 0;       // of the first paragraph
};
BidiLevels bidi_levels(std::string_view text, BaseDirection direction);

// Whether a cluster (its characters, in order) is shown as emoji.
bool is_emoji_cluster(std::u32string_view cluster);

// The ISO 15924 tag of a character's Script property ("Zzzz" when ICU has none).
Tag script_tag(char32_t c);

}  // namespace text
