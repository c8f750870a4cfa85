// Line assembly: the lines a paragraph's breaker chose, in their final slots, turned into
// LayoutLines. Each line's shaped runs are cut to it, a hyphen is shaped where hyphenation broke
// it, spaces are stretched or shrunk and clusters spaced for justification, runs are put in
// visual order by their bidi levels, tabs are resolved against the tab stops (with leaders),
// the line is aligned in its slot, and glyphs, grapheme boxes and decorations get absolute
// positions. The first line also receives the drop capital. Never fails; a line without slot
// stops the assembly so the caller can report the overflow.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "text/itemize.h"
#include "text/line_break.h"
#include "text/line_slot.h"
#include "text/records.h"

namespace text {

// What the paragraph's breaking hands over. Everything is borrowed for the call.
struct AssemblyInput {
  // The clamped style: align, tab_stops, tab_interval, the word spacing triple,
  // letter_spacing_max and the three indents are read.
  const TextStyle& style;
  // The paragraph's single shaping (the drop-cap one when there is a drop capital); its spans
  // give colours and decorations, its base level the paragraph direction.
  const ShapedText& shaped;
  std::span<const LineRange> lines;  // in order
  std::span<const LineSlot> slots;   // the final slot of each line, same count as `lines`
  // Its `metrics` (per line; `default_metrics` past them), `default_metrics.height` (the
  // paragraph line height, for a drop capital below the last line) and `column_slots`.
  const SlotSearch& search;
  // The largest span size of the paragraph (at least 1): the em of `letter_spacing_max`.
  float largest_size = 1.0f;
  // The drop capital: the text [0, drop_cap_end) set beside the first drop_cap_lines lines,
  // which are indented by drop_cap_width. drop_cap_end 0: none.
  std::uint64_t drop_cap_end = 0;
  std::uint64_t drop_cap_lines = 0;
  float drop_cap_width = 0.0f;
};

// Appends one LayoutLine per line, in order, to layout.lines. Stops at the first line whose slot
// was not found and returns its index (the lines before it stay appended); none when every line
// was placed.
std::optional<std::uint64_t> assemble_lines(const AssemblyInput& input, TextLayout& layout);

}  // namespace text
