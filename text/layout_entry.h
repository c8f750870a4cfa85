// The entry clamps of text layout: every number of a style brought into its range before the
// style is laid out, NaNs replaced by the field's default. Layout works on the clamped copy;
// callers' numbers are never rejected.
#pragma once

#include "text/records.h"

namespace text {

// A copy of the style with every number in range, variation entries with a NaN value
// removed, hyphenation off and first-fit breaking on. Infinities are clamped like any other
// value.
TextStyle clamp_layout_style(const TextStyle& style);

}  // namespace text
