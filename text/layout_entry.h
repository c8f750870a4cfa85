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

}  // namespace text
