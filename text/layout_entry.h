// The entry clamps of text layout: every number of a style brought into its range before the
// style is laid out, NaNs replaced by the field's default. Layout works on the clamped copy;
// callers' numbers are never rejected.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "text/font_registry.h"
#include "text/paragraph.h"
#include "text/records.h"

namespace text {

// A copy of the style with every number in range, variation entries with a NaN value
// removed, hyphenation off and first-fit breaking on. Infinities are clamped like any other
// value.
TextStyle clamp_layout_style(const TextStyle& style);

// The one frame layout flows a text into: an open-bottom rectangle from (0, top) to
// (1000000, top), one column, no exclusions, no grid, aligned at the top.
TextFrame layout_frame(double top);

// The column slots of the frames, in frame order and, within a frame, left to right. A frame
// beyond ±1e8, with no width left inside its inset, or without height (unless open at the
// bottom) gets none; a column is never narrower than 1. Exclusions beyond ±1e8 are ignored.
std::vector<ColumnSlot> prepare_column_slots(std::span<const TextFrame> frames);

// Moves the lines of every column slot with a bottom down within it as the frame's vertical
// alignment asks (Middle, Bottom, or Justify spreading them; a justified frame whose text
// overflowed stays at the top).
void align_vertically(TextLayout& layout, std::span<const TextFrame> frames,
                      std::span<const ColumnSlot> slots);

// The range of lines of each frame and how far down its text reaches.
std::vector<FrameLines> frame_lines(std::span<const LayoutLine> lines, std::size_t frame_count);

// Places every line by one anchor at x = 0: its left edge there (Center: its middle, End: its
// right edge), measured over its grapheme boxes (its slot_x when it has none); and raises all
// lines by the first line's ascent, so that a first line at the top of its slot has its
// baseline at that top.
void anchor_lines(std::span<LayoutLine> lines, TextAlign align);

// One try of a paragraph: the cursor to update, the carried space, how it is tried, and the
// layout whose lines it appends to.
using ParagraphTry = std::function<ParagraphOutcome(
    FlowCursor& cursor, float carried, const RestartState& restart, TextLayout& layout)>;

// Runs a paragraph with the keep checks on; when a keep rule sends it back, drops whatever the
// failed try appended, puts the cursor back, and tries once more with the keep count it gave
// and the checks off. The outcome of the last try.
ParagraphOutcome flow_paragraph(TextLayout& layout, FlowCursor& cursor, float carried,
                                const ParagraphTry& paragraph);

// Lays the style's text out as one paragraph, flowing down an open-bottom frame from `top`:
// on a clamped copy of the style (never hyphenated, always broken first fit), lines anchored
// at x = 0 by the style's alignment, the first baseline at `top` when the first line stands at
// the top of its slot. Never fails; text that finds no room is reported through `overflow`.
TextLayout layout_text(const TextStyle& style, double top, FontRegistry& registry,
                       const HyphenationContext& hyphenation);

// The style both users of layout_text (print captions, export watermarks) lay a text out in,
// apart from the text and the size: one span over the whole text in "Segoe UI", weight 400,
// width 100, upright, at `size`; relative line height 1.2; hyphenation on (and of capitalised
// words) with words of at least 5, 2 before and 2 after a point, 3 hyphens in a row at most;
// optimal breaking; alignment Start; every other field at its default. (layout_text itself
// then lays it out unhyphenated and first fit.)
TextStyle plain_text_style(std::string text, float size);

}  // namespace text
