// The entry clamps of text layout: every number of a style brought into its range before the
// style is laid out, NaNs replaced by the field's default. Layout works on the clamped copy;
// callers' numbers are never rejected.
#pragma once

#include <span>
#include <vector>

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

}  // namespace text
